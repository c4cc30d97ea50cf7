#include "engine/BellTestPanel.h"

#include "engine/BellTestControls.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr int PanelWidth = 424;
constexpr int PanelHeight = 382;
constexpr int Margin = 8;
constexpr int RowHeight = 82;
constexpr int RowGap = 6;

QSlider *volumeSlider(QWidget *parent, const QString &name)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(0, 100);
    slider->setPageStep(10);
    slider->setFocusPolicy(Qt::StrongFocus);
    return slider;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QString &role)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("role", role);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

BellTestPanel::BellTestPanel(const BellTestControls &controls, QFrame *breakMusicBox,
                             QWidget *parent)
    : QFrame(parent)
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

    using Bell = BellEngine::Bell;
    addBellRow(Margin, QStringLiteral("#2a6fb0"), controls, int(Bell::Student));
    addBellRow(Margin + RowHeight + RowGap, QStringLiteral("#7b4fa6"), controls,
               int(Bell::Teacher));
    addBellRow(Margin + 2 * (RowHeight + RowGap), QStringLiteral("#c0392b"), controls,
               int(Bell::Exit));

    // Break music: the master switch, its volume and its stop button, with
    // the way to its page.
    const int top = Margin + 3 * (RowHeight + RowGap);
    breakMusicBox->setParent(this);
    breakMusicBox->setGeometry(Margin, top, PanelWidth - 2 * Margin, PanelHeight - top - Margin);
    auto *goToPage = button(breakMusicBox, controls.goToBreakMusicButton().name(),
                            QStringLiteral("Sayfaya Git"), QStringLiteral("plain"));
    goToPage->setGeometry(206, 68, 186, 28);
}

void BellTestPanel::addBellRow(int top, const QString &accent, const BellTestControls &controls,
                               int bell)
{
    const BellTestControls::Row &row = controls.row(BellEngine::Bell(bell));
    auto *card = new QFrame(this);
    card->setProperty("card", true);
    card->setGeometry(Margin, top, PanelWidth - 2 * Margin, RowHeight);

    // A coloured strip tells the bells apart at a glance.
    auto *strip = new QFrame(card);
    strip->setGeometry(0, 8, 4, RowHeight - 16);
    strip->setStyleSheet(
        QStringLiteral("background: %1; border: none; border-radius: 2px;").arg(accent));

    // Texts come from the control model when the binder binds the widgets.
    auto *titleLabel = new QLabel(card);
    titleLabel->setObjectName(row.caption.name());
    titleLabel->setProperty("title", true);
    titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(accent));
    titleLabel->setGeometry(14, 6, 200, 22);

    auto *info = new QLabel(card);
    info->setObjectName(row.infoLabel.name());
    info->setProperty("info", true);
    info->setGeometry(14, 30, 250, 18);

    button(card, row.playButton.name(), QString(), QStringLiteral("play"))
        ->setGeometry(256, 8, 66, 30);
    button(card, row.stopButton.name(), QString(), QStringLiteral("stop"))
        ->setGeometry(328, 8, 72, 30);

    auto *caption = new QLabel(card);
    caption->setObjectName(row.volumeCaption.name());
    caption->setGeometry(14, 54, 30, 20);
    volumeSlider(card, row.volumeSlider.name())->setGeometry(48, 54, 352, 20);
}
