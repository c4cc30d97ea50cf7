#include "engine/WallAlarm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
const char *const ZoneFiles[] = {"localtime", "timezone"};
} // namespace

WallAlarm::WallAlarm(QObject *parent) : WallAlarm(QStringLiteral("/etc"), parent) {}

WallAlarm::WallAlarm(const QString &zoneFolder, QObject *parent)
    : IWallAlarm(parent), m_zoneFolder(zoneFolder)
{
    m_zone = readZone();
    m_zoneWatch.addPath(m_zoneFolder);
    watchZoneFiles();
    connect(&m_zoneWatch, &QFileSystemWatcher::directoryChanged, this,
            &WallAlarm::zoneFilesTouched);
    connect(&m_zoneWatch, &QFileSystemWatcher::fileChanged, this, &WallAlarm::zoneFilesTouched);

    m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WallAlarm::readTimer);
}

void WallAlarm::watchZoneFiles()
{
    // A file rewritten in place is seen by its own watch, which follows the
    // link; a replaced one by the folder's, and its watch is then aimed anew.
    const QStringList watched = m_zoneWatch.files();
    if (!watched.isEmpty())
        m_zoneWatch.removePaths(watched);
    for (const char *name : ZoneFiles) {
        const QString path = QDir(m_zoneFolder).filePath(QLatin1String(name));
        if (QFileInfo::exists(path))
            m_zoneWatch.addPath(path);
    }
}

QByteArray WallAlarm::readZone() const
{
    QByteArray zone;
    for (const char *name : ZoneFiles) {
        QFile file(QDir(m_zoneFolder).filePath(QLatin1String(name)));
        // A zone file is a few kilobytes; the link's target names the zone,
        // the bytes are what the C library reads.
        if (!file.open(QIODevice::ReadOnly)) {
            if (name == ZoneFiles[0])
                return {}; // the zone file itself is gone, for now
            continue;
        }
        zone += file.symLinkTarget().toUtf8() + '\0' + file.read(1 << 20) + '\0';
    }
    return zone;
}

void WallAlarm::zoneFilesTouched()
{
    watchZoneFiles();
    const QByteArray zone = readZone();
    if (zone.isEmpty() || zone == m_zone)
        return;
    m_zone = zone;
    // The C library reads the zone again when asked; Qt's local time asks it.
    tzset();
    emit clockChanged();
}

WallAlarm::~WallAlarm()
{
    if (m_fd >= 0) {
        delete m_notifier;
        ::close(m_fd);
    }
}

void WallAlarm::setAt(const QDateTime &when)
{
    if (m_fd < 0 || !when.isValid())
        return;
    const qint64 ms = when.toMSecsSinceEpoch();
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(ms / 1000);
    spec.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    // An all-zero value would disarm the timer instead of firing at once.
    if (spec.it_value.tv_sec <= 0 && spec.it_value.tv_nsec <= 0)
        spec.it_value.tv_nsec = 1;
    if (timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0)
        m_aim = when;
}

void WallAlarm::cancel()
{
    if (m_fd < 0)
        return;
    const itimerspec off{};
    timerfd_settime(m_fd, 0, &off, nullptr);
    m_aim = QDateTime();
}

void WallAlarm::readTimer()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_fd, &expirations, sizeof expirations);
    if (got == ssize_t(sizeof expirations)) {
        m_aim = QDateTime();
        emit due();
    } else if (got < 0 && errno == ECANCELED) {
        emit clockChanged();
    }
    // EAGAIN: the timer was set anew after it fired and before we read it.
}
