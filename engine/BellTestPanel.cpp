/*
 * Builds the bell-test panel as a vertical stack of one card per ringing bell followed by the
 * break-music box, then mirrors the BellTestControls state into the widgets. Clicks and slider
 * moves go to the engine, each wrapped in runReported with the panel's messages. The engine's
 * volume changes come back through showVolume with the slider's signals blocked, so they are not
 * sent back. Enablement and info lines are read from the rules object on each stateChanged, and
 * the panel never writes that state. Row widgets are reached through row(), which maps the
 * assembly bell onto the row of the bell whose settings it uses.
 */
#include "engine/BellTestPanel.h"

#include "core/Guard.h"
#include "engine/BellEngine.h"
#include "engine/BellTestControls.h"
#include "music/BreakMusicBox.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Sizes in pixels. Each card is fixed at RowHeight, and the accent strip's height is derived from
// it.
constexpr int PanelWidth = 424;
constexpr int PanelHeight = 382;
// Margin counts from the panel's outer edge, border included.
constexpr int Margin = 8;
constexpr int RowHeight = 82;
constexpr int RowGap = 6;
constexpr int ButtonHeight = 30;

QSlider *volumeSlider(QWidget *parent, const QString &name)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    // The range 0 to 100 matches the percent that showVolume sets and applyBellVolume receives. A
    // page step of 10 moves a tenth of the range.
    slider->setRange(0, 100);
    slider->setPageStep(10);
    slider->setFocusPolicy(Qt::StrongFocus);
    return slider;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QString &role)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // The role property picks the play or stop colours in the panel's style sheet. "plain" matches
    // neither rule, so that button keeps the default look.
    b->setProperty("role", role);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A bell's row: its widgets' objectNames, its texts and its colour.
struct RowLook
{
    // Object names are kept as Latin-1 literals and converted where they are set.
    const char *caption;
    const char *info;
    const char *play;
    const char *stop;
    const char *volume;
    const char *volumeCaption;
    QString title;
    QString playText;
    QString accent; // a coloured strip tells the bells apart at a glance
};

RowLook lookOf(Bell bell)
{
    // Teacher and Exit return their own looks. Student and Assembly break out to the student look
    // below, so the assembly bell shares that row's names and colour.
    switch (bell) {
    case Bell::Teacher:
        return {"teacherBellCaption",
                "teacherBellInfoLabel",
                "teacherBellPlayButton",
                "teacherBellStopButton",
                "teacherBellVolumeSlider",
                "teacherBellVolumeCaption",
                QStringLiteral("Öğretmen Zili"),
                QStringLiteral("Çal"),
                QStringLiteral("#7b4fa6")};
    case Bell::Exit:
        return {"exitBellCaption",
                "exitBellInfoLabel",
                "exitBellPlayButton",
                "exitBellStopButton",
                "exitBellVolumeSlider",
                "exitBellVolumeCaption",
                QStringLiteral("Çıkış Zili"),
                QStringLiteral("Çal"),
                QStringLiteral("#c0392b")};
    case Bell::Student:
    case Bell::Assembly:
        break;
    }
    return {"studentBellCaption",           "studentBellInfoLabel",    "studentBellPlayButton",
            "studentBellStopButton",        "studentBellVolumeSlider", "studentBellVolumeCaption",
            QStringLiteral("Öğrenci Zili"), QStringLiteral("  Çal"),   QStringLiteral("#2a6fb0")};
}

} // namespace

BellTestPanel::BellTestPanel(const BellTestControls &rules, BellEngine &engine, IMessages &messages,
                             BreakMusicBox *breakMusicBox, QWidget *parent)
    : QFrame(parent), m_rules(rules), m_engine(engine), m_messages(messages)
{
    resize(PanelWidth, PanelHeight);
    setStyleSheet(QStringLiteral(
        "BellTestPanel { background: #f4f7fb; border: 1px solid #c9d4e2; border-radius: 10px; }"
        "QFrame[card=\"true\"] { background: white; border: 1px solid #d7e0ea;"
        "  border-radius: 8px; }"
        "QLabel { color: #24323f; background: transparent; border: none; }"
        "QLabel[title=\"true\"] { font-size: 14px; font-weight: 600; }"
        "QLabel[info=\"true\"] { color: #55687a; font-size: 12px; }"
        "QPushButton { border-radius: 6px; padding: 3px 6px; font-weight: 600;"
        "  border: 1px solid #b8c6d6; background: #eef3f8; color: #24323f; }"
        "QPushButton:hover { background: #e2eaf3; }"
        "QPushButton[role=\"play\"] { background: #2e8b57; border-color: #26734a; color: white; }"
        "QPushButton[role=\"play\"]:hover { background: #277a4c; }"
        "QPushButton[role=\"stop\"] { background: #c0392b; border-color: #a13024; color: white; }"
        "QPushButton[role=\"stop\"]:hover { background: #a93226; }"
        "QPushButton:disabled { background: #e6e9ed; border-color: #d3d8de; color: #9aa5b1; }"
        "QCheckBox { font-weight: 600; color: #24323f; spacing: 8px; }"));

    auto *layout = new QVBoxLayout(this);
    // The layout lies inside the panel's 1 px border.
    constexpr int Inside = Margin - 1;
    // Inside is 7: the 8 px margin less the 1 px border that the style sheet draws.
    layout->setContentsMargins(Inside, Inside, Inside, Inside);
    layout->setSpacing(RowGap);
    // Cards stack in RingingBells order.
    for (Bell bell : RingingBells)
        layout->addWidget(addBellRow(bell));

    // Break music: the master switch, its volume and its stop button, with
    // the way to its page.
    breakMusicBox->setParent(this);
    // setParent moves the box under the panel. Stretch 1 gives it the room left over after the
    // fixed-height cards.
    layout->addWidget(breakMusicBox, 1);
    // The button is a child of the box and is placed by the box's addButton.
    m_goToBreakMusicButton = button(breakMusicBox, QStringLiteral("goToBreakMusicButton"),
                                    QStringLiteral("Sayfaya Git"), QStringLiteral("plain"));
    breakMusicBox->addButton(m_goToBreakMusicButton);
    connect(m_goToBreakMusicButton, &QPushButton::clicked, this,
            &BellTestPanel::goToBreakMusicRequested);
    // The rows and their insides where they belong before the panel is first
    // shown (a hidden widget lays itself out only when shown).
    layout->activate();
    // This runs after every row and the box are added, and each card's own layout is activated
    // too, since activating the outer one alone leaves the card contents unplaced.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->layout())
            w->layout()->activate();

    connect(&rules, &BellTestControls::stateChanged, this, &BellTestPanel::showState);
    connect(&engine, &BellEngine::bellVolumeChanged, this, &BellTestPanel::showVolume);
    // These first calls fill the widgets from the current state and volumes, because stateChanged
    // fires only on later changes.
    showState();
    for (Bell bell : RingingBells)
        showVolume(bell, engine.bellVolume(bell));
}

void BellTestPanel::showState()
{
    const BellTestPanelState &state = m_rules.state();
    // Every row is rewritten from the whole state on each change, whichever field moved.
    for (Bell bell : RingingBells) {
        const BellTestPanelState::Row &shown = state.row(bell);
        Row &r = row(bell);
        r.infoLabel->setText(shown.infoLine);
        r.playButton->setEnabled(shown.playEnabled);
        r.stopButton->setEnabled(shown.stopEnabled);
        r.volumeSlider->setEnabled(shown.volumeEnabled);
    }
    m_goToBreakMusicButton->setEnabled(state.goToBreakMusicEnabled);
}

void BellTestPanel::showVolume(Bell bell, int percent)
{
    // The assembly bell has no slider of its own, so its volume changes are dropped rather than
    // overwrite the student slider it maps to.
    if (bell == Bell::Assembly)
        return;
    // Only what the user does reaches the engine.
    const QSignalBlocker blocker(row(bell).volumeSlider);
    // A percent outside 0 to 100 is clamped by the slider's range.
    row(bell).volumeSlider->setValue(percent);
}

QFrame *BellTestPanel::addBellRow(Bell bell)
{
    const RowLook look = lookOf(bell);
    auto *card = new QFrame(this);
    card->setProperty("card", true);
    // A fixed height keeps the cards from sharing the panel's spare room with the break-music box.
    card->setFixedHeight(RowHeight);

    // The strip lies on the card's border, outside the layout's reach.
    auto *strip = new QFrame(card);
    // The strip is 4 px wide and inset 8 px at the top and bottom, so with RowHeight 82 it is 66
    // px tall.
    strip->setGeometry(0, 8, 4, RowHeight - 16);
    strip->setStyleSheet(
        QStringLiteral("background: %1; border: none; border-radius: 2px;").arg(look.accent));

    auto *titleLabel = new QLabel(look.title, card);
    titleLabel->setObjectName(QLatin1String(look.caption));
    titleLabel->setProperty("title", true);
    titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(look.accent));
    titleLabel->setFixedHeight(22);

    // The row's pointers are filled here. showState and showVolume dereference them, so every
    // ringing bell's card must be built before the constructor calls them.
    Row &r = row(bell);
    r.infoLabel = new QLabel(card);
    r.infoLabel->setObjectName(QLatin1String(look.info));
    r.infoLabel->setProperty("info", true);
    r.infoLabel->setFixedHeight(18);

    r.playButton = button(card, QLatin1String(look.play), look.playText, QStringLiteral("play"));
    r.playButton->setFixedSize(66, ButtonHeight);
    r.stopButton =
        button(card, QLatin1String(look.stop), QStringLiteral("Durdur"), QStringLiteral("stop"));
    r.stopButton->setFixedSize(72, ButtonHeight);

    auto *caption = new QLabel(QStringLiteral("Ses"), card);
    caption->setObjectName(QLatin1String(look.volumeCaption));
    caption->setFixedSize(30, 20);
    r.volumeSlider = volumeSlider(card, QLatin1String(look.volume));
    r.volumeSlider->setFixedHeight(20);

    // The title and the file beside the buttons, the volume below. The
    // margins count from inside the card's 1 px border.
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(titleLabel);
    names->addWidget(r.infoLabel);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->setSpacing(6);
    buttons->addWidget(r.playButton, 0, Qt::AlignTop);
    buttons->addWidget(r.stopButton, 0, Qt::AlignTop);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addLayout(names, 1);
    top->addLayout(buttons);
    auto *volume = new QHBoxLayout;
    volume->setSpacing(4);
    volume->addWidget(caption);
    volume->addWidget(r.volumeSlider);
    auto *layout = new QVBoxLayout(card);
    // The 13 px left margin keeps the contents clear of the 4 px strip at the card's left edge.
    layout->setContentsMargins(13, 5, 7, 7);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addLayout(volume);

    // Each lambda captures its bell by value, so every row's buttons start or stop only their own
    // bell.
    connect(r.playButton, &QPushButton::clicked, this,
            [this, bell] { runReported(m_messages, [this, bell] { m_engine.startBell(bell); }); });
    connect(r.stopButton, &QPushButton::clicked, this,
            [this, bell] { runReported(m_messages, [this, bell] { m_engine.stopBell(bell); }); });
    // This fires on each step of a drag, so the engine receives every intermediate percent.
    // showVolume's blocker keeps the engine's echo from coming back here.
    connect(r.volumeSlider, &QSlider::valueChanged, this, [this, bell](int percent) {
        runReported(m_messages, [this, bell, percent] { m_engine.applyBellVolume(bell, percent); });
    });
    return card;
}
