// A bell's volume in the whole program: the bell sound settings hold it, the
// bells ring at it and the bell-test panel's slider shows it; it is stored as
// soon as it changes.

#include "../engine/EngineFixture.h"

#include "sounds/BellSounds.h"

#include <QTest>

// Each test gets a fresh EngineFixture from init and loses it in cleanup, so stored settings, fake
// mixer counts and messages start over for every test function.
class TestBellSounds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startupFillsBoxesAndSliders();
    void typedVolume_data();
    void typedVolume();
    void scrollBarMovedByUser();
    void bellSliderMovedByUser();

private:
    // Valid only between init and cleanup, while f holds a fixture; it reaches the bell sound
    // settings through the fixture's shell.
    BellSounds &sounds() { return f->shell->bellSounds(); }
    std::unique_ptr<EngineFixture> f;
};

void TestBellSounds::init()
{
    // A fixed clock makes every run start from the same moment.
    f = std::make_unique<EngineFixture>(QDateTime(QDate(2026, 12, 14), QTime(7, 0)));
    // Written before start so that startup reads these values; 150 for the exit bell is above 100
    // on purpose, to show how loading limits it.
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ogrgirses = '70', ogretgirses = '75', "
                          "derscikisses = '150';"));
}

void TestBellSounds::cleanup()
{
    f.reset();
}

void TestBellSounds::startupFillsBoxesAndSliders()
{
    f->start();
    // The same stored 70 is seen three ways: as the box text, as the settings' position and as the
    // engine's ringing volume.
    QCOMPARE(sounds().sound(Bell::Student).volume, QString("70"));
    QCOMPARE(sounds().volume(Bell::Student), 70);
    QCOMPARE(f->engine().bellVolume(Bell::Student), 70);
    QCOMPARE(f->engine().bellVolume(Bell::Teacher), 75);
    // An out-of-range stored volume is limited, shown limited and stored back.
    QCOMPARE(sounds().sound(Bell::Exit).volume, QString("100"));
    QCOMPARE(f->engine().bellVolume(Bell::Exit), 100);
    // Loading the limited value wrote 100 back over the stored 150.
    QCOMPARE(f->storedSetting("derscikisses"), QString("100"));
    QVERIFY(f->messages.errors.isEmpty());
}

void TestBellSounds::typedVolume_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");
    // Each row gives what is typed, then the expected box text, position, stored text and error
    // message; an empty error means none is expected.
    QTest::newRow("in range") << "40"
                              << "40" << 40 << "40"
                              << "";
    QTest::newRow("above 100") << "150"
                               << "100" << 100 << "100"
                               << "";
    QTest::newRow("below 0") << "-5"
                             << "0" << 0 << "0"
                             << "";
    QTest::newRow("emptied") << ""
                             << "0" << 0 << "0"
                             << "";
    // A lone minus sign stays in the box, but the position and the stored text keep the 70 set in
    // init, and one error is reported.
    QTest::newRow("minus alone") << "-"
                                 << "-" << 70 << "70"
                                 << "'-' is not a valid integer value";
}

void TestBellSounds::typedVolume()
{
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(int, volume);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    f->start();
    // Taken after start, so only writes caused by the typing below would change the count.
    const int writes = f->mixer.writes;
    sounds().typeVolume(Bell::Student, typed);
    QCOMPARE(sounds().sound(Bell::Student).volume, box);
    QCOMPARE(sounds().volume(Bell::Student), volume);
    QCOMPARE(f->engine().bellVolume(Bell::Student), volume);
    QCOMPARE(f->storedSetting("ogrgirses"), stored);
    QCOMPARE(f->messages.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(f->mixer.writes, writes); // typing never touches the master volume
}

void TestBellSounds::scrollBarMovedByUser()
{
    f->start();
    sounds().moveVolume(Bell::Teacher, 33);
    QCOMPARE(sounds().sound(Bell::Teacher).volume, QString("33"));
    QCOMPARE(f->engine().bellVolume(Bell::Teacher), 33);
    QCOMPARE(f->storedSetting("ogretgirses"), QString("33"));
}

void TestBellSounds::bellSliderMovedByUser()
{
    // Pending changes of the settings row go out with the volume.
    f->start();
    f->store().settingsRow().setValue("ogrgiris", "7");
    // Goes in through the engine rather than through the settings, to show that the change flows
    // back into the settings and the store.
    f->engine().applyBellVolume(Bell::Student, 55); // as the bell-test slider does
    QCOMPARE(sounds().volume(Bell::Student), 55);
    QCOMPARE(sounds().sound(Bell::Student).volume, QString("55"));
    QCOMPARE(f->storedSetting("ogrgirses"), QString("55"));
    // The pending "7" was written along with the volume, not dropped.
    QCOMPARE(f->storedSetting("ogrgiris"), QString("7"));
    // The left channel is scaled from 0..100 to 0..65535 with integer arithmetic: 55 * 65535 =
    // 3604425, and divided by 100 that gives 36044.
    QCOMPARE(f->mixer.left, 55u * 65535 / 100);
}

QTEST_GUILESS_MAIN(TestBellSounds)
#include "TestBellSounds.moc"
