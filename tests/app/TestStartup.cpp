// Start-up: FormCreate and the start-up load on a real store with fakes
// for everything outside; and the whole program, put together as main()
// does it.

#include "FakeClock.h"
#include "FakeDesktopFolders.h"
#include "FakeFileDialogs.h"
#include "FakeMediaPlayer.h"
#include "FakeMessages.h"
#include "FakeMixer.h"
#include "FakeTrayIcon.h"
#include "TempFolder.h"
#include "app/Program.h"
#include "audio/ISoundProbe.h"
#include "core/Errors.h"
#include "core/IWallAlarm.h"
#include "program/Shell.h"
#include "schedule/TitleEditor.h"
#include "system/ClockSync.h"
#include "system/StartHidden.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Every sound is readable and the output is there.
class SoundProbeWithoutTrouble : public ISoundProbe
{
public:
    FileVerdict checkFile(const QString &) override { return {}; }
    bool outputPresent() override { return true; }
};

class SynchronisedClock : public IClockStatus
{
public:
    bool isSynchronised() const override { return true; }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadSelectsTodayAndRunsOnce();
    void startHiddenFollowsTheExactFlag_data();
    void startHiddenFollowsTheExactFlag();
    void missingStoreIsReportedOnceAndWindowShown();
    void missingStoreIsOneBoxInTheWholeProgram();
    void failingStepDoesNotStopLaterSteps();

private:
    Shell &makeShell();
    // The day name the start-up load gave the left column; empty when none.
    static QString dayShown(const QSignalSpy &spy)
    {
        return spy.isEmpty() ? QString() : spy.last().at(0).toString();
    }

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<FakeFileDialogs> m_dialogs;
    std::unique_ptr<FakeMediaPlayer> m_bellPlayer;
    std::unique_ptr<FakeMediaPlayer> m_musicPlayer;
    std::unique_ptr<FakeMixer> m_mixer;
    std::unique_ptr<Shell> m_shell;
};

void TestStartup::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
    QFile playlist(m_folder->file("muzikler/teneffus.txt"));
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    playlist.close();
    // A Thursday.
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 17), QTime(7, 59, 30)));
    m_messages = std::make_unique<FakeMessages>();
    m_dialogs = std::make_unique<FakeFileDialogs>();
    m_bellPlayer = std::make_unique<FakeMediaPlayer>(*m_clock);
    m_musicPlayer = std::make_unique<FakeMediaPlayer>(*m_clock);
    m_mixer = std::make_unique<FakeMixer>();
}

void TestStartup::cleanup()
{
    m_shell.reset();
    m_mixer.reset();
    m_musicPlayer.reset();
    m_bellPlayer.reset();
    m_dialogs.reset();
    m_messages.reset();
    m_clock.reset();
    m_folder.reset();
}

Shell &TestStartup::makeShell()
{
    const Platform platform{m_folder->path(), *m_clock,      *m_clock,       *m_messages,
                            *m_dialogs,       *m_bellPlayer, *m_musicPlayer, *m_mixer};
    m_shell = std::make_unique<Shell>(platform);
    return *m_shell;
}

void TestStartup::loadSelectsTodayAndRunsOnce()
{
    Shell &shell = makeShell();
    shell.prepareStartup();
    QVERIFY(!shell.startHidden());
    QVERIFY(shell.clockTick().isClockTickEnabled());
    QCOMPARE(shell.store().todayRow().rowCount(), 7); // whole table until the load
    QSignalSpy day(&shell, &Shell::dayNameLoaded);
    shell.runStartupLoad();
    QCOMPARE(shell.store().todayRow().rowCount(), 1);
    QCOMPARE(shell.store().todayRow().value("gunler"), QString("Perşembe"));
    QCOMPARE(dayShown(day), QString("Perşembe"));
    QCOMPARE(shell.titleEditor().title(), QString("Okulumuzun Zil Sistemi"));
    QVERIFY(shell.startupLoad().hasRun());

    // Nothing runs it again.
    shell.store().selectDayRow(shell.store().todayRow(), "Pazar");
    shell.runStartupLoad();
    QCOMPARE(shell.store().todayRow().value("gunler"), QString("Pazar"));
    QVERIFY(m_messages->errors.isEmpty());
}

void TestStartup::startHiddenFollowsTheExactFlag_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("False") << "False" << false;
}

void TestStartup::startHiddenFollowsTheExactFlag()
{
    QFETCH(QString, flag);
    QFETCH(bool, hidden);
    QVERIFY(m_folder->sql(QString("UPDATE calmasuresi SET systray = '%1';").arg(flag)));
    Shell &shell = makeShell();
    shell.prepareStartup();
    QCOMPARE(shell.startHidden(), hidden);
    QCOMPARE(shell.startHiddenSetting().isOn(), hidden);
}

void TestStartup::missingStoreIsReportedOnceAndWindowShown()
{
    QVERIFY(m_folder->sql("UPDATE calmasuresi SET systray = 'True';"));
    QVERIFY(QFile::remove(m_folder->file("gunsaat.mdb")));
    // As on screen: a box that is up is not opened a second time.
    m_messages->keepReportsOpen = true;
    Shell &shell = makeShell();
    shell.prepareStartup();
    QVERIFY(!shell.startHidden());
    QSignalSpy day(&shell, &Shell::dayNameLoaded);
    shell.runStartupLoad();
    // Every step that reads the store fails the way the open did: one box,
    // naming the file.
    QCOMPARE(m_messages->errors,
             QStringList{"Veritabanı dosyası bulunamadı: " + m_folder->file("gunsaat.mdb")});
    QCOMPARE(dayShown(day), QString("Perşembe"));
    // The banner's step fails like the others rather than blanking the banner.
    QCOMPARE(shell.titleEditor().title(), QString("Velorin"));
    QVERIFY(!QFile::exists(m_folder->file("gunsaat.mdb")));
}

// As main() runs it: every outside thing given (the checks of the day's
// sounds and of the clock, the wall-clock alarm, the desktop's folders), the
// general error handler of the application, the start-up load from the
// event loop, the first ticks. The store's box is the only one.
void TestStartup::missingStoreIsOneBoxInTheWholeProgram()
{
    QVERIFY(QFile::remove(m_folder->file("gunsaat.mdb")));
    m_messages->keepReportsOpen = true;
    auto *app = static_cast<GuardedApplication *>(QCoreApplication::instance());
    app->messages = m_messages.get();
    const auto unguarded = qScopeGuard([app] { app->messages = nullptr; });
    const FakeDesktopFolders desktopFolders(m_folder->file("masaüstü"));
    const SynchronisedClock clockStatus;
    const std::unique_ptr<IWallAlarm> wallAlarm = m_clock->createWallAlarm();
    Platform platform{m_folder->path(),
                      *m_clock,
                      *m_clock,
                      *m_messages,
                      *m_dialogs,
                      *m_bellPlayer,
                      *m_musicPlayer,
                      *m_mixer,
                      &desktopFolders,
                      m_folder->file("velorin"),
                      std::make_shared<SoundProbeWithoutTrouble>(),
                      &clockStatus};
    platform.wallAlarm = wallAlarm.get();
    FakeTrayIcon tray;
    Program program(platform, tray);
    QSignalSpy loaded(&program.shell(), &Shell::mainPageLoaded);

    program.start();
    QTRY_COMPARE(loaded.size(), 1); // the event loop ran the start-up load
    QCoreApplication::processEvents();
    m_clock->advance(3000); // the first ticks read today's row again

    QCOMPARE(m_messages->errors,
             QStringList{"Veritabanı dosyası bulunamadı: " + m_folder->file("gunsaat.mdb")});
    QVERIFY(program.window().isVisible());
}

void TestStartup::failingStepDoesNotStopLaterSteps()
{
    Shell &shell = makeShell();
    QStringList ran;
    shell.startupLoad().addStep("bad number", [&] {
        ran << "bad";
        toWholeNumber("abc");
    });
    shell.startupLoad().addStep("after", [&] { ran << "after"; });
    shell.prepareStartup();
    QSignalSpy day(&shell, &Shell::dayNameLoaded);
    shell.runStartupLoad();
    QCOMPARE(ran, (QStringList{"bad", "after"}));
    QCOMPARE(m_messages->errors, QStringList{"'abc' is not a valid integer value"});
    QCOMPARE(dayShown(day), QString("Perşembe"));
}

// The application object is the program's own, with its general error handler.
int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "TestStartup.moc"
