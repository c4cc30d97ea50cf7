// The bell-test panel on screen (offscreen): its widgets carry the control
// names and captions, and clicking them drives the bells through the binder.

#include "EngineFixture.h"

#include "app/ControlBinder.h"
#include "engine/BellTestPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

namespace {

const QDate Monday(2024, 9, 9);

} // namespace

class TestBellTestPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAndCaptions();
    void playAndStopButtonsDriveTheBell();
    void slidersAndSwitch();

private:
    template <typename T> T *find(const QString &name)
    {
        T *w = m_host->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    void checkEnabled(const QStringList &names, bool enabled);

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<QWidget> m_host;
    BellTestPanel *m_panel = nullptr;
};

void TestBellTestPanel::init()
{
    f = std::make_unique<EngineFixture>(QDateTime(Monday, QTime(12, 0, 0, 300), Qt::UTC));
    QVERIFY(f->databaseReady);
    m_host = std::make_unique<QWidget>();
    m_host->resize(650, 572);
    m_panel = new BellTestPanel(m_host.get());
    m_panel->move(200, 126);
}

void TestBellTestPanel::cleanup()
{
    m_host.reset();
    f.reset();
}

void TestBellTestPanel::checkEnabled(const QStringList &names, bool enabled)
{
    for (const QString &name : names) {
        QWidget *w = find<QWidget>(name);
        QVERIFY(w);
        QVERIFY2(w->isEnabled() == enabled,
                 qPrintable(name + (enabled ? " should be enabled" : " should be disabled")));
    }
}

void TestBellTestPanel::layoutAndCaptions()
{
    QCOMPARE(m_panel->objectName(), "Panel3");
    QCOMPARE(m_panel->size(), QSize(424, 382));

    const QList<QPair<QString, QString>> labels{
        {"Label15", "Öğrenci Zili"}, {"Label19", "Öğretmen Zili"}, {"Label21", "Çıkış Zili"},
        {"Label17", "Süre"},         {"Label20", "Süre"},          {"Label22", "Süre"},
        {"Label33", "Ses"},          {"Label34", "Ses"},           {"Label35", "Ses"}};
    for (const auto &[name, text] : labels) {
        QVERIFY(find<QLabel>(name));
        QCOMPARE(find<QLabel>(name)->text(), text);
    }
    const QList<QPair<QString, QString>> buttons{{"JvXPButton18", "  Çal"},
                                                 {"JvXPButton19", "Durdur"},
                                                 {"JvXPButton20", "Çal"},
                                                 {"JvXPButton22", "Durdur"},
                                                 {"JvXPButton23", "Çal"},
                                                 {"JvXPButton24", "Durdur"},
                                                 {"JvXPButton17", "Müziği Durdur"},
                                                 {"JvXPButton25", "Sayfaya Git"},
                                                 {"JvXPCheckbox1", "Teneffüslerde müzik çalsın"}};
    for (const auto &[name, text] : buttons) {
        QVERIFY(find<QAbstractButton>(name));
        QCOMPARE(find<QAbstractButton>(name)->text(), text);
    }
    QCOMPARE(m_panel->goToPageButton(), find<QAbstractButton>("JvXPButton25"));
    for (const char *name : {"JvTracker2", "JvTracker3", "JvTracker4", "JvTracker5"}) {
        QSlider *slider = find<QSlider>(name);
        QVERIFY(slider);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->maximum(), 100);
    }
    checkEnabled({"JvXPButton19", "JvXPButton22", "JvXPButton24"}, false);
    // Every widget lies inside the panel.
    for (QWidget *w : m_panel->findChildren<QWidget *>())
        QVERIFY(m_panel->rect().contains(w->mapTo(m_panel, w->rect().bottomRight())));
}

void TestBellTestPanel::playAndStopButtonsDriveTheBell()
{
    f->start();
    ControlBinder binder(f->controls(), m_host.get());
    binder.bindAll();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QCOMPARE(find<QLabel>("Label17")->text(), "zil-ogrenci.mp3     10 sn ");

    QTest::mouseClick(find<QAbstractButton>("JvXPButton20"), Qt::LeftButton);
    QCOMPARE(EngineFixture::opens(f->bellPlayer), QStringList{"zil-ogretmen.mp3"});
    checkEnabled({"JvXPButton22", "JvTracker4"}, true);
    checkEnabled({"JvXPButton18", "JvXPButton20", "JvXPButton23", "JvXPButton19", "JvXPButton24",
                  "JvXPButton17", "JvXPButton25", "JvTracker2", "JvTracker3", "JvTracker5"},
                 false);
    // A disabled button does nothing.
    QTest::mouseClick(find<QAbstractButton>("JvXPButton23"), Qt::LeftButton);
    QCOMPARE(EngineFixture::opens(f->bellPlayer).size(), 1);

    f->clock.advance(3000);
    QTest::mouseClick(find<QAbstractButton>("JvXPButton22"), Qt::LeftButton);
    QCOMPARE(f->bellPlayer.calls(),
             (QStringList{"open:zil-ogretmen.mp3", "play", "stop", "close"}));
    checkEnabled({"JvXPButton18", "JvXPButton20", "JvXPButton23", "JvXPButton17", "JvXPButton25",
                  "JvTracker2", "JvTracker3", "JvTracker4", "JvTracker5"},
                 true);
    checkEnabled({"JvXPButton19", "JvXPButton22", "JvXPButton24"}, false);

    // A bell that ends by itself gives the controls back too.
    QTest::mouseClick(find<QAbstractButton>("JvXPButton18"), Qt::LeftButton);
    QVERIFY(!find<QWidget>("JvXPButton18")->isEnabled());
    f->clock.advance(10000);
    QVERIFY(find<QWidget>("JvXPButton18")->isEnabled());
    QCOMPARE(EngineFixture::opens(f->bellPlayer).last(), "anons1.mp3");
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellTestPanel::slidersAndSwitch()
{
    f->start();
    ControlBinder binder(f->controls(), m_host.get());
    binder.bindAll();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QCOMPARE(find<QSlider>("JvTracker2")->value(), 60);
    QCOMPARE(find<QSlider>("JvTracker3")->value(), 80);

    find<QSlider>("JvTracker3")->setValue(33); // as a drag does
    QCOMPARE(f->mixer.left, levelOf(33));
    QCOMPARE(f->controls().value("ScrollBar1"), 33);

    find<QSlider>("JvTracker2")->setValue(70);
    QCOMPARE(f->mixer.left, levelOf(70));
    QCOMPARE(f->storedSetting("tmuzikses"), "70");

    QCheckBox *master = find<QCheckBox>("JvXPCheckbox1");
    QVERIFY(!master->isChecked());
    QTest::mouseClick(master, Qt::LeftButton, {}, QPoint(8, master->height() / 2));
    QVERIFY(master->isChecked());
    QCOMPARE(f->storedSetting("muzikcalsin"), "True");
    QTest::mouseClick(master, Qt::LeftButton, {}, QPoint(8, master->height() / 2));
    QVERIFY(!master->isChecked());
    QCOMPARE(f->storedSetting("muzikcalsin"), "False");
    QCOMPARE(f->messages.errors, QStringList());
}

QTEST_MAIN(TestBellTestPanel)
#include "TestBellTestPanel.moc"
