// Every control the logic knows has exactly one widget or menu entry in the
// real window, and every interactive widget of the window is one the logic
// knows (or one still waiting for its logic, listed here on purpose).

#include "FakeTrayIcon.h"
#include "ProgramFixture.h"

#include "app/MainWindow.h"
#include "app/Shell.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>

class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        f = std::make_unique<ProgramFixture>();
        tray = std::make_unique<FakeTrayIcon>();
        window = std::make_unique<MainWindow>(f->create(), *tray);
    }
    void cleanup()
    {
        window.reset();
        tray.reset();
        f.reset();
    }

    void everyControlHasExactlyOneWidget()
    {
        const ControlModel &controls = f->shell->controls();
        QVERIFY(!controls.names().isEmpty());
        QStringList wrong;
        for (const QString &name : controls.names()) {
            const int count = objectsNamed(name).size();
            if (count != 1)
                wrong << QStringLiteral("%1: %2").arg(name).arg(count);
        }
        QCOMPARE(wrong, QStringList());
    }

    void everyInteractiveWidgetIsAControl()
    {
        // The edit menu, which works on the focused field by itself.
        QSet<QString> notYetControls{
            "cutAction", "copyAction", "pasteAction", "selectAllAction",
            // The tray menu runs its entries itself.
            "trayShowAction", "trayExitAction",
            // So do the window's menus and page strips.
            "dataEntryMenu", "titleMenuAction", "timetableMenuAction", "exitMenuAction",
            "musicMenu", "bellSoundsMenuAction", "breakMusicMenuAction", "settingsMenu",
            "autostartMenuAction", "startHiddenMenuAction", "shortcutsMenuAction",
            "aboutMenuAction", "timetablePopupAction", "bellSoundsPopupAction",
            "breakMusicPopupAction", "timetableStripCloseButton", "bellSoundsStripCloseButton",
            "breakMusicStripCloseButton", "titleStripCloseButton",
            // The break-music page, the bell-test panel's break box and the
            // timetable's break switches run their widgets themselves.
            "playlistView", "playlistOpenButton", "playlistVolumeEdit", "playlistVolumeSlider",
            "playlistPlayButton", "playlistStopButton", "breakMusicCloseButton",
            "breakMusicStopAndCloseButton", "musicInBreaksCheckBox", "breakMusicVolumeSlider",
            "breakMusicStopButton"};
        for (int k = 1; k <= 11; ++k)
            notYetControls.insert(QStringLiteral("break%1MusicCheckBox").arg(k));
        const ControlModel &controls = f->shell->controls();
        QStringList unknown;
        for (QObject *object : interactiveObjects()) {
            const QString name = object->objectName();
            if (!controls.has(name) && !notYetControls.contains(name))
                unknown << name;
        }
        QCOMPARE(unknown, QStringList());
    }

    void controlsAreDeclaredOnce()
    {
        // A second declaration of a name is refused: each control has one owner.
        ControlModel &controls = f->shell->controls();
        const QString taken = controls.names().first();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, controls.declare(taken));
    }

private:
    QList<QObject *> objectsNamed(const QString &name) const
    {
        QList<QObject *> found;
        for (QObject *o : window->findChildren<QObject *>(name)) {
            if (o->isWidgetType() || qobject_cast<QAction *>(o))
                found << o;
        }
        if (window->objectName() == name)
            found << window.get();
        return found;
    }

    // Named widgets a user can operate, and named menu entries.
    QList<QObject *> interactiveObjects() const
    {
        QList<QObject *> found;
        for (QObject *o : window->findChildren<QObject *>()) {
            if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (qobject_cast<QAbstractButton *>(o) || qobject_cast<QAbstractSlider *>(o) ||
                qobject_cast<QLineEdit *>(o) || qobject_cast<QComboBox *>(o) ||
                qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QAction *>(o))
                found << o;
        }
        return found;
    }

    std::unique_ptr<ProgramFixture> f;
    std::unique_ptr<FakeTrayIcon> tray;
    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(TestControls)
#include "TestControls.moc"
