#include "app/VelorinMain.h"

#include "system/XdgDesktopFolders.h"

#include "app/CommandLine.h"
#include "app/EnterMovesFocus.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/QtFileDialogs.h"
#include "app/QtMessages.h"
#include "app/QtTrayIcon.h"
#include "app/SingleInstance.h"
#include "audio/AudioBackend.h"
#include "audio/GstSoundProbe.h"
#include "core/Errors.h"
#include "engine/BellEngine.h"
#include "engine/SystemClock.h"
#include "engine/WallAlarm.h"
#include "music/BreakMusic.h"
#include "program/Shell.h"
#include "system/ClockSync.h"
#include "system/MemoryTrim.h"
#include "system/QtFileWatch.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

namespace {

// The school's database, sounds and log: in the data folder an installed
// program was built with, else beside the executable.
QString dataFolder()
{
#ifdef VELORIN_DATA_DIR
    return QStringLiteral(VELORIN_DATA_DIR);
#else
    return QCoreApplication::applicationDirPath();
#endif
}

} // namespace

bool installQtTranslations(QTranslator &translator)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    if (!translator.load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

int velorinMain(int argc, char **argv)
{
    beginReachingDisplay();
    GuardedApplication app(argc, argv);
    endReachingDisplay();
    app.setQuitOnLastWindowClosed(false);
    // The interface is Turkish whatever the desktop's language, Qt's own
    // buttons and dialogs included.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QTranslator qtTexts;
    installQtTranslations(qtTexts);

    SingleInstance instance;
    if (!instance.start()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velorin"),
                        QStringLiteral("Program şu anda çalışıyor"), QMessageBox::Ok);
        box.exec();
        return 0;
    }

    QApplication::setApplicationName(QStringLiteral("Velorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velorin"));

    SystemClock clock;
    QtTimerFactory timers(clock);
    QtMessages messages;
    QtFileDialogs fileDialogs;
    app.messages = &messages;
    const std::unique_ptr<IMixer> mixer = createMasterMixer();
    const std::unique_ptr<IMediaPlayer> bellPlayer = createMediaPlayer(*mixer);
    const std::unique_ptr<IMediaPlayer> musicPlayer = createMediaPlayer(*mixer);
    const XdgDesktopFolders desktopFolders;
    const KernelClockStatus clockStatus;
    // The bells' clock sleeps until the next thing is due and hears the wall
    // clock being set. VELORIN_CLOCK_ON_ALARM=0 keeps the one-second ticks,
    // for a clock that jumps without telling (a faked time in a test rig).
    WallAlarm wallAlarm;
    const bool sleepOnAlarm =
        wallAlarm.isValid() && qEnvironmentVariable("VELORIN_CLOCK_ON_ALARM") != QLatin1String("0");

    Platform platform{dataFolder(),
                      clock,
                      timers,
                      messages,
                      fileDialogs,
                      *bellPlayer,
                      *musicPlayer,
                      *mixer,
                      &desktopFolders,
                      QCoreApplication::applicationFilePath(),
                      std::make_shared<GstSoundProbe>(),
                      &clockStatus};
    if (sleepOnAlarm)
        platform.wallAlarm = &wallAlarm;
    QtFileWatch soundFileWatch;
    platform.soundFileWatch = &soundFileWatch;
    QtFileWatch storeFileWatch;
    platform.storeFileWatch = &storeFileWatch;
    QtTrayIcon tray;
    Program program(platform, tray);
    Shell &shell = program.shell();
    MainWindow &window = program.window();
    messages.setParentWindow(&window);
    fileDialogs.setParentWindow(&window);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     &MainWindow::bringToFront);
    EnterMovesFocus enterMovesFocus;
    app.installEventFilter(&enterMovesFocus);

    program.start();
    MemoryTrim memoryTrim(timers, &MemoryTrim::trimOnWorker);
    QObject::connect(&shell.bellEngine(), &BellEngine::bellEnded, &memoryTrim,
                     &MemoryTrim::soundEnded);
    QObject::connect(&shell.bellEngine(), &BellEngine::bellStopped, &memoryTrim,
                     &MemoryTrim::soundEnded);
    QObject::connect(&shell.breakMusic(), &BreakMusic::playingChanged, &memoryTrim,
                     [&memoryTrim](bool playing) {
                         if (!playing)
                             memoryTrim.soundEnded();
                     });
    // The start's check of the day's sounds decodes them all.
    memoryTrim.soundEnded();
    // GStreamer is loaded for the first bell once the window is up, not
    // before: loading it competes with the window for the processor.
    QTimer::singleShot(0, &shell, [] { warmUpAudio(); });
    const int code = app.exec();
    bellPlayer->close();
    musicPlayer->close();
    return code;
}
