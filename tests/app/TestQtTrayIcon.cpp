/*
 * Checks that QtTrayIcon passes the tooltip, context menu and show/hide state set before its
 * desktop QSystemTrayIcon exists on to that icon once the event loop creates it, and that later
 * changes reach the icon at once. The data-driven test replays a sequence of show and hide calls,
 * then waits for the child icon to appear. The desktopIcon helper finds that child by type.
 */
#include "app/QtTrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

// The desktop's icon is made once the event loop runs, after the window is
// shown: what the window set on it before then must still reach it.
class TestQtTrayIcon : public QObject
{
    Q_OBJECT

    static QSystemTrayIcon *desktopIcon(const QtTrayIcon &tray)
    {
        // Returns nullptr until the icon is made, which is how the tests tell before from after.
        return tray.findChild<QSystemTrayIcon *>();
    }

private slots:
    void settingsMadeBeforeTheLoopReachTheIcon_data()
    {
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("visible");
        QTest::newRow("shown") << QStringList{"show"} << true;
        QTest::newRow("never shown") << QStringList{} << false;
        // Order matters: the last call decides visibility, so show then hide ends hidden.
        QTest::newRow("shown then hidden") << QStringList{"show", "hide"} << false;
        QTest::newRow("hidden then shown") << QStringList{"hide", "show"} << true;
    }
    void settingsMadeBeforeTheLoopReachTheIcon()
    {
        QFETCH(QStringList, calls);
        QFETCH(bool, visible);
        QtTrayIcon tray;
        QMenu menu;
        tray.setToolTip(QStringLiteral("Sonraki zil 08:30"));
        tray.setContextMenu(&menu);
        for (const QString &call : calls)
            call == QLatin1String("show") ? tray.show() : tray.hide();
        // The icon must not exist yet, so every setting above was truly made before it.
        QVERIFY(!desktopIcon(tray));

        // QTRY_VERIFY keeps processing events until the child appears or the timeout passes.
        QTRY_VERIFY(desktopIcon(tray));
        QSystemTrayIcon *icon = desktopIcon(tray);
        QCOMPARE(icon->toolTip(), QStringLiteral("Sonraki zil 08:30"));
        QCOMPARE(icon->contextMenu(), &menu);
        QCOMPARE(icon->isVisible(), visible);
    }

    void changesAfterwardsGoStraightToTheIcon()
    {
        QtTrayIcon tray;
        tray.show();
        QTRY_VERIFY(desktopIcon(tray));
        QSystemTrayIcon *icon = desktopIcon(tray);
        tray.setToolTip(QStringLiteral("Bugün tatil"));
        tray.hide();
        // No waiting here: once the icon exists, the setters apply straight away.
        QCOMPARE(icon->toolTip(), QStringLiteral("Bugün tatil"));
        QVERIFY(!icon->isVisible());
    }
};

QTEST_MAIN(TestQtTrayIcon)
#include "TestQtTrayIcon.moc"
