#include "app/TitleBanner.h"

#include <QPainter>
#include <QTextLayout>

TitleBanner::TitleBanner(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(19);
    font.setBold(true);
    setFont(font);
    setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
}

void TitleBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Line breaks in the title start new lines; each paragraph wraps to the
    // banner's width. A paragraph is laid out whole, then its lines are drawn
    // as long as they fit.
    qreal top = 0;
    const QStringList paragraphs = text().split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font(), this);
        layout.setTextOption(option);
        layout.beginLayout();
        int fitting = 0;
        bool full = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            if (top + line.height() > height()) {
                full = true;
                break;
            }
            line.setPosition(QPointF((width() - line.naturalTextWidth()) / 2, top));
            top += line.height();
            ++fitting;
        }
        layout.endLayout();
        for (int i = 0; i < fitting; ++i)
            layout.lineAt(i).draw(&painter, QPointF());
        if (full)
            return;
    }
}
