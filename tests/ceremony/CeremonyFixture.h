#pragma once

#include "../engine/EngineFixture.h"

#include "ceremony/BroadcastStop.h"
#include "ceremony/Ceremonies.h"

#include <QMetaType>

Q_DECLARE_METATYPE(CeremonyKind)

// The program on simulated time with the ceremonies' sounds known to the
// bell player: the anthem chosen on the bell sounds page (anthemMs long),
// the shipped silence and siren. The main-page volume is stored as 70.
struct CeremonyFixture : EngineFixture
{
    static constexpr qint64 AnthemMs = 90000;
    static constexpr qint64 SilenceMs = 60000;
    static constexpr qint64 SirenMs = 30000;
    static constexpr int MainVolume = 70;

    explicit CeremonyFixture(const QDateTime &start) : EngineFixture(start)
    {
        bellPlayer.addFile(anthem(), AnthemMs);
        bellPlayer.addFile(sound("saygidurusu.mp3"), SilenceMs);
        bellPlayer.addFile(sound("siren.mp3"), SirenMs);
        databaseReady =
            databaseReady && folder.sql(QStringLiteral("UPDATE calmasuresi SET istmars = '%1', "
                                                       "anases = '%2';")
                                            .arg(anthem())
                                            .arg(MainVolume));
    }

    QString anthem() const { return folder.file("Marşlar/İstiklal Marşı.mp3"); }

    Ceremonies &ceremonies() { return shell->ceremonies(); }
    BroadcastStop &broadcast() { return shell->broadcastStop(); }

    // Whether a widget of the bell-test panel or its break box is enabled.
    bool enabled(const QString &name)
    {
        // The break-music box follows the state the break schedule publishes.
        if (name == QLatin1String("breakMusicStopButton"))
            return shell->breakSchedule().boxState().stopEnabled;
        if (name == QLatin1String("breakMusicVolumeSlider"))
            return shell->breakSchedule().boxState().volumeEnabled;
        return bellTestEnabled(name);
    }

    // The objectName prefix of a ceremony's box and buttons.
    static QString boxName(CeremonyKind kind)
    {
        switch (kind) {
        case CeremonyKind::SilenceThenAnthem:
            return QStringLiteral("silence");
        case CeremonyKind::Siren:
            return QStringLiteral("siren");
        case CeremonyKind::Anthem:
            break;
        }
        return QStringLiteral("anthem");
    }

    // The names of the nine picture buttons that are enabled.
    QStringList enabledPictureButtons()
    {
        QStringList out;
        for (CeremonyKind kind : CeremonyKinds) {
            const CeremonyButtons::Box &box = ceremonies().buttons().box(kind);
            const QString name = boxName(kind);
            if (box.startEnabled)
                out << name + QLatin1String("StartButton");
            if (box.stopEnabled)
                out << name + QLatin1String("StopButton");
            if (box.sideStopEnabled)
                out << name + QLatin1String("SideStopButton");
        }
        return out;
    }
    // The boxes whose start button, or stop button in its place, is shown.
    QList<CeremonyKind> shownStartButtons()
    {
        QList<CeremonyKind> out;
        for (CeremonyKind kind : CeremonyKinds)
            if (ceremonies().buttons().box(kind).startShown)
                out << kind;
        return out;
    }
    QList<CeremonyKind> shownStopButtons()
    {
        QList<CeremonyKind> out;
        for (CeremonyKind kind : CeremonyKinds)
            if (ceremonies().buttons().box(kind).stopShown)
                out << kind;
        return out;
    }

    bool stillFollowing()
    {
        return ceremonies().phase() != Ceremonies::Phase::Idle ||
               ceremonies().isProgressTickActive();
    }
    // The window locks its menu bar from a ceremony's start to its end.
    bool menuLocked = false;
    void start()
    {
        if (!shell)
            build();
        QObject::connect(&ceremonies(), &Ceremonies::started, [this] { menuLocked = true; });
        QObject::connect(&ceremonies(), &Ceremonies::ended, [this] { menuLocked = false; });
        EngineFixture::start();
    }
    bool mainMenuEnabled() { return !menuLocked; }
    bool mainMenuDisabled() { return menuLocked; }
};

// The eight buttons of the bell-test panel, and which of them an idle panel enables.
inline const QStringList BellTestButtons{"studentBellPlayButton", "studentBellStopButton",
                                         "teacherBellPlayButton", "teacherBellStopButton",
                                         "exitBellPlayButton",    "exitBellStopButton",
                                         "breakMusicStopButton",  "goToBreakMusicButton"};
inline const QStringList BellTestIdleEnabled{"studentBellPlayButton", "teacherBellPlayButton",
                                             "exitBellPlayButton", "breakMusicStopButton",
                                             "goToBreakMusicButton"};
