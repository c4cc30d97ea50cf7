#include "core/BellLog.h"

#include "core/IClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Opens the log without following a link, never blocking (a fifo put in its
// place would hold the bells up). created: whether this call made the file.
int openLog(const QByteArray &name, bool &created)
{
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0664);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::open(name.constData(), flags);
    return fd;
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

    const int fd = openForAppend();
    if (fd < 0)
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    // One write: lines of two programs appending at once stay whole.
    const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    const int error = errno;
    ::close(fd);
    setTrouble(written == ssize_t(bytes.size())
                   ? QString()
                   : QStringLiteral("Zil kaydı yazılamıyor: %1 (%2)")
                         .arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
}

QString BellLog::notPlain() const
{
    return QStringLiteral("Zil kaydı yazılmıyor: %1 düz bir dosya değil.").arg(m_path);
}

int BellLog::openForAppend()
{
    const QByteArray name = QFile::encodeName(m_path);
    qint64 size = 0;
    int fd = openChecked(name, size);
    if (fd >= 0 && size >= MaxBytes) {
        ::close(fd);
        const QString old = m_path + QStringLiteral(".1");
        QFile::remove(old);
        // A log not ours to move goes on growing rather than lose lines.
        QFile::rename(m_path, old);
        fd = openChecked(name, size);
    }
    return fd;
}

int BellLog::openChecked(const QByteArray &name, qint64 &size)
{
    bool created = false;
    const int fd = openLog(name, created);
    struct stat st;
    if (fd < 0) {
        const int error = errno;
        const bool exists = ::lstat(name.constData(), &st) == 0;
        if (exists && S_ISLNK(st.st_mode))
            setTrouble(QStringLiteral("Zil kaydı yazılmıyor: %1 bir bağlantı.").arg(m_path));
        else if (exists && !S_ISREG(st.st_mode))
            setTrouble(notPlain());
        else
            setTrouble(QStringLiteral("Zil kaydı yazılamıyor: %1 (%2)")
                           .arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        setTrouble(notPlain());
        return -1;
    }
    // The school's accounts share the log: the umask would keep the others out.
    if (created)
        ::fchmod(fd, 0664);
    size = st.st_size;
    return fd;
}

void BellLog::setTrouble(const QString &trouble)
{
    if (trouble == m_trouble)
        return;
    m_trouble = trouble;
    if (!trouble.isEmpty())
        qCWarning(bellsLog).noquote() << trouble;
    if (m_troubleListener)
        m_troubleListener(trouble);
}
