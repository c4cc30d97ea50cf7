#pragma once

#include <QObject>
#include <QString>

#include <memory>

class BellLog;
class ITimer;
class ITimerFactory;

// Whether the system clock is kept right by a time service.
class IClockStatus
{
public:
    virtual ~IClockStatus() = default;
    virtual bool isSynchronised() const = 0;
};

// The kernel's word: adjtimex() without changing anything. A clock no time
// service has set (STA_UNSYNC), or a call that fails, counts as not
// synchronised.
class KernelClockStatus : public IClockStatus
{
public:
    bool isSynchronised() const override;
};

// Watches the clock's synchronisation: a bell on the minute of a wrong clock
// is still wrong. Checked at start() and every hour after.
class ClockSync : public QObject
{
    Q_OBJECT
public:
    static constexpr int CheckIntervalMs = 60 * 60 * 1000;

    ClockSync(const IClockStatus &status, ITimerFactory &timers, QObject *parent = nullptr);
    ~ClockSync() override;

    // Where a clock found unsynchronised is written, once until it is
    // synchronised again; none by default.
    void setLog(BellLog *log) { m_log = log; }

    void start();
    void check();

    bool isSynchronised() const { return m_synchronised; }
    // "Saat eşitlenmemiş" while it is not, else empty.
    QString line() const;

signals:
    void changed(bool synchronised);

private:
    const IClockStatus &m_status;
    std::unique_ptr<ITimer> m_timer;
    bool m_synchronised = true;
    BellLog *m_log = nullptr;
};
