/*
 * A media player whose position is computed from the fake clock's monotonic count rather than
 * stored. While playing, the position is the last halted position plus the time since
 * m_playStartedAt, capped at the length. A single-shot timer of the same clock is aimed at the
 * moment the position reaches the length; when it fires, the player stops and emits finished().
 * Calls that change playback first call requireOpen(), and most also settle a sound that already
 * reached its end with stopAtEnd(). They then update the mode and timing and append to the log
 * that tests read.
 */
#include "FakeMediaPlayer.h"

#include "FakeClock.h"
#include "core/Errors.h"

#include <QFileInfo>
#include <QTimeZone>

#include <utility>

FakeMediaPlayer::FakeMediaPlayer(FakeClock &clock)
    : m_clock(clock), m_endTimer(clock.createTimer(TimerKind::SingleShot))
{
    connect(m_endTimer.get(), &ITimer::timeout, this, &FakeMediaPlayer::onEndDue);
}

FakeMediaPlayer::~FakeMediaPlayer() = default;

void FakeMediaPlayer::aimEnd()
{
    m_endTimer->stop();
    if (m_openFile.isEmpty() || m_mode != Mode::Playing)
        return;
    // From the clock's now to where the position reaches the length; a
    // play at a time ahead starts moving then.
    const qint64 left = m_playStartedAt + (m_length - m_position) - now();
    m_endTimer->setInterval(int(qMax<qint64>(0, left)));
    m_endTimer->start();
}

void FakeMediaPlayer::onEndDue()
{
    if (m_openFile.isEmpty() || m_mode != Mode::Playing)
        return;
    const qint64 reached = m_position + qMax<qint64>(0, now() - m_playStartedAt);
    // If the end is not reached yet, the timer is aimed again at what is left.
    if (reached < m_length)
        return aimEnd();
    // position() reads 0 while loading, so finished() waits, and the end is checked again every 50
    // ms.
    if (isLoading()) {
        // A sound still loading has not begun: it is looked at again later.
        m_endTimer->setInterval(50);
        m_endTimer->start();
        return;
    }
    stopAtEnd();
    emit finished();
}

void FakeMediaPlayer::finish()
{
    if (m_openFile.isEmpty() || isLoading() || m_mode != Mode::Playing)
        return;
    m_endTimer->stop();
    m_position = m_length;
    m_mode = Mode::Stopped;
    emit finished();
}

qint64 FakeMediaPlayer::now() const
{
    return m_clock.monotonic();
}

void FakeMediaPlayer::record(const QString &what)
{
    log.append(Event{m_clock.now(), what, m_openFile});
}

QStringList FakeMediaPlayer::calls() const
{
    QStringList out;
    for (const Event &e : log)
        out << (e.what == QLatin1String("open") || e.what == QLatin1String("prepare")
                    ? e.what + ':' + QFileInfo(e.file).fileName()
                    : e.what);
    return out;
}

void FakeMediaPlayer::requireOpen() const
{
    if (m_openFile.isEmpty())
        throw PlayerError(QStringLiteral("Açık dosya yok"));
}

void FakeMediaPlayer::open()
{
    // Closing first means a failed open leaves no file open, and a previously open file logs
    // "close".
    close();
    auto it = m_files.constFind(m_fileName);
    if (it == m_files.constEnd())
        throw PlayerError(QStringLiteral("Dosya açılamadı: %1").arg(m_fileName));
    m_openFile = m_fileName;
    m_length = *it;
    m_position = 0;
    m_mode = Mode::Stopped;
    // A play length set before open() is dropped.
    m_playLengthMs = 0;
    record(QStringLiteral("open"));
}

bool FakeMediaPlayer::isPlaying() const
{
    return !m_openFile.isEmpty() && m_mode == Mode::Playing && position() < m_length;
}

void FakeMediaPlayer::stopAtEnd()
{
    if (m_mode == Mode::Playing && position() >= m_length) {
        m_position = m_length;
        m_mode = Mode::Stopped;
    }
}

void FakeMediaPlayer::play()
{
    requireOpen();
    stopAtEnd();
    // The position is frozen first, so calling play() while playing continues from where it is; a
    // sound at its end starts again from 0.
    m_position = position();
    if (m_position >= m_length)
        m_position = 0;
    m_mode = Mode::Playing;
    m_playStartedAt = now();
    record(QStringLiteral("play"));
    // The play length goes to this play's log entry and is cleared, so the next play gets 0 unless
    // it is set again.
    log.last().playLengthMs = std::exchange(m_playLengthMs, 0);
    aimEnd();
    if (m_heardAtOnce)
        reachOutput();
}

void FakeMediaPlayer::prepare(const QString &path)
{
    m_preparedPath = path;
    log.append(Event{m_clock.now(), QStringLiteral("prepare"), path});
}

void FakeMediaPlayer::playAt(qint64 epochMs)
{
    requireOpen();
    m_position = 0;
    m_mode = Mode::Playing;
    // The position starts to move at the target; a target already past plays now.
    m_playStartedAt = now() + qMax<qint64>(0, epochMs - m_clock.now().toMSecsSinceEpoch());
    log.append(Event{m_clock.now(), QStringLiteral("playAt"), m_openFile,
                     QDateTime::fromMSecsSinceEpoch(epochMs, m_clock.now().timeZone()),
                     std::exchange(m_playLengthMs, 0)});
    aimEnd();
    if (m_heardAtOnce)
        reachOutput();
}

void FakeMediaPlayer::reachOutput()
{
    emit started();
}

void FakeMediaPlayer::loseOutput(const QString &text)
{
    emit failed(text, Failure::Output);
}

void FakeMediaPlayer::failLate(const QString &text)
{
    // The file is closed, logging "close", before failed() is emitted.
    close();
    emit failed(text, Failure::File);
}

void FakeMediaPlayer::stop()
{
    requireOpen();
    // The position is kept, so the next play() resumes from here unless it is at the end.
    m_position = position();
    m_mode = Mode::Stopped;
    m_endTimer->stop();
    record(QStringLiteral("stop"));
}

void FakeMediaPlayer::togglePause()
{
    requireOpen();
    // A sound that played to its end becomes Stopped here, so neither branch runs and nothing is
    // logged.
    stopAtEnd();
    if (m_mode == Mode::Playing) {
        m_position = position();
        m_mode = Mode::Paused;
        m_endTimer->stop();
        record(QStringLiteral("pause"));
    } else if (m_mode == Mode::Paused) {
        m_mode = Mode::Playing;
        m_playStartedAt = now();
        record(QStringLiteral("resume"));
        aimEnd();
        if (m_heardAtOnce)
            reachOutput();
    }
}

void FakeMediaPlayer::seek(qint64 positionMs)
{
    requireOpen();
    stopAtEnd();
    m_position = qBound<qint64>(0, positionMs, m_length);
    // At the end nothing is left to play: the player stops there, and the next
    // play starts from the beginning.
    if (m_position >= m_length)
        m_mode = Mode::Stopped;
    else if (m_mode == Mode::Playing)
        m_playStartedAt = now();
    // Re-aims the end timer while playing; otherwise it stops it.
    aimEnd();
    record(QStringLiteral("seek"));
}

qint64 FakeMediaPlayer::length() const
{
    requireOpen();
    // Reads 0 while loading, as position() does.
    return isLoading() ? 0 : m_length;
}

qint64 FakeMediaPlayer::position() const
{
    if (m_openFile.isEmpty() || isLoading())
        return 0;
    if (m_mode != Mode::Playing)
        return m_position;
    // max(0, ...) holds the position still while a playAt() start lies ahead.
    return qMin(m_length, m_position + qMax<qint64>(0, now() - m_playStartedAt));
}

void FakeMediaPlayer::close()
{
    if (m_openFile.isEmpty())
        return;
    // Only a player with an open file logs "close".
    record(QStringLiteral("close"));
    m_endTimer->stop();
    m_openFile.clear();
    m_length = 0;
    m_position = 0;
    m_mode = Mode::Stopped;
}
