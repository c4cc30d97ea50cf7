// The ceremonies on their own: a store with the anthem chosen, the fake bell
// player and mixer on simulated time, the owner of the bell player, and
// nothing else of the program. Each kind starts, ends by itself or by hand,
// the silence hands over to the anthem, and a bell or a failure reported by
// the player ends it.

#include "FakeClock.h"
#include "FakeMediaPlayer.h"
#include "FakeMessages.h"
#include "FakeMixer.h"
#include "TempFolder.h"

#include "audio/MasterVolume.h"
#include "ceremony/BellPlayerOwner.h"
#include "ceremony/Ceremonies.h"
#include "store/Store.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(CeremonyKind)

namespace {

constexpr qint64 AnthemMs = 90000;
constexpr qint64 SilenceMs = 60000;
constexpr qint64 SirenMs = 30000;

unsigned levelOf(int percent)
{
    return unsigned(percent * 65535LL / 100);
}

struct Alone
{
    Alone()
        : clock(QDateTime(QDate(2024, 9, 9), QTime(11, 45), Qt::UTC)), bellPlayer(clock),
          masterVolume(mixer), store(folder.path())
    {
        ready = folder.installDatabase() &&
                folder.sql(QStringLiteral("UPDATE calmasuresi SET istmars = '%1';").arg(anthem()));
        bellPlayer.addFile(anthem(), AnthemMs);
        bellPlayer.addFile(folder.file("muzikler/saygidurusu.mp3"), SilenceMs);
        bellPlayer.addFile(folder.file("muzikler/siren.mp3"), SirenMs);
        if (ready)
            store.openStore();
        owner = std::make_unique<BellPlayerOwner>(bellPlayer, messages);
        ceremonies = std::make_unique<Ceremonies>(store, clock, bellPlayer, masterVolume, *owner,
                                                  messages, folder.path());
        ceremonies->setVolume(60);
    }

    QString anthem() const { return folder.file("Marşlar/marş.mp3"); }
    QString fileOf(CeremonyKind kind) const
    {
        switch (kind) {
        case CeremonyKind::SilenceThenAnthem:
            return folder.file("muzikler/saygidurusu.mp3");
        case CeremonyKind::Siren:
            return folder.file("muzikler/siren.mp3");
        case CeremonyKind::Anthem:
            break;
        }
        return anthem();
    }
    bool stillFollowing() const
    {
        return ceremonies->phase() != Ceremonies::Phase::Idle || ceremonies->isProgressTickActive();
    }

    TempFolder folder;
    bool ready = false;
    FakeClock clock;
    FakeMediaPlayer bellPlayer;
    FakeMixer mixer;
    MasterVolume masterVolume;
    FakeMessages messages;
    Store store;
    std::unique_ptr<BellPlayerOwner> owner;
    std::unique_ptr<Ceremonies> ceremonies;
};

// The idle buttons: every start button shown and working, the stop buttons
// out of sight, the beside ones greyed.
CeremonyButtons idleButtons()
{
    CeremonyButtons buttons;
    for (CeremonyButtons::Box &box : buttons.boxes)
        box = {true, true, false, true, false};
    return buttons;
}

} // namespace

class TestCeremoniesAlone : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsOnTheBellPlayer_data();
    void startsOnTheBellPlayer();
    void endsByItself_data();
    void endsByItself();
    void stoppedByHand_data();
    void stoppedByHand();
    void silenceThenAnthem();
    void followsThePlayersEndAtOnce();
    void bellTakesThePlayer();
    void playerFailureGoesToTheHolder();

private:
    std::unique_ptr<Alone> a;
};

void TestCeremoniesAlone::init()
{
    a = std::make_unique<Alone>();
    QVERIFY(a->ready);
}

void TestCeremoniesAlone::cleanup()
{
    a.reset();
}

void TestCeremoniesAlone::startsOnTheBellPlayer_data()
{
    QTest::addColumn<CeremonyKind>("kind");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("status");
    QTest::newRow("anthem") << CeremonyKind::Anthem << AnthemMs << "İstiklal Marşı Çalıyor";
    QTest::newRow("silence") << CeremonyKind::SilenceThenAnthem << SilenceMs
                             << "Saygı Duruşu Çalıyor";
    QTest::newRow("siren") << CeremonyKind::Siren << SirenMs << "Siren Çalıyor";
}

void TestCeremoniesAlone::startsOnTheBellPlayer()
{
    QFETCH(CeremonyKind, kind);
    QFETCH(qint64, length);
    QFETCH(QString, status);
    a->masterVolume.setMute(true);
    QSignalSpy started(a->ceremonies.get(), &Ceremonies::started);
    QSignalSpy running(a->ceremonies.get(), &Ceremonies::runningChanged);
    QSignalSpy takenFromBells(a->owner.get(), &BellPlayerOwner::takenFromBells);

    a->ceremonies->start(kind);
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.at(0).at(0).value<CeremonyKind>(), kind);
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.at(0).at(0).toBool(), true);
    QCOMPARE(a->ceremonies->running(), kind);
    QCOMPARE(a->ceremonies->status(), status);
    // The bells gave the player up before the ceremony's sound was opened.
    QCOMPARE(takenFromBells.size(), 1);
    QCOMPARE(a->owner->holder(), BellPlayerOwner::Holder::Ceremony);
    QCOMPARE(a->bellPlayer.openFile(), a->fileOf(kind));
    QVERIFY(a->bellPlayer.isPlaying());
    // At the main volume, and a mute key does not silence it.
    QCOMPARE(a->mixer.left, levelOf(60));
    QVERIFY(!a->mixer.muted);
    QCOMPARE(a->ceremonies->progressLength(), length);
    QCOMPARE(a->ceremonies->progressPosition(), 0);

    // Only this box's stop buttons work; the other start buttons stay in sight.
    for (CeremonyKind each : CeremonyKinds) {
        const CeremonyButtons::Box &box = a->ceremonies->buttons().box(each);
        const bool mine = each == kind;
        QCOMPARE(box.startShown, !mine);
        QVERIFY(!box.startEnabled);
        QCOMPARE(box.stopShown, mine);
        QCOMPARE(box.stopEnabled, mine);
        QCOMPARE(box.sideStopEnabled, mine);
    }
    a->clock.advance(2000);
    QCOMPARE(a->ceremonies->progressPosition(), 2000);
}

void TestCeremoniesAlone::endsByItself_data()
{
    QTest::addColumn<CeremonyKind>("kind");
    QTest::addColumn<qint64>("length");
    QTest::newRow("anthem") << CeremonyKind::Anthem << AnthemMs;
    QTest::newRow("siren") << CeremonyKind::Siren << SirenMs;
}

void TestCeremoniesAlone::endsByItself()
{
    QFETCH(CeremonyKind, kind);
    QFETCH(qint64, length);
    a->ceremonies->start(kind);
    QSignalSpy ended(a->ceremonies.get(), &Ceremonies::ended);
    QSignalSpy running(a->ceremonies.get(), &Ceremonies::runningChanged);
    a->clock.advance(length - 500);
    QVERIFY(ended.isEmpty());

    a->clock.advance(1000);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.at(0).at(0).toBool(), false);
    QVERIFY(!a->ceremonies->running());
    QCOMPARE(a->ceremonies->buttons(), idleButtons());
    QCOMPARE(a->ceremonies->progressPosition(), 0);
    QVERIFY(!a->stillFollowing());
    QCOMPARE(a->owner->holder(), BellPlayerOwner::Holder::Bells);
    // Stopped, not closed.
    QVERIFY(!a->bellPlayer.isPlaying());
    QVERIFY(a->bellPlayer.isOpen());
    QVERIFY(a->messages.notices.isEmpty());
    QVERIFY(a->messages.errors.isEmpty());
}

void TestCeremoniesAlone::stoppedByHand_data()
{
    QTest::addColumn<bool>("finish"); // "Bitir" rather than a stop button
    QTest::newRow("stop") << false;
    QTest::newRow("Bitir") << true;
}

void TestCeremoniesAlone::stoppedByHand()
{
    QFETCH(bool, finish);
    a->ceremonies->startSiren();
    a->clock.advance(5000);
    a->ceremonies->pauseCeremony();
    QVERIFY(!a->bellPlayer.isPlaying());
    QVERIFY(!a->ceremonies->isPauseEnabled());
    QSignalSpy ended(a->ceremonies.get(), &Ceremonies::ended);

    if (finish)
        a->ceremonies->finish();
    else
        a->ceremonies->stop();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!a->ceremonies->running());
    QVERIFY(!a->bellPlayer.isOpen());
    QVERIFY(!a->stillFollowing());
    QCOMPARE(a->ceremonies->buttons(), idleButtons());
    QCOMPARE(a->ceremonies->isPauseEnabled(), finish);
    QCOMPARE(a->ceremonies->progressPosition(), 5000);
    QCOMPARE(a->owner->holder(), BellPlayerOwner::Holder::Bells);
}

void TestCeremoniesAlone::silenceThenAnthem()
{
    a->ceremonies->startSilence();
    QCOMPARE(a->ceremonies->phase(), Ceremonies::Phase::Silence);
    a->ceremonies->setVolume(35); // the main volume moved during the silence
    QSignalSpy ended(a->ceremonies.get(), &Ceremonies::ended);

    a->clock.advance(SilenceMs + 500);
    QCOMPARE(a->bellPlayer.openFile(), a->anthem());
    QVERIFY(a->bellPlayer.isPlaying());
    QCOMPARE(a->mixer.left, levelOf(35));
    QCOMPARE(a->ceremonies->status(), "İstiklal Marşı Çalıyor");
    QCOMPARE(a->ceremonies->running(), CeremonyKind::SilenceThenAnthem);
    QCOMPARE(a->ceremonies->progressLength(), AnthemMs);
    QCOMPARE(a->ceremonies->phase(), Ceremonies::Phase::LastSound);
    QVERIFY(ended.isEmpty());

    a->clock.advance(AnthemMs + 500);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!a->ceremonies->running());
    QVERIFY(!a->stillFollowing());
}

void TestCeremoniesAlone::followsThePlayersEndAtOnce()
{
    // The player's word is the end, whenever it comes: no time goes by
    // between the silence and the anthem, nor between the anthem's end and
    // the idle layout.
    a->ceremonies->startSilence();
    a->clock.advance(700);
    QSignalSpy ended(a->ceremonies.get(), &Ceremonies::ended);
    a->bellPlayer.finish();
    QCOMPARE(a->bellPlayer.openFile(), a->anthem());
    QVERIFY(a->bellPlayer.isPlaying());
    QCOMPARE(a->ceremonies->phase(), Ceremonies::Phase::LastSound);

    a->clock.advance(1300);
    a->bellPlayer.finish();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!a->bellPlayer.isPlaying());
    QCOMPARE(a->ceremonies->progressPosition(), 0);
    QCOMPARE(a->ceremonies->buttons(), idleButtons());

    // An end said again, with the ceremony over, is nobody's business.
    const QStringList calls = a->bellPlayer.calls();
    emit a->bellPlayer.finished();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(a->bellPlayer.calls(), calls);
    QCOMPARE(a->ceremonies->buttons(), idleButtons());
}

void TestCeremoniesAlone::bellTakesThePlayer()
{
    a->ceremonies->startAnthem();
    a->clock.advance(3000);
    QSignalSpy ended(a->ceremonies.get(), &Ceremonies::ended);
    const QStringList callsBefore = a->bellPlayer.calls();

    a->owner->takeForBells();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!a->ceremonies->running());
    QVERIFY(!a->stillFollowing());
    QCOMPARE(a->ceremonies->buttons(), idleButtons());
    // The player is the bell's now: the ceremony leaves it alone.
    QCOMPARE(a->bellPlayer.calls(), callsBefore);

    // Nothing is left to end once more.
    a->owner->takeForBells();
    a->clock.advance(AnthemMs);
    QCOMPARE(ended.size(), 1);
}

void TestCeremoniesAlone::playerFailureGoesToTheHolder()
{
    QSignalSpy bellsFailed(a->owner.get(), &BellPlayerOwner::bellsPlayerFailed);
    QSignalSpy bellsStarted(a->owner.get(), &BellPlayerOwner::bellsPlayerStarted);
    a->ceremonies->startSilence();
    // A ceremony's sound heard is no bell's start.
    QVERIFY(bellsStarted.isEmpty());

    a->bellPlayer.failLate(QStringLiteral("decoder gone"));
    QCOMPARE(a->messages.reports,
             QStringList{Ceremonies::failureMessage(CeremonyKind::SilenceThenAnthem)});
    QVERIFY(a->messages.notices.isEmpty());
    QVERIFY(!a->ceremonies->running());
    QVERIFY(!a->stillFollowing());
    QVERIFY(bellsFailed.isEmpty());

    // With the ceremony over, what the player says is the bells' business.
    a->bellPlayer.setFileName(a->anthem());
    a->bellPlayer.open();
    a->bellPlayer.play();
    QCOMPARE(bellsStarted.size(), 1);
    a->bellPlayer.failLate(QStringLiteral("decoder gone"));
    QCOMPARE(bellsFailed.size(), 1);
    QCOMPARE(a->messages.reports.size(), 1);
}

QTEST_GUILESS_MAIN(TestCeremoniesAlone)
#include "TestCeremoniesAlone.moc"
