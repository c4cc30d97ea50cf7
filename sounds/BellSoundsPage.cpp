/*
 * Builds the bell sounds page: one band per ringing bell, holding a file box and button, a
 * duration box, a volume scroll bar and box, and a save button, followed by a rule, the anthem box
 * and a close button, all stacked in one vertical layout. User input goes straight to BellSounds
 * methods. BellSounds signals come back to the show slots, which fill the boxes and the scroll bar
 * with their signals blocked, so the program's own updates are not taken as new input. Band
 * widgets are kept in m_bands at the index of the bell's own settings, the same numbering
 * BellSounds uses.
 */
#include "sounds/BellSoundsPage.h"

#include "sounds/BellSounds.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// The page's caption strip takes its left edge; the contents start right of it.
constexpr int StripRight = 30;
// The page face's size, the same 614 by 370 as TimetablePage's; the contents fill it to the right
// of the strip.
constexpr QSize PageSize{614, 370};

// A band's name written from bottom to top beside it.
class VerticalCaption : public QWidget
{
public:
    VerticalCaption(const QString &text, const QColor &colour, QWidget *parent)
        : QWidget(parent), m_text(text), m_colour(colour)
    {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11); // "ÖĞRETMEN" fits the band's height
        f.setBold(true);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        // The 1 px inset keeps the rounded edge inside the widget's bounds.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        // The origin moves to the bottom-left corner and the axes turn by -90 degrees, so text
        // drawn along x runs upward. The rect's width and height are swapped to fit the turned
        // axes: a caption 24 wide draws its text in a rect 24 tall.
        p.translate(0, height());
        p.rotate(-90);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_colour;
};

struct BandLook
{
    const char *name; // the prefix of the band's objectNames
    QString caption;
    QColor colour;
};

// Bells are matched by their own-settings bell; Student, Assembly and any value the switch does
// not name all fall through to the student look after it.
BandLook lookOf(Bell bell)
{
    switch (ownSettingsOf(bell)) {
    case Bell::Teacher:
        return {"teacher", QStringLiteral("ÖĞRETMEN"), QColor(0x7b, 0x4f, 0xa6)};
    case Bell::Exit:
        return {"exit", QStringLiteral("ÇIKIŞ"), QColor(0xc0, 0x39, 0x2b)};
    case Bell::Student:
    case Bell::Assembly:
        break;
    }
    return {"student", QStringLiteral("ÖĞRENCİ"), QColor(0x2a, 0x6f, 0xb0)};
}

// Every caption gets the same bold 13px Arial on a transparent background, so the band's colour
// shows behind it.
QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #0f2d5f; font-family: Arial; font-size: 13px;"
                                    " font-weight: bold; background: transparent;"));
    return l;
}

QLineEdit *fileNameBox(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus); // read-only: the keyboard passes it by
    return edit;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Returned without a parent; the caller adds it to another layout or sets it on a widget, which
// then owns it.
template <typename Layout> Layout *boxLayout(const QMargins &margins, int spacing = 0)
{
    auto *layout = new Layout;
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

// The widget alone in a row, with the sides given.
QLayout *rowOf(QWidget *widget, const QMargins &sides)
{
    auto *row = boxLayout<QHBoxLayout>(sides);
    row->addWidget(widget);
    return row;
}

// Only the last part of the path is shown; an empty path gives an empty name.
QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Shows text in a box the program fills, without the box reporting it as
// typed; an unchanged text keeps the cursor where the user left it.
void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

} // namespace

BellSoundsPage::BellSoundsPage(BellSounds &sounds, QWidget *page) : QWidget(page), m_sounds(sounds)
{
    setObjectName(QStringLiteral("bellSoundsPageContents"));
    // For example, the contents start 30 px from the left and are 584 by 370.
    setGeometry(StripRight, 0, PageSize.width() - StripRight, PageSize.height());
    setStyleSheet(QStringLiteral(
        "QFrame[band=\"true\"] { background: rgba(255, 255, 255, 150);"
        "  border: 1px solid #9fb4d3; border-radius: 6px; }"
        "QFrame[anthem=\"true\"] { background: transparent; border: 1px dashed #5f7fae;"
        "  border-radius: 4px; }"
        "QLineEdit { border: 1px solid #8ea6c8; border-radius: 3px; padding: 0 4px;"
        "  background: white; color: #0f2d5f; font-family: Arial; font-size: 13px; }"
        "QLineEdit[readOnly=\"true\"] { background: #f3f6fa; }"));

    // The bands, a line, the anthem's box and the close button, each row with
    // the sides the design gives it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 7);
    layout->setSpacing(0);
    for (Bell bell : RingingBells) {
        // Spacing goes only between bands, not before the first.
        if (bell != RingingBells.front())
            layout->addSpacing(12);
        layout->addLayout(addBand(bell));
    }

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #9fb4d3;"));
    line->setFixedHeight(3);
    layout->addSpacing(13);
    layout->addLayout(rowOf(line, QMargins(10, 0, 5, 0)));

    auto *anthem = new QFrame(this);
    anthem->setProperty("anthem", true);
    anthem->setFixedHeight(59);
    auto *anthemCaption = label(QStringLiteral("İstiklal Marşı'nı Seç"), anthem);
    anthemCaption->setFixedHeight(20);
    m_anthemFileEdit = fileNameBox(QStringLiteral("anthemFileEdit"), anthem);
    // Filled from what BellSounds already holds when the page is built.
    m_anthemFileEdit->setText(fileName(sounds.anthemFile()));
    m_anthemFileEdit->setFixedHeight(25);
    auto *anthemButton = button(QStringLiteral("anthemFileButton"), QStringLiteral("Aç"), anthem);
    anthemButton->setFixedSize(83, 25);
    auto *anthemRow = boxLayout<QHBoxLayout>(QMargins(), 17);
    anthemRow->addWidget(m_anthemFileEdit);
    anthemRow->addWidget(anthemButton);
    // Inside the box's 1 px border.
    auto *anthemColumn = boxLayout<QVBoxLayout>(QMargins(13, 4, 11, 5), 3);
    anthemColumn->addWidget(anthemCaption);
    anthemColumn->addLayout(anthemRow);
    anthem->setLayout(anthemColumn);
    layout->addSpacing(7);
    layout->addLayout(rowOf(anthem, QMargins(10, 0, 5, 0)));

    auto *close =
        button(QStringLiteral("bellSoundsCloseButton"), QStringLiteral("Sayfayı Kapat"), this);
    close->setFixedHeight(28);
    layout->addSpacing(5);
    layout->addLayout(rowOf(close, QMargins(8, 0, 6, 0)));
    layout->addStretch(1);
    // The button calls BellSounds directly; the new name comes back through anthemFileChanged.
    connect(anthemButton, &QPushButton::clicked, &sounds, &BellSounds::chooseAnthemFile);
    connect(&sounds, &BellSounds::anthemFileChanged, this,
            [this](const QString &path) { showText(m_anthemFileEdit, fileName(path)); });
    connect(close, &QPushButton::clicked, this, &BellSoundsPage::closeRequested);

    // A hidden widget lays itself out only when shown; the page is in place
    // from the start.
    layout->activate();
    // The bands and the anthem box carry their own layouts, which are activated one by one.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->layout())
            w->layout()->activate();

    // Each show slot picks the band from the bell in the signal, so one connection serves every
    // band.
    connect(&sounds, &BellSounds::fileChanged, this, &BellSoundsPage::showFile);
    connect(&sounds, &BellSounds::durationTextChanged, this, &BellSoundsPage::showDuration);
    connect(&sounds, &BellSounds::volumeChanged, this, &BellSoundsPage::showVolume);
    connect(&sounds, &BellSounds::volumeTextChanged, this, &BellSoundsPage::showVolumeText);
}

QLayout *BellSoundsPage::addBand(Bell bell)
{
    const BandLook look = lookOf(bell);
    // For example, look.name "teacher" and "BellFileEdit" give the objectName
    // "teacherBellFileEdit".
    const auto name = [&look](const char *widget) {
        return QLatin1String(look.name) + QLatin1String(widget);
    };
    // A reference into m_bands: the widget pointers stored through it are what the show slots
    // update later.
    Band &b = band(bell);

    auto *frame = new QFrame(this);
    frame->setProperty("band", true);
    frame->setFixedHeight(72);
    // Parented to the page rather than the frame, because it stands beside the frame in the row.
    auto *caption = new VerticalCaption(look.caption, look.colour, this);
    caption->setFixedWidth(24);

    b.fileEdit = fileNameBox(name("BellFileEdit"), frame);
    b.fileEdit->setFixedHeight(25);
    auto *fileButton = button(name("BellFileButton"), QStringLiteral("Müzik Seç"), frame);
    fileButton->setFixedSize(81, 25);

    // The captions are as tall as the scroll bar, so that their texts stand
    // level with it.
    auto *durationCaption = label(QStringLiteral("Süresi (sn)"), frame);
    // A height of 22 matches the scroll bar's fixed height of 22.
    durationCaption->setFixedSize(84, 22);
    b.durationEdit = new QLineEdit(frame);
    b.durationEdit->setObjectName(name("BellDurationEdit"));
    QFont durationFont(QStringLiteral("Arial"));
    durationFont.setPixelSize(16);
    b.durationEdit->setFont(durationFont);
    // The size is also set in the stylesheet, because the page's QLineEdit rule sets 13px, and a
    // style sheet's font takes precedence over setFont.
    b.durationEdit->setStyleSheet(QStringLiteral("font-size: 16px;"));
    b.durationEdit->setAlignment(Qt::AlignCenter);
    b.durationEdit->setFixedSize(47, 24);

    auto *volumeCaption = label(QStringLiteral("Ses Ayarı"), frame);
    volumeCaption->setFixedSize(80, 22);
    b.volumeScrollBar = new QScrollBar(Qt::Horizontal, frame);
    b.volumeScrollBar->setObjectName(name("BellVolumeScrollBar"));
    // A page step of 1 makes a click on the trough move one percent, the same as the arrows.
    b.volumeScrollBar->setRange(0, 100);
    b.volumeScrollBar->setSingleStep(1);
    b.volumeScrollBar->setPageStep(1);
    b.volumeScrollBar->setFixedHeight(22);
    b.volumeEdit = new QLineEdit(frame);
    b.volumeEdit->setObjectName(name("BellVolumeEdit"));
    b.volumeEdit->setAlignment(Qt::AlignCenter);
    b.volumeEdit->setFixedSize(47, 23);

    auto *saveButton = button(name("BellSaveButton"), QStringLiteral("Kaydet"), frame);
    saveButton->setFixedSize(83, 60);

    auto *fileRow = boxLayout<QHBoxLayout>(QMargins(), 7);
    fileRow->addWidget(b.fileEdit);
    fileRow->addWidget(fileButton);
    // The boxes of the lower row stand on one line.
    auto *numbersRow = boxLayout<QHBoxLayout>(QMargins());
    numbersRow->addWidget(durationCaption, 0, Qt::AlignBottom);
    numbersRow->addSpacing(2);
    numbersRow->addWidget(b.durationEdit, 0, Qt::AlignBottom);
    numbersRow->addSpacing(14);
    numbersRow->addWidget(volumeCaption, 0, Qt::AlignBottom);
    numbersRow->addSpacing(5);
    numbersRow->addWidget(b.volumeScrollBar, 1, Qt::AlignBottom);
    numbersRow->addSpacing(4);
    numbersRow->addWidget(b.volumeEdit, 0, Qt::AlignBottom);
    auto *rows = boxLayout<QVBoxLayout>(QMargins(0, 0, 0, 2), 9);
    rows->addLayout(fileRow);
    rows->addLayout(numbersRow);
    // Inside the band's 1 px border.
    auto *inside = boxLayout<QHBoxLayout>(QMargins(9, 5, 6, 5), 17);
    inside->addLayout(rows, 1);
    inside->addWidget(saveButton);
    frame->setLayout(inside);

    auto *row = boxLayout<QHBoxLayout>(QMargins(6, 0, 10, 0), 4);
    row->addWidget(caption);
    row->addWidget(frame, 1);

    // What the page already holds (the page may be built after the start-up load).
    const Settings::BellSound &sound = m_sounds.sound(bell);
    b.fileEdit->setText(fileName(sound.file));
    b.durationEdit->setText(sound.seconds);
    // This setValue runs before valueChanged is connected below, so filling the page does not call
    // moveVolume.
    b.volumeScrollBar->setValue(m_sounds.volume(bell));
    b.volumeEdit->setText(sound.volume);

    // The lambdas capture the pointer and the bell by value and use sounds as context, so the
    // connections end when BellSounds is destroyed.
    BellSounds *sounds = &m_sounds;
    connect(fileButton, &QPushButton::clicked, sounds,
            [sounds, bell] { sounds->chooseBellFile(bell); });
    connect(saveButton, &QPushButton::clicked, sounds,
            [sounds, bell] { sounds->saveBellSound(bell); });
    // textEdited fires only for the user's typing, not for setText, so showing text from
    // BellSounds never loops back here.
    connect(b.durationEdit, &QLineEdit::textEdited, sounds,
            [sounds, bell](const QString &text) { sounds->typeDuration(bell, text); });
    connect(b.volumeEdit, &QLineEdit::textEdited, sounds,
            [sounds, bell](const QString &text) { sounds->typeVolume(bell, text); });
    // A position the program shows is set with the signals blocked, so this
    // is the user's drag, click or key.
    connect(b.volumeScrollBar, &QScrollBar::valueChanged, sounds,
            [sounds, bell](int percent) { sounds->moveVolume(bell, percent); });
    return row;
}

// Bells sharing settings map to the same slot; at() throws beyond the array.
BellSoundsPage::Band &BellSoundsPage::band(Bell bell)
{
    return m_bands.at(size_t(ownSettingsOf(bell)));
}

void BellSoundsPage::showFile(Bell bell, const QString &path)
{
    showText(band(bell).fileEdit, fileName(path));
}

void BellSoundsPage::showDuration(Bell bell, const QString &text)
{
    showText(band(bell).durationEdit, text);
}

void BellSoundsPage::showVolume(Bell bell, int percent)
{
    QScrollBar *scrollBar = band(bell).volumeScrollBar;
    // Blocked so a position the program sets does not reach moveVolume through valueChanged and
    // get handled again as user input.
    const QSignalBlocker blocker(scrollBar);
    scrollBar->setValue(percent);
}

// Texts that BellSounds rewrites, such as a typed "150" shown as "100", land here.
void BellSoundsPage::showVolumeText(Bell bell, const QString &text)
{
    showText(band(bell).volumeEdit, text);
}
