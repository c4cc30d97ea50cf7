/*
 * Places the main page's left column on the window at fixed positions: the painted boxes first,
 * then the captions, the ceremony buttons, the broadcast stop check box, the main volume slider
 * and the digital clock. Widgets created later stack above earlier siblings, so the boxes must
 * come first to lie underneath. The check box and the slider are tied to BroadcastStop both ways:
 * the user's change goes to it, and its change signals update the widget with the widget's own
 * signals blocked. The fonts of the day label and the clock are shrunk where needed so their
 * longest texts fit on one line.
 */
#include "app/LeftColumn.h"

#include "ceremony/BroadcastStop.h"
#include "store/Schema.h"

#include "app/CeremonyBoxButtons.h"
#include "app/DigitalClock.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// A box of the left column: light blue with a white border.
class ColumnBox : public QWidget
{
public:
    ColumnBox(const char *name, const QRect &place, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(name));
        setGeometry(place);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by a pixel so the 2-pixel white pen, which straddles the edge, is not clipped.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(149, 179, 215));
        p.drawRoundedRect(box, 5, 5);
    }
};

// A caption wrapped at word boundaries and aligned by its words: blanks at
// the ends of a line do not push it aside.
class WrappedCaption : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font());
        // Wrapped as written, blanks included, so that a caption spaced out
        // to break at a chosen word breaks there; each line is then drawn
        // without its outer blanks.
        QStringList lines;
        // Each match is one word with the blanks before it, so the spaces in the text stay with
        // the word that follows them.
        static const QRegularExpression word(QStringLiteral("\\s*\\S+"));
        for (auto it = word.globalMatch(text()); it.hasNext();) {
            const QString piece = it.next().captured();
            // A piece joins the current line while the line with it still fits the width.
            // Otherwise it starts a new line, even if the piece alone is wider.
            if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + piece) <= width())
                lines.last() += piece;
            else
                lines << piece;
        }
        for (QString &line : lines)
            line = line.trimmed();
        const int lineHeight = metrics.height();
        // The block of lines is centred vertically; when there are more lines than fit, the block
        // starts above the top and the outer lines are cut.
        int y = (height() - lineHeight * int(lines.size())) / 2;
        for (const QString &line : lines) {
            p.drawText(QRect(0, y, width(), lineHeight),
                       (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
            y += lineHeight;
        }
    }
};

QFont arial(int pixels, bool bold = true)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The font at the largest size up to its own at which every one of the
// texts fits the width, on one line. With the fonts the set-up installs
// Arial is drawn with a metric-compatible face and the size stays as laid
// out; a wider fallback face is drawn smaller rather than cut off.
QFont fittingWidth(QFont font, const QStringList &texts, int width)
{
    // Steps down one pixel at a time from the font's own size and stops at the first size that
    // fits. If none fits, the loop ends at 9 pixels, the smallest size it tries.
    for (int pixels = font.pixelSize(); pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const QString &text : texts)
            fits = fits && metrics.horizontalAdvance(text) <= width;
        if (fits)
            break;
    }
    return font;
}

// Every time the clock can show is at most as wide as the widest digit
// written six times.
QStringList clockSamples()
{
    QStringList samples;
    // Gives "00:00:00" through "99:99:99", so the widest digit is covered whichever one it is in
    // the font.
    for (char digit = '0'; digit <= '9'; ++digit)
        samples
            << QString(QStringLiteral("dd:dd:dd")).replace(QLatin1Char('d'), QLatin1Char(digit));
    return samples;
}

QLabel *caption(const QString &name, const QString &text, const QRect &place, int pixels,
                QWidget *parent)
{
    // WrappedCaption does its own painting and reads the label's alignment there. The label is
    // returned so callers can set that alignment.
    auto *label = new WrappedCaption(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(arial(pixels));
    label->setStyleSheet(QStringLiteral("color: #0f2d5f; background: transparent;"));
    return label;
}

const char *const SliderStyle = R"(
QSlider::groove:horizontal {
    height: 6px; background: #ffffff; border: 1px solid #5f7fae; border-radius: 3px;
}
QSlider::sub-page:horizontal {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3f7fd6, stop:1 #143e83);
    border: 1px solid #143e83; border-radius: 3px;
}
QSlider::handle:horizontal {
    width: 14px; margin: -5px 0; border-radius: 7px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe8f4);
    border: 1px solid #143e83;
}
QSlider::handle:horizontal:disabled { background: #e6e6e6; border-color: #9a9a9a; }
)";

const char *const CheckStyle = R"(
QCheckBox { color: #0f2d5f; background: transparent; spacing: 8px; }
QCheckBox::indicator {
    width: 15px; height: 15px; border: 1px solid #143e83; border-radius: 3px;
    background: #ffffff;
}
QCheckBox::indicator:hover { border-color: #3f7fd6; }
QCheckBox::indicator:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f0625a, stop:1 #c32b22);
    border-color: #8e1f19;
}
)";

} // namespace

LeftColumn::LeftColumn(QWidget *window, const IClock &clock, ITimerFactory &timers,
                       BroadcastStop &broadcast, Ceremonies &ceremonies)
{
    // The boxes are only painted; the captions and controls are separate widgets placed over them
    // by coordinates.
    new ColumnBox("dayBox", QRect(19, 136, 169, 24), window);
    new ColumnBox("broadcastStopBox", QRect(19, 163, 169, 31), window);
    new ColumnBox("anthemBox", QRect(19, 198, 169, 80), window);
    new ColumnBox("silenceBox", QRect(19, 284, 169, 90), window);
    new ColumnBox("sirenBox", QRect(19, 380, 169, 72), window);
    new ColumnBox("mainVolumeBox", QRect(19, 458, 169, 32), window);

    m_dayLabel = caption(QStringLiteral("dayLabel"), QStringLiteral("Gün"), QRect(23, 140, 82, 18),
                         15, window);
    // Fitted against every day name from the schema, so a later day's name never needs a smaller
    // font than the one chosen here.
    m_dayLabel->setFont(fittingWidth(m_dayLabel->font(), Schema::dayNames(), m_dayLabel->width()));

    caption(QStringLiteral("anthemBoxCaption"), QStringLiteral("İstiklal Marşı"),
            QRect(21, 202, 165, 22), 15, window)
        ->setAlignment(Qt::AlignCenter);
    // The padding blanks decide where this caption breaks, through WrappedCaption's word matching.
    QLabel *silence = caption(QStringLiteral("silenceBoxCaption"),
                              QStringLiteral("       Saygı Duruşu        İstiklal Marşı"),
                              QRect(21, 286, 165, 38), 15, window);
    silence->setAlignment(Qt::AlignCenter);
    caption(QStringLiteral("sirenBoxCaption"), QStringLiteral("Siren"), QRect(21, 383, 165, 20), 15,
            window)
        ->setAlignment(Qt::AlignCenter);
    caption(QStringLiteral("mainVolumeCaption"), QStringLiteral("SES"), QRect(27, 463, 36, 22), 15,
            window);

    new CeremonyBoxButtons(ceremonies, window);

    auto *broadcastStop = new QCheckBox(QStringLiteral("Yayını Durdur"), window);
    broadcastStop->setObjectName(QStringLiteral("broadcastStopCheckBox"));
    broadcastStop->setGeometry(34, 167, 148, 23);
    broadcastStop->setFont(arial(15));
    broadcastStop->setStyleSheet(QString::fromLatin1(CheckStyle));
    broadcastStop->setCursor(Qt::PointingHandCursor);
    // Starts from BroadcastStop's current state. It is set before the connection below, so setting
    // it calls back nothing.
    broadcastStop->setChecked(broadcast.isBroadcastStopped());
    // clicked fires only on a user click, not on setChecked, so updates coming from BroadcastStop
    // do not call back into it.
    QObject::connect(broadcastStop, &QCheckBox::clicked, &broadcast,
                     &BroadcastStop::setBroadcastStopped);
    QObject::connect(&broadcast, &BroadcastStop::broadcastStoppedChanged, broadcastStop,
                     [broadcastStop](bool stopped) {
                         // The blocker keeps toggled and the box's other signals quiet during the
                         // update.
                         const QSignalBlocker block(broadcastStop);
                         broadcastStop->setChecked(stopped);
                     });
    m_broadcastStop = broadcastStop;

    auto *volume = new QSlider(Qt::Horizontal, window);
    volume->setObjectName(QStringLiteral("mainVolumeSlider"));
    volume->setGeometry(65, 465, 118, 21);
    volume->setRange(0, 100);
    volume->setStyleSheet(QString::fromLatin1(SliderStyle));
    // Set before the connection below, so the initial value is not sent to setMainVolume.
    volume->setValue(broadcast.mainVolume());
    // valueChanged also fires on setValue. The update below therefore blocks the slider's signals,
    // or the new volume would be sent back to setMainVolume.
    QObject::connect(volume, &QSlider::valueChanged, &broadcast, &BroadcastStop::setMainVolume);
    QObject::connect(&broadcast, &BroadcastStop::mainVolumeChanged, volume, [volume](int percent) {
        const QSignalBlocker block(volume);
        volume->setValue(percent);
    });
    m_volume = volume;

    auto *digital = new DigitalClock(clock, timers, window);
    digital->setObjectName(QStringLiteral("digitalClock"));
    digital->setGeometry(116, 140, 65, 18);
    // Sized so the widest possible time fits the 65-pixel label at the largest size up to 15
    // pixels.
    digital->setFont(fittingWidth(arial(15), clockSamples(), digital->width()));
    digital->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    digital->setStyleSheet(QStringLiteral("color: #0f2d5f; background: transparent;"));
    m_clock = digital;
}
