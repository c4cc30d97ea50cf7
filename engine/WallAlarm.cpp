#include "engine/WallAlarm.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

WallAlarm::WallAlarm(QObject *parent) : IWallAlarm(parent)
{
    m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WallAlarm::readTimer);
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
