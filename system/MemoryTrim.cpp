#include "system/MemoryTrim.h"

#include "core/IClock.h"

#include <QThreadPool>

#include <malloc.h>

MemoryTrim::MemoryTrim(ITimerFactory &timers, Trim trim, QObject *parent)
    : QObject(parent), m_trim(std::move(trim)),
      m_delay(timers.createTimer(TimerKind::SingleShot, DelayMs))
{
    connect(m_delay.get(), &ITimer::timeout, this, [this] { m_trim(); });
}

MemoryTrim::~MemoryTrim() = default;

void MemoryTrim::soundEnded()
{
    m_delay->start();
}

void MemoryTrim::trimOnWorker()
{
    // It takes every pool's lock in turn: a moment, on no thread that waits.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
}
