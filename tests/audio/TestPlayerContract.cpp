// The media player's contract as one table of cases, run against the fake
// player on simulated time and against the real player on a sound server, so
// that the fake the other suites rely on cannot drift from the real one.
#include "FakeClock.h"
#include "FakeMediaPlayer.h"
#include "SoundFiles.h"
#include "SoundServer.h"

#include "audio/AudioBackend.h"
#include "core/Errors.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The files a case may open.
enum class Sound
{
    Tone,    // 2 s
    Longer,  // 3 s
    Missing, // no such file
    NotSound // a text file named like a sound
};

// One step of a case: something done to the player, time let pass, or what
// the player must then show.
struct Step
{
    enum class Kind
    {
        Open,
        Play,
        Stop,
        TogglePause,
        Seek,
        Close,
        Length,
        Wait,
        Position,
        Playing,
        Halted,
        AtEnd,
        ShortOfEnd,
        Opened,
        Closed,
        Finished
    };
    Kind kind = Kind::Wait;
    qint64 value = -1;
    Sound sound = Sound::Tone;
    bool fails = false; // the step must throw PlayerError
};
using Script = QList<Step>;

enum class Backend
{
    Fake,
    GStreamer
};

// How long a check of playing or halted watches the position.
constexpr int WatchMs = 200;

namespace Do {
Step open(Sound sound)
{
    return {Step::Kind::Open, -1, sound};
}
Step play()
{
    return {Step::Kind::Play};
}
Step stop()
{
    return {Step::Kind::Stop};
}
Step togglePause()
{
    return {Step::Kind::TogglePause};
}
Step seek(qint64 ms)
{
    return {Step::Kind::Seek, ms};
}
Step close()
{
    return {Step::Kind::Close};
}
Step length()
{
    return {Step::Kind::Length};
}
Step wait(qint64 ms)
{
    return {Step::Kind::Wait, ms};
}
} // namespace Do

namespace Expect {
// The step throws PlayerError.
Step fails(Step step)
{
    step.fails = true;
    return step;
}
Step length(qint64 ms)
{
    return {Step::Kind::Length, ms};
}
// Where the position is, give or take the real player's timing.
Step at(qint64 ms)
{
    return {Step::Kind::Position, ms};
}
// The position moves with time, or stands still; either check lets WatchMs pass.
Step playing()
{
    return {Step::Kind::Playing};
}
Step halted()
{
    return {Step::Kind::Halted};
}
Step atEnd()
{
    return {Step::Kind::AtEnd};
}
Step shortOfEnd()
{
    return {Step::Kind::ShortOfEnd};
}
Step opened()
{
    return {Step::Kind::Opened};
}
Step closed()
{
    return {Step::Kind::Closed};
}
// How often finished() has been said since the case began.
Step finished(int times)
{
    return {Step::Kind::Finished, times};
}
} // namespace Expect

QString describe(const Step &step)
{
    static const char *const names[] = {"open",       "play",    "stop",   "togglePause",
                                        "seek",       "close",   "length", "wait",
                                        "position",   "playing", "halted", "atEnd",
                                        "shortOfEnd", "opened",  "closed", "finished"};
    QString text = QLatin1String(names[int(step.kind)]);
    const bool hasValue = step.kind == Step::Kind::Seek || step.kind == Step::Kind::Wait ||
                          step.kind == Step::Kind::Position || step.kind == Step::Kind::Finished ||
                          (step.kind == Step::Kind::Length && step.value >= 0);
    if (hasValue)
        text += QStringLiteral("(%1)").arg(step.value);
    return step.fails ? QStringLiteral("fails(%1)").arg(text) : text;
}

struct Files
{
    QString tone;
    QString longer;
    QString missing;
    QString notSound;

    QString path(Sound sound) const
    {
        switch (sound) {
        case Sound::Tone:
            return tone;
        case Sound::Longer:
            return longer;
        case Sound::Missing:
            return missing;
        case Sound::NotSound:
            return notSound;
        }
        return {};
    }
};

// One kind of player and the time it runs on.
class PlayerDriver
{
public:
    virtual ~PlayerDriver() = default;
    virtual IMediaPlayer &player() = 0;
    // Lets time pass for the player.
    virtual void advance(qint64 ms) = 0;
    // Whether the player says it plays, where it has a way to say so.
    virtual std::optional<bool> claimsPlaying() const { return std::nullopt; }
    // How far a position may stray from the case's figure, and how far a
    // halted one may move: on wall-clock time waits overrun, and a sound
    // starts and stops a few milliseconds after the call.
    virtual qint64 positionToleranceMs() const = 0;
    virtual qint64 stillToleranceMs() const = 0;
    // How long after the case's time a sound may be heard starting, and the
    // end of the stream be seen: on a busy machine the real player's start
    // can take a few hundred milliseconds.
    virtual int startLatenessMs() const = 0;
    virtual int endLatenessMs() const = 0;
};

class FakeDriver : public PlayerDriver
{
public:
    explicit FakeDriver(const Files &files)
    {
        m_player.addFile(files.tone, 2000);
        m_player.addFile(files.longer, 3000);
    }
    IMediaPlayer &player() override { return m_player; }
    void advance(qint64 ms) override { m_clock.advance(ms); }
    std::optional<bool> claimsPlaying() const override { return m_player.isPlaying(); }
    qint64 positionToleranceMs() const override { return 0; }
    qint64 stillToleranceMs() const override { return 0; }
    int startLatenessMs() const override { return 0; }
    int endLatenessMs() const override { return 0; }

private:
    FakeClock m_clock{QDateTime(QDate(2024, 9, 9), QTime(8, 30))};
    FakeMediaPlayer m_player{m_clock};
};

class GStreamerDriver : public PlayerDriver
{
public:
    IMediaPlayer &player() override { return *m_player; }
    void advance(qint64 ms) override { QTest::qWait(int(ms)); }
    qint64 positionToleranceMs() const override { return 150; }
    qint64 stillToleranceMs() const override { return 20; }
    int startLatenessMs() const override { return 300; }
    int endLatenessMs() const override { return 1000; }

private:
    std::unique_ptr<IMediaPlayer> m_player = createDirectMediaPlayer();
};

} // namespace

Q_DECLARE_METATYPE(Backend)
Q_DECLARE_METATYPE(Script)

class TestPlayerContract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void contract_data();
    void contract();

private:
    void run(const Step &step);
    void perform(const Step &step);
    void checkMotion(bool playing, const QString &where);

    QTemporaryDir m_dir;
    Files m_files;
    std::unique_ptr<PlayerDriver> m_driver;
    std::unique_ptr<QSignalSpy> m_finished;
};

void TestPlayerContract::initTestCase()
{
    REQUIRE_SOUND_SERVER();
    QVERIFY(m_dir.isValid());
    m_files.tone = m_dir.filePath("tone.wav");
    m_files.longer = m_dir.filePath("longer.wav");
    m_files.missing = m_dir.filePath("missing.wav");
    m_files.notSound = m_dir.filePath("text.mp3");
    QVERIFY2(SoundFiles::makeToneWav(m_files.tone, 2.0), qPrintable(SoundFiles::lastError()));
    QVERIFY2(SoundFiles::makeToneWav(m_files.longer, 3.0), qPrintable(SoundFiles::lastError()));
    QFile text(m_files.notSound);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Bu bir ses dosyası değil.\n");
}

void TestPlayerContract::cleanup()
{
    m_finished.reset();
    m_driver.reset();
}

void TestPlayerContract::contract_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<Script>("script");

    // Each case runs on both players, one row after the other.
    const auto add = [](const char *name, const Script &script) {
        QTest::addRow("fake: %s", name) << Backend::Fake << script;
        QTest::addRow("gstreamer: %s", name) << Backend::GStreamer << script;
    };
    using namespace Expect;
    using enum Sound;

    add("no file open: all but position and close fail",
        {fails(Do::play()), fails(Do::stop()), fails(Do::togglePause()), fails(Do::seek(100)),
         fails(Do::length()), at(0), Do::close(), closed()});
    add("closed file: all but position and close fail",
        {Do::open(Tone), Do::play(), Do::wait(300), Do::close(), closed(), fails(Do::play()),
         fails(Do::stop()), fails(Do::togglePause()), fails(Do::seek(100)), fails(Do::length()),
         at(0), Do::close(), closed()});
    add("open: length known, at the start, not playing",
        {Do::open(Tone), opened(), length(2000), at(0), halted(), at(0)});
    add("open of a missing file fails and leaves no file open",
        {Do::open(Tone), Do::play(), Do::wait(300), fails(Do::open(Missing)), closed(), at(0),
         fails(Do::play())});
    add("open of a file that is no sound fails and leaves no file open",
        {Do::open(Tone), Do::play(), Do::wait(300), fails(Do::open(NotSound)), closed(), at(0),
         fails(Do::play())});
    add("open closes the file that was playing",
        {Do::open(Tone), Do::play(), Do::wait(400), Do::open(Longer), length(3000), at(0), halted(),
         at(0)});

    add("stop keeps the file and the position; play goes on from there",
        {Do::open(Tone), Do::play(), Do::wait(500), Do::stop(), at(500), halted(), opened(),
         at(500), Do::play(), at(500), playing(), at(700)});
    add("play while playing goes on",
        {Do::open(Tone), Do::play(), Do::wait(400), Do::play(), at(400), playing(), at(600)});
    add("position stays short of the length until the end",
        {Do::open(Tone), Do::seek(1400), Do::play(), Do::wait(300), shortOfEnd(), at(1700),
         finished(0), Do::wait(600), atEnd(), finished(1)});
    add("played to the end: stays there, play starts again from the beginning",
        {Do::open(Tone), Do::seek(1500), Do::play(), Do::wait(800), atEnd(), halted(), atEnd(),
         finished(1), Do::play(), at(0), playing(), at(200), finished(1)});
    add("each time a sound plays to its end, finished is said once",
        {Do::open(Tone), Do::seek(1600), Do::play(), Do::wait(700), atEnd(), finished(1),
         Do::seek(1600), Do::play(), Do::wait(700), atEnd(), halted(), finished(2)});
    add("a sound stopped, paused or closed before its end is not finished",
        {Do::open(Tone), Do::seek(1600), Do::play(), Do::wait(100), Do::stop(), Do::wait(700),
         at(1700), Do::togglePause(), Do::play(), Do::wait(100), Do::togglePause(), Do::wait(700),
         Do::seek(1700), Do::play(), Do::wait(100), Do::close(), Do::wait(700), closed(),
         finished(0)});

    add("togglePause pauses a playing player and resumes it",
        {Do::open(Tone), Do::play(), Do::wait(400), Do::togglePause(), at(400), halted(), at(400),
         Do::togglePause(), playing(), at(600)});
    // Halted as it starts, before its sound has come out: the next start is
    // heard at once, however long it waited (the wait is longer than a late
    // start may be).
    add("togglePause resumes a player paused at the start",
        {Do::open(Tone), Do::play(), Do::togglePause(), halted(), Do::wait(800), Do::togglePause(),
         playing(), at(200)});
    add("play after a stop at the start plays from there",
        {Do::open(Tone), Do::play(), Do::stop(), halted(), Do::wait(800), Do::play(), playing(),
         at(200)});
    add("togglePause leaves a stopped player stopped",
        {Do::open(Tone), Do::play(), Do::wait(400), Do::stop(), Do::togglePause(), halted(),
         at(400)});
    add("togglePause leaves a freshly opened player stopped",
        {Do::open(Tone), Do::togglePause(), halted(), at(0)});
    add("togglePause leaves a player stopped while paused stopped",
        {Do::open(Tone), Do::play(), Do::wait(300), Do::togglePause(), Do::stop(),
         Do::togglePause(), halted(), at(300)});
    add("a player that played to its end has stopped: seek and togglePause leave it so",
        {Do::open(Tone), Do::seek(1500), Do::play(), Do::wait(800), atEnd(), Do::seek(500),
         halted(), Do::togglePause(), halted(), at(500)});

    add("seek while stopped moves without playing; play goes on from there",
        {Do::open(Tone), Do::seek(1200), at(1200), halted(), at(1200), Do::play(), playing(),
         at(1400)});
    add("seek while playing plays on from there",
        {Do::open(Tone), Do::play(), Do::wait(300), Do::seek(1200), at(1200), playing(), at(1400)});
    add("seek while paused stays paused; togglePause resumes from there",
        {Do::open(Tone), Do::play(), Do::wait(300), Do::togglePause(), Do::seek(1000), halted(),
         at(1000), Do::togglePause(), playing(), at(1200)});
    add("seek to the length or beyond stops at the end, not finished; play starts again",
        {Do::open(Tone), Do::play(), Do::wait(300), Do::seek(5000), atEnd(), halted(),
         Do::togglePause(), halted(), atEnd(), finished(0), Do::play(), at(0), playing(), at(200)});
    add("seek before the start goes to the start",
        {Do::open(Tone), Do::seek(800), Do::seek(-500), at(0), halted()});
}

// Steps run in order; the first one that goes wrong ends the case and is named.
void TestPlayerContract::contract()
{
    QFETCH(Backend, backend);
    QFETCH(Script, script);
    if (backend == Backend::Fake)
        m_driver = std::make_unique<FakeDriver>(m_files);
    else
        m_driver = std::make_unique<GStreamerDriver>();
    m_finished = std::make_unique<QSignalSpy>(&m_driver->player(), &IMediaPlayer::finished);

    for (int i = 0; i < script.size(); ++i) {
        run(script[i]);
        if (QTest::currentTestFailed()) {
            qInfo("at step %d, %s", i + 1, qPrintable(describe(script[i])));
            return;
        }
    }
}

void TestPlayerContract::run(const Step &step)
{
    try {
        perform(step);
    } catch (const PlayerError &e) {
        if (!step.fails)
            QFAIL(qPrintable("PlayerError: " + e.text()));
        return;
    }
    if (step.fails && !QTest::currentTestFailed())
        QFAIL("no PlayerError");
}

void TestPlayerContract::perform(const Step &step)
{
    IMediaPlayer &player = m_driver->player();
    const QString where = describe(step);
    switch (step.kind) {
    case Step::Kind::Open:
        player.setFileName(m_files.path(step.sound));
        player.open();
        break;
    case Step::Kind::Play:
        player.play();
        break;
    case Step::Kind::Stop:
        player.stop();
        break;
    case Step::Kind::TogglePause:
        player.togglePause();
        break;
    case Step::Kind::Seek:
        player.seek(step.value);
        break;
    case Step::Kind::Close:
        player.close();
        break;
    case Step::Kind::Length: {
        const qint64 length = player.length();
        if (step.value >= 0)
            QCOMPARE(length, step.value);
        break;
    }
    case Step::Kind::Wait:
        m_driver->advance(step.value);
        break;
    case Step::Kind::Position: {
        const qint64 position = player.position();
        QVERIFY2(qAbs(position - step.value) <= m_driver->positionToleranceMs(),
                 qPrintable(QStringLiteral("position %1").arg(position)));
        break;
    }
    case Step::Kind::Playing:
    case Step::Kind::Halted:
        checkMotion(step.kind == Step::Kind::Playing, where);
        break;
    case Step::Kind::AtEnd:
        if (m_driver->endLatenessMs() > 0)
            QTRY_COMPARE_WITH_TIMEOUT(player.position(), player.length(),
                                      m_driver->endLatenessMs());
        QCOMPARE(player.position(), player.length());
        break;
    case Step::Kind::ShortOfEnd:
        QVERIFY2(player.position() < player.length(),
                 qPrintable(QStringLiteral("position %1").arg(player.position())));
        break;
    case Step::Kind::Opened:
        QVERIFY(player.isOpen());
        break;
    case Step::Kind::Closed:
        QVERIFY(!player.isOpen());
        break;
    case Step::Kind::Finished:
        QCOMPARE(m_finished->count(), int(step.value));
        break;
    }
}

// Playing is told by the position moving, the one thing every player shows.
// A player that can also say whether it plays must say the same.
void TestPlayerContract::checkMotion(bool playing, const QString &where)
{
    IMediaPlayer &player = m_driver->player();
    const std::optional<bool> claimed = m_driver->claimsPlaying();
    const qint64 before = player.position();
    m_driver->advance(WatchMs);
    if (playing && m_driver->startLatenessMs() > 0)
        QTRY_VERIFY_WITH_TIMEOUT(player.position() - before >= WatchMs / 2,
                                 m_driver->startLatenessMs());
    const qint64 moved = player.position() - before;
    const QString figures =
        QStringLiteral("%1: moved %2 ms from %3").arg(where).arg(moved).arg(before);
    if (playing)
        QVERIFY2(moved >= WatchMs / 2, qPrintable(figures));
    else
        QVERIFY2(qAbs(moved) <= m_driver->stillToleranceMs(), qPrintable(figures));
    if (claimed)
        QVERIFY2(*claimed == playing, qPrintable(where + ": isPlaying() says otherwise"));
}

QTEST_GUILESS_MAIN(TestPlayerContract)
#include "TestPlayerContract.moc"
