/*
 * Shows two stacked labels. The day-ahead line is restyled only when its warning flag flips. The
 * warning line stays hidden while the warning list is empty. setWarnings shows the first warning
 * with a count of the rest, elided to the widget's width, and puts the full list in the tooltip,
 * one warning per line.
 */
#include "app/DayAheadLines.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString LineStyle = QStringLiteral("color: #dfe9f7; background: transparent;");
// Amber on the header's blue: seen from across the room, not alarming.
const QString WarningStyle = QStringLiteral("color: #ffcf4a; background: transparent;");

QFont lineFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

} // namespace

DayAheadLines::DayAheadLines(QWidget *parent)
    : QWidget(parent), m_dayAhead(new QLabel(this)), m_warning(new QLabel(this))
{
    setObjectName(QStringLiteral("dayAheadLines"));
    m_dayAhead->setObjectName(QStringLiteral("dayAheadLabel"));
    m_warning->setObjectName(QStringLiteral("dayWarningLabel"));
    for (QLabel *label : {m_dayAhead, m_warning}) {
        label->setFont(lineFont());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // Plain text, so a file name in a warning is shown as written and never read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    m_dayAhead->setStyleSheet(LineStyle);
    m_warning->setStyleSheet(WarningStyle);
    // Stays hidden until setWarnings receives a non-empty list.
    m_warning->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_dayAhead);
    layout->addWidget(m_warning);
    // The stretch takes the spare height, keeping both lines at the top.
    layout->addStretch();
}

void DayAheadLines::setDayAhead(const QString &text, bool warning)
{
    m_dayAhead->setText(text);
    if (warning != m_dayAheadWarning) {
        m_dayAheadWarning = warning;
        m_dayAhead->setStyleSheet(warning ? WarningStyle : LineStyle);
    }
}

void DayAheadLines::setWarnings(const QStringList &lines)
{
    if (lines.isEmpty()) {
        m_warning->clear();
        m_warning->setToolTip(QString());
        m_warning->hide();
        return;
    }
    QString shown = lines.first();
    if (lines.size() > 1)
        shown += QStringLiteral("  (+%1)").arg(lines.size() - 1);
    // Too long for the line: cut in the middle of the file's name rather
    // than losing what the trouble is.
    shown =
        m_warning->fontMetrics().elidedText(shown, Qt::ElideMiddle, width() > 0 ? width() : 406);
    m_warning->setText(shown);
    m_warning->setToolTip(lines.join(QLatin1Char('\n')));
    m_warning->show();
}

QString DayAheadLines::dayAhead() const
{
    return m_dayAhead->text();
}

QString DayAheadLines::warningShown() const
{
    return m_warning->isHidden() ? QString() : m_warning->text();
}
