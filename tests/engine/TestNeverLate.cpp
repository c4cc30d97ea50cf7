// Faults a school would hear, on the fake clock: an error box that waits for
// OK must not hold up later bells, a failed read of today's row must not
// silence the day, a store missing at boot is tried again, a minute is rung
// once, and a mute key never silences a bell.

#include "EngineFixture.h"

#include "audio/MasterVolume.h"

#include <QDir>
#include <QTest>

namespace {

const QDate Tuesday(2024, 9, 10);

QDateTime at(const QDate &date, const QString &time)
{
    return QDateTime(date, QTime::fromString(time, "HH:mm:ss.zzz"), Qt::UTC);
}

} // namespace

class TestNeverLate : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { f.reset(); }

    void waitingErrorBoxDoesNotDelayTheNextBell()
    {
        // The teacher bell of 10:40 has its file missing, and nobody
        // presses OK for 90 minutes; the exit bell follows at 10:41.
        f = std::make_unique<EngineFixture>(at(Tuesday, "10:39:58.300"));
        QVERIFY(f->databaseReady);
        QVERIFY(f->folder.sql("UPDATE gunler SET \"3dogretmen\" = '10:40', \"3dcikis\" = '10:41' "
                              "WHERE gunler = 'Salı';"
                              "UPDATE calmasuresi SET ogretzili = '/yok/zil.mp3';"));
        f->start();
        f->messages.whileWaiting = [this] { f->clock.advance(90 * 60 * 1000); };
        const QDateTime t0 = f->clock.now();
        f->clock.advance(63000);

        // The teacher bell's announcement follows it, and the exit bell is
        // armed to be heard at 10:41:00, not when the box is answered.
        QCOMPARE(opens(t0), (QStringList{"11700 anons2.mp3", "61500 zil-cikis.mp3"}));
        QCOMPARE(f->messages.reports.size(), 1);
        QVERIFY(f->messages.reports.first().contains("/yok/zil.mp3"));
    }

    void failedReadOfTodaysRowHealsAndIsReportedOnce()
    {
        f = std::make_unique<EngineFixture>(at(Tuesday, "23:59:50.300"));
        QVERIFY(f->databaseReady);
        QVERIFY(f->folder.sql("UPDATE gunler SET toplanma = '00:01', \"1dcikis\" = '00:03' "
                              "WHERE gunler = 'Çarşamba';"));
        f->start();
        f->messages.keepReportsOpen = true;
        // At midnight the timetable cannot be read (another program has it).
        QVERIFY(f->folder.sql("ALTER TABLE gunler RENAME TO gunler_kilitli;"));
        const QDateTime t0 = f->clock.now();
        f->clock.advanceTo(at(Tuesday.addDays(1), "00:01:30.000"));
        QCOMPARE(opens(t0), QStringList());
        QCOMPARE(f->messages.reports.size(), 1);                      // once, not every second
        QCOMPARE(f->store().todayRow().value("1dogretm"), QString()); // Tuesday's never rings

        // Readable again: the new day's row is read on the next tick, and
        // its next bell rings in its own minute.
        QVERIFY(f->folder.sql("ALTER TABLE gunler_kilitli RENAME TO gunler;"));
        f->clock.advanceTo(at(Tuesday.addDays(1), "00:03:30.000"));
        QCOMPARE(opens(t0), QStringList{"189500 zil-cikis.mp3"});
        QCOMPARE(f->messages.reports.size(), 1);
    }

    void storeMissingAtBootIsTriedAgainEveryMinute()
    {
        f = std::make_unique<EngineFixture>(at(Tuesday, "07:55:00.300"));
        QVERIFY(f->databaseReady);
        QVERIFY(f->folder.sql("UPDATE gunler SET \"1dcikis\" = '07:58' WHERE gunler = 'Salı';"));
        const QString file = f->folder.file("gunsaat.mdb");
        QVERIFY(QFile::rename(file, file + ".kopya"));
        f->start();
        QVERIFY(!f->messages.reports.isEmpty());
        QVERIFY(f->messages.reports.first().contains("gunsaat.mdb"));
        QCOMPARE(f->messages.errors, f->messages.reports); // nothing waited for OK

        // Back (a slow disk, a copy finishing) a little later.
        f->clock.advance(30000);
        QVERIFY(QFile::rename(file + ".kopya", file));
        const QDateTime t0 = f->clock.now();
        f->clock.advanceTo(at(Tuesday, "07:58:30.000"));
        QCOMPARE(opens(t0), QStringList{"149500 zil-cikis.mp3"});
        // The settings reached the controls: the bell rang at its volume.
        QCOMPARE(f->mixer.left, levelOf(f->storedSetting("derscikisses").toInt()));
    }

    void everyBellAndAnnouncementClearsTheMute()
    {
        f = std::make_unique<EngineFixture>(at(Tuesday, "21:00:00.300"));
        QVERIFY(f->databaseReady);
        f->start();
        f->mixer.muted = true; // a mute key on the keyboard
        f->engine().startBell(BellEngine::Bell::Student);
        QVERIFY(!f->mixer.muted);
        f->mixer.muted = true;
        f->clock.advance(f->storedSetting("ogrgiris").toInt() * 1000);
        QCOMPARE(EngineFixture::opens(f->bellPlayer).last(), QString("anons1.mp3"));
        QVERIFY(!f->mixer.muted);
    }

private:
    // Bell files opened since t0.
    QStringList opens(const QDateTime &t0) const
    {
        return EngineFixture::opensSince(f->bellPlayer, t0);
    }

    std::unique_ptr<EngineFixture> f;
};

QTEST_GUILESS_MAIN(TestNeverLate)
#include "TestNeverLate.moc"
