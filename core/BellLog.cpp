#include "core/BellLog.h"

#include "core/IClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(bellsLog, "velorin.bells")

namespace {

// Tabs and line breaks inside a field would break the line apart.
QString field(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

BellLog::BellLog(const IClock &clock, const QString &folder)
    : m_clock(clock), m_path(QDir(folder).filePath(QStringLiteral("velorin.log")))
{
}

void BellLog::record(const QString &what, const QString &slot, const QString &file,
                     const QString &outcome)
{
    const QString line = m_clock.now().toString(Qt::ISODateWithMs) + QLatin1Char('\t') +
                         field(what) + QLatin1Char('\t') + field(slot) + QLatin1Char('\t') +
                         field(file) + QLatin1Char('\t') + field(outcome);
    qCInfo(bellsLog).noquote() << line;

    QFile log(m_path);
    if (log.size() >= MaxBytes) {
        const QString old = m_path + QStringLiteral(".1");
        QFile::remove(old);
        QFile::rename(m_path, old);
    }
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(line.toUtf8() + '\n');
}
