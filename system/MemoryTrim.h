#pragma once

#include <QObject>

#include <functional>
#include <memory>

class ITimer;
class ITimerFactory;

// Gives the memory freed after a sound back to the system. The C library
// keeps what a thread frees in that thread's own pool, and a sound's decoder
// and stream, made and dropped on the player's threads, leave a few
// megabytes there that nothing takes again until the next sound. The trim
// runs a while after each sound, once it has been closed, not at once:
// never as a bell or its announcement starts.
class MemoryTrim : public QObject
{
    Q_OBJECT
public:
    // Does the trim; the program's hands it to a pooled thread.
    using Trim = std::function<void()>;

    static constexpr int DelayMs = 30 * 1000;

    MemoryTrim(ITimerFactory &timers, Trim trim, QObject *parent = nullptr);
    ~MemoryTrim() override;

    // A sound ended, or memory was used and freed: trims DelayMs later.
    // Several in a row make one trim, after the last.
    void soundEnded();

    // The real trim: malloc_trim on a pooled thread, returning at once.
    static void trimOnWorker();

private:
    Trim m_trim;
    std::unique_ptr<ITimer> m_delay;
};
