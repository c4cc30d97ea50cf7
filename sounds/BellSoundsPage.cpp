#include "sounds/BellSoundsPage.h"

#include "sounds/BellSounds.h"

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
constexpr QSize PageSize{614, 370};
constexpr int BandStep = 84;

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
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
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
    setGeometry(StripRight, 0, PageSize.width() - StripRight, PageSize.height());
    setStyleSheet(QStringLiteral(
        "QFrame[band=\"true\"] { background: rgba(255, 255, 255, 150);"
        "  border: 1px solid #9fb4d3; border-radius: 6px; }"
        "QFrame[anthem=\"true\"] { background: transparent; border: 1px dashed #5f7fae;"
        "  border-radius: 4px; }"
        "QLineEdit { border: 1px solid #8ea6c8; border-radius: 3px; padding: 0 4px;"
        "  background: white; color: #0f2d5f; font-family: Arial; font-size: 13px; }"
        "QLineEdit[readOnly=\"true\"] { background: #f3f6fa; }"));

    int top = 8;
    for (Bell bell : RingingBells) {
        addBand(bell, top);
        top += BandStep;
    }

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #9fb4d3;"));
    place(line, 40, 261, 569, 3);

    auto *anthem = new QFrame(this);
    anthem->setProperty("anthem", true);
    place(anthem, 40, 271, 569, 59);
    place(label(QStringLiteral("İstiklal Marşı'nı Seç"), this), 54, 276, 200, 20);
    m_anthemFileEdit = fileNameBox(QStringLiteral("anthemFileEdit"), this);
    m_anthemFileEdit->setText(fileName(sounds.anthemFile()));
    place(m_anthemFileEdit, 54, 299, 443, 25);
    auto *anthemButton = button(QStringLiteral("anthemFileButton"), QStringLiteral("Aç"), this);
    place(anthemButton, 514, 299, 83, 25);
    connect(anthemButton, &QPushButton::clicked, &sounds, &BellSounds::chooseAnthemFile);
    connect(&sounds, &BellSounds::anthemFileChanged, this,
            [this](const QString &path) { showText(m_anthemFileEdit, fileName(path)); });

    auto *close =
        button(QStringLiteral("bellSoundsCloseButton"), QStringLiteral("Sayfayı Kapat"), this);
    place(close, 38, 335, 570, 28);
    connect(close, &QPushButton::clicked, this, &BellSoundsPage::closeRequested);

    connect(&sounds, &BellSounds::fileChanged, this, &BellSoundsPage::showFile);
    connect(&sounds, &BellSounds::durationTextChanged, this, &BellSoundsPage::showDuration);
    connect(&sounds, &BellSounds::volumeChanged, this, &BellSoundsPage::showVolume);
    connect(&sounds, &BellSounds::volumeTextChanged, this, &BellSoundsPage::showVolumeText);
}

void BellSoundsPage::addBand(Bell bell, int top)
{
    const BandLook look = lookOf(bell);
    const auto name = [&look](const char *widget) {
        return QLatin1String(look.name) + QLatin1String(widget);
    };
    const int y = top - 8; // the band's widgets, relative to the first band's
    Band &b = band(bell);

    auto *frame = new QFrame(this);
    frame->setProperty("band", true);
    place(frame, 64, top, 540, 72);
    place(new VerticalCaption(look.caption, look.colour, this), 36, top, 24, 72);

    b.fileEdit = fileNameBox(name("BellFileEdit"), this);
    place(b.fileEdit, 74, y + 14, 335, 25);
    auto *fileButton = button(name("BellFileButton"), QStringLiteral("Müzik Seç"), this);
    place(fileButton, 416, y + 14, 81, 25);

    place(label(QStringLiteral("Süresi (sn)"), this), 74, y + 51, 84, 20);
    b.durationEdit = new QLineEdit(this);
    b.durationEdit->setObjectName(name("BellDurationEdit"));
    QFont durationFont(QStringLiteral("Arial"));
    durationFont.setPixelSize(16);
    b.durationEdit->setFont(durationFont);
    b.durationEdit->setStyleSheet(QStringLiteral("font-size: 16px;"));
    b.durationEdit->setAlignment(Qt::AlignCenter);
    place(b.durationEdit, 160, y + 48, 47, 24);

    place(label(QStringLiteral("Ses Ayarı"), this), 221, y + 51, 80, 20);
    b.volumeScrollBar = new QScrollBar(Qt::Horizontal, this);
    b.volumeScrollBar->setObjectName(name("BellVolumeScrollBar"));
    b.volumeScrollBar->setRange(0, 100);
    b.volumeScrollBar->setSingleStep(1);
    b.volumeScrollBar->setPageStep(1);
    place(b.volumeScrollBar, 306, y + 50, 140, 22);
    b.volumeEdit = new QLineEdit(this);
    b.volumeEdit->setObjectName(name("BellVolumeEdit"));
    b.volumeEdit->setAlignment(Qt::AlignCenter);
    place(b.volumeEdit, 450, y + 49, 47, 23);

    auto *saveButton = button(name("BellSaveButton"), QStringLiteral("Kaydet"), this);
    place(saveButton, 514, y + 14, 83, 60);

    // What the page already holds (the page may be built after the start-up load).
    const Settings::BellSound &sound = m_sounds.sound(bell);
    b.fileEdit->setText(fileName(sound.file));
    b.durationEdit->setText(sound.seconds);
    b.volumeScrollBar->setValue(m_sounds.volume(bell));
    b.volumeEdit->setText(sound.volume);

    BellSounds *sounds = &m_sounds;
    connect(fileButton, &QPushButton::clicked, sounds,
            [sounds, bell] { sounds->chooseBellFile(bell); });
    connect(saveButton, &QPushButton::clicked, sounds,
            [sounds, bell] { sounds->saveBellSound(bell); });
    connect(b.durationEdit, &QLineEdit::textEdited, sounds,
            [sounds, bell](const QString &text) { sounds->typeDuration(bell, text); });
    connect(b.volumeEdit, &QLineEdit::textEdited, sounds,
            [sounds, bell](const QString &text) { sounds->typeVolume(bell, text); });
    // A position the program shows is set with the signals blocked, so this
    // is the user's drag, click or key.
    connect(b.volumeScrollBar, &QScrollBar::valueChanged, sounds,
            [sounds, bell](int percent) { sounds->moveVolume(bell, percent); });
}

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
    const QSignalBlocker blocker(scrollBar);
    scrollBar->setValue(percent);
}

void BellSoundsPage::showVolumeText(Bell bell, const QString &text)
{
    showText(band(bell).volumeEdit, text);
}

void BellSoundsPage::place(QWidget *widget, int x, int y, int width, int height)
{
    widget->setGeometry(x - StripRight, y, width, height);
}
