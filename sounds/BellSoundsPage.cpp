#include "sounds/BellSoundsPage.h"

#include "sounds/BellSounds.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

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

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #0f2d5f; font-family: Arial; font-size: 13px;"
                                    " font-weight: bold; background: transparent;"));
    return l;
}

QLineEdit *fileNameBox(const Control &control, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(control.name());
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus); // read-only: the keyboard passes it by
    return edit;
}

QPushButton *button(const Control &control, QWidget *parent)
{
    auto *b = new QPushButton(parent); // its text comes from the control
    b->setObjectName(control.name());
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

BellSoundsPage::BellSoundsPage(const BellSounds &sounds, const Control &closeButton, QWidget *page)
    : QWidget(page)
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

    using Bell = BellEngine::Bell;
    addBand(8, QStringLiteral("ÖĞRENCİ"), QColor(0x2a, 0x6f, 0xb0), int(Bell::Student), sounds);
    addBand(8 + BandStep, QStringLiteral("ÖĞRETMEN"), QColor(0x7b, 0x4f, 0xa6), int(Bell::Teacher),
            sounds);
    addBand(8 + 2 * BandStep, QStringLiteral("ÇIKIŞ"), QColor(0xc0, 0x39, 0x2b), int(Bell::Exit),
            sounds);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #9fb4d3;"));
    place(line, 40, 261, 569, 3);

    auto *anthem = new QFrame(this);
    anthem->setProperty("anthem", true);
    place(anthem, 40, 271, 569, 59);
    place(label(QStringLiteral("İstiklal Marşı'nı Seç"), this), 54, 276, 200, 20);
    place(fileNameBox(sounds.anthemFileEdit(), this), 54, 299, 443, 25);
    place(button(sounds.anthemFileButton(), this), 514, 299, 83, 25);

    auto *close = button(closeButton, this);
    close->setText(QStringLiteral("Sayfayı Kapat"));
    place(close, 38, 335, 570, 28);
}

void BellSoundsPage::addBand(int top, const QString &title, const QColor &colour, int bell,
                             const BellSounds &sounds)
{
    const BellSounds::Band &band = sounds.band(BellEngine::Bell(bell));
    const int y = top - 8; // the band's controls, relative to the first band's

    auto *frame = new QFrame(this);
    frame->setProperty("band", true);
    place(frame, 64, top, 540, 72);
    place(new VerticalCaption(title, colour, this), 36, top, 24, 72);

    place(fileNameBox(band.fileEdit, this), 74, y + 14, 335, 25);
    place(button(band.fileButton, this), 416, y + 14, 81, 25);

    place(label(QStringLiteral("Süresi (sn)"), this), 74, y + 51, 84, 20);
    auto *duration = new QLineEdit(this);
    duration->setObjectName(band.durationEdit.name());
    QFont durationFont(QStringLiteral("Arial"));
    durationFont.setPixelSize(16);
    duration->setFont(durationFont);
    duration->setStyleSheet(QStringLiteral("font-size: 16px;"));
    duration->setAlignment(Qt::AlignCenter);
    place(duration, 160, y + 48, 47, 24);

    place(label(QStringLiteral("Ses Ayarı"), this), 221, y + 51, 80, 20);
    auto *scrollBar = new QScrollBar(Qt::Horizontal, this);
    scrollBar->setObjectName(band.volumeScrollBar.name());
    scrollBar->setRange(0, 100);
    scrollBar->setSingleStep(1);
    scrollBar->setPageStep(1);
    place(scrollBar, 306, y + 50, 140, 22);
    auto *volume = new QLineEdit(this);
    volume->setObjectName(band.volumeEdit.name());
    volume->setAlignment(Qt::AlignCenter);
    place(volume, 450, y + 49, 47, 23);

    place(button(band.saveButton, this), 514, y + 14, 83, 60);
}

void BellSoundsPage::place(QWidget *widget, int x, int y, int width, int height)
{
    widget->setGeometry(x - StripRight, y, width, height);
}
