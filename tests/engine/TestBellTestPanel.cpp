// The bell-test panel on screen (offscreen): its widgets, their names and
// captions; clicking them drives the bells, and they show what the engine
// and the panel's rules say.

#include "EngineFixture.h"

#include "engine/BellTestPanel.h"
#include "music/BreakMusicBox.h"
#include "sounds/BellSounds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

using Bell = BellEngine::Bell;

const QDate Monday(2024, 9, 9);

} // namespace

class TestBellTestPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAndCaptions();
    void rowsWhereTheyWere_data();
    void rowsWhereTheyWere();
    void playAndStopButtonsDriveTheBell();
    void slidersAndSwitch();
    void volumeSetByTheProgramIsOnlyShown();
    void goToBreakMusicAsksForThePage();
    void ceremonyLocksTheButtons();
    void savedBellSoundShowsOnItsRow();

private:
    // Searches all of the host's descendants by object name, not just its direct children, and
    // warns when the name is missing; it returns null in that case, so callers wrap it in QVERIFY
    // before using the widget.
    template <typename T> T *find(const QString &name)
    {
        T *w = m_host->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    // A failed QVERIFY here returns from this helper only, so the calling test goes on running,
    // but it is already marked failed; the message names the widget and the state it should have
    // had.
    void checkEnabled(const QStringList &names, bool enabled);

    std::unique_ptr<EngineFixture> f;
    // The panel's parent, so resetting it deletes the panel too; m_panel is a raw pointer that is
    // valid only while the host lives.
    std::unique_ptr<QWidget> m_host;
    BellTestPanel *m_panel = nullptr;
};

void TestBellTestPanel::init()
{
    // Each test gets a new fixture whose clock stands on Monday at 12:00:00.300 UTC, so no bell
    // state carries from one test to the next.
    f = std::make_unique<EngineFixture>(QDateTime(Monday, QTime(12, 0, 0, 300), Qt::UTC));
    QVERIFY(f->databaseReady);
    f->build();
    m_host = std::make_unique<QWidget>();
    // The panel sits at (200, 126) inside a larger host; the geometry checks map into the panel's
    // own coordinates, so this offset never shows up in them.
    m_host->resize(650, 572);
    m_panel =
        new BellTestPanel(f->bellTest(), f->engine(), f->messages,
                          new BreakMusicBox(f->music(), f->schedule(), f->messages), m_host.get());
    m_panel->setObjectName(QStringLiteral("bellTestPanel"));
    m_panel->move(200, 126);
}

void TestBellTestPanel::cleanup()
{
    // The host, and with it the panel, goes before the fixture because the panel was given the
    // fixture's bell test, engine and messages.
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
    QCOMPARE(m_panel->objectName(), "bellTestPanel");
    // The panel's size is fixed at 424x382, and the last loop in this test checks that each
    // child's bottom-right corner falls inside that rectangle.
    QCOMPARE(m_panel->size(), QSize(424, 382));

    const QList<QPair<QString, QString>> labels{
        {"studentBellCaption", "Öğrenci Zili"}, {"teacherBellCaption", "Öğretmen Zili"},
        {"exitBellCaption", "Çıkış Zili"},      {"studentBellInfoLabel", "Süre"},
        {"teacherBellInfoLabel", "Süre"},       {"exitBellInfoLabel", "Süre"},
        {"studentBellVolumeCaption", "Ses"},    {"teacherBellVolumeCaption", "Ses"},
        {"exitBellVolumeCaption", "Ses"}};
    for (const auto &[name, text] : labels) {
        QVERIFY(find<QLabel>(name));
        QCOMPARE(find<QLabel>(name)->text(), text);
    }
    // Texts are compared exactly, so the two leading spaces on the student row's play caption are
    // part of what is expected.
    const QList<QPair<QString, QString>> buttons{
        {"studentBellPlayButton", "  Çal"},
        {"studentBellStopButton", "Durdur"},
        {"teacherBellPlayButton", "Çal"},
        {"teacherBellStopButton", "Durdur"},
        {"exitBellPlayButton", "Çal"},
        {"exitBellStopButton", "Durdur"},
        {"breakMusicStopButton", "Müziği Durdur"},
        {"goToBreakMusicButton", "Sayfaya Git"},
        {"musicInBreaksCheckBox", "Teneffüslerde müzik çalsın"}};
    for (const auto &[name, text] : buttons) {
        QVERIFY(find<QAbstractButton>(name));
        QCOMPARE(find<QAbstractButton>(name)->text(), text);
    }
    for (const char *name : {"breakMusicVolumeSlider", "studentBellVolumeSlider",
                             "teacherBellVolumeSlider", "exitBellVolumeSlider"}) {
        QSlider *slider = find<QSlider>(name);
        QVERIFY(slider);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->maximum(), 100);
    }
    // Before any bell rings, none of the three stop buttons can be pressed.
    checkEnabled({"studentBellStopButton", "teacherBellStopButton", "exitBellStopButton"}, false);
    // Every widget lies inside the panel.
    for (QWidget *w : m_panel->findChildren<QWidget *>())
        QVERIFY(m_panel->rect().contains(w->mapTo(m_panel, w->rect().bottomRight())));
}

void TestBellTestPanel::playAndStopButtonsDriveTheBell()
{
    f->start();
    m_host->show();
    // Mouse clicks only reach the widgets once the host window is shown and exposed, even on the
    // offscreen platform.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // The info line is the file's base name, five spaces, the length in seconds and "sn " with a
    // trailing space.
    QCOMPARE(find<QLabel>("studentBellInfoLabel")->text(), "zil-ogrenci.mp3     10 sn ");

    QTest::mouseClick(find<QAbstractButton>("teacherBellPlayButton"), Qt::LeftButton);
    // While one bell rings, only its own stop button and volume slider stay enabled; every other
    // play, stop and break-music control is locked.
    QCOMPARE(EngineFixture::opens(f->bellPlayer), QStringList{"zil-ogretmen.mp3"});
    checkEnabled({"teacherBellStopButton", "teacherBellVolumeSlider"}, true);
    checkEnabled({"studentBellPlayButton", "teacherBellPlayButton", "exitBellPlayButton",
                  "studentBellStopButton", "exitBellStopButton", "breakMusicStopButton",
                  "goToBreakMusicButton", "breakMusicVolumeSlider", "studentBellVolumeSlider",
                  "exitBellVolumeSlider"},
                 false);
    // A disabled button does nothing.
    QTest::mouseClick(find<QAbstractButton>("exitBellPlayButton"), Qt::LeftButton);
    QCOMPARE(EngineFixture::opens(f->bellPlayer).size(), 1);

    f->clock.advance(3000);
    QTest::mouseClick(find<QAbstractButton>("teacherBellStopButton"), Qt::LeftButton);
    // Stopping after 3 s still leaves the teacher bell's announcement prepared in the call list;
    // the stop and the close come after it.
    QCOMPARE(f->bellPlayer.calls(),
             (QStringList{"open:zil-ogretmen.mp3", "play", "prepare:anons2.mp3", "stop", "close"}));
    checkEnabled({"studentBellPlayButton", "teacherBellPlayButton", "exitBellPlayButton",
                  "breakMusicStopButton", "goToBreakMusicButton", "breakMusicVolumeSlider",
                  "studentBellVolumeSlider", "teacherBellVolumeSlider", "exitBellVolumeSlider"},
                 true);
    checkEnabled({"studentBellStopButton", "teacherBellStopButton", "exitBellStopButton"}, false);

    // A bell that ends by itself gives the controls back too.
    QTest::mouseClick(find<QAbstractButton>("studentBellPlayButton"), Qt::LeftButton);
    QVERIFY(!find<QWidget>("studentBellPlayButton")->isEnabled());
    // The student bell lasts 10 s, so advancing 10000 ms ends it on its own, gives the play button
    // back and opens its announcement.
    f->clock.advance(10000);
    QVERIFY(find<QWidget>("studentBellPlayButton")->isEnabled());
    QCOMPARE(EngineFixture::opens(f->bellPlayer).last(), "anons1.mp3");
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellTestPanel::slidersAndSwitch()
{
    f->start();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // The sliders start from the fixture's stored volumes: 60 for break music and 80 for the
    // student bell.
    QCOMPARE(find<QSlider>("breakMusicVolumeSlider")->value(), 60);
    QCOMPARE(find<QSlider>("studentBellVolumeSlider")->value(), 80);

    find<QSlider>("studentBellVolumeSlider")->setValue(33); // as a drag does
    QCOMPARE(f->engine().bellVolume(Bell::Student), 33);
    // A bell slider's move reaches the engine, the mixer's left level and the bell sounds; then
    // the music slider at 70 sets the mixer as well and is stored as the text "70".
    QCOMPARE(f->mixer.left, levelOf(33));
    QCOMPARE(f->shell->bellSounds().volume(Bell::Student), 33);

    find<QSlider>("breakMusicVolumeSlider")->setValue(70);
    QCOMPARE(f->mixer.left, levelOf(70));
    QCOMPARE(f->storedSetting("tmuzikses"), "70");

    QCheckBox *master = find<QCheckBox>("musicInBreaksCheckBox");
    QVERIFY(!master->isChecked());
    // The click lands 8 px from the left edge at mid-height; each click toggles the box and stores
    // "True" or "False" as text.
    QTest::mouseClick(master, Qt::LeftButton, {}, QPoint(8, master->height() / 2));
    QVERIFY(master->isChecked());
    QCOMPARE(f->storedSetting("muzikcalsin"), "True");
    QTest::mouseClick(master, Qt::LeftButton, {}, QPoint(8, master->height() / 2));
    QVERIFY(!master->isChecked());
    QCOMPARE(f->storedSetting("muzikcalsin"), "False");
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellTestPanel::rowsWhereTheyWere_data()
{
    // Where each row's play button and "Sayfaya Git" sit in the panel.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Rows are 88 px apart: the play buttons' tops are at 16, 104 (16 + 88) and 192 (104 + 88).
    QTest::newRow("student") << "studentBellPlayButton" << QRect(264, 16, 66, 30);
    QTest::newRow("teacher") << "teacherBellPlayButton" << QRect(264, 104, 66, 30);
    QTest::newRow("exit") << "exitBellPlayButton" << QRect(264, 192, 66, 30);
    QTest::newRow("exit slider") << "exitBellVolumeSlider" << QRect(56, 238, 352, 20);
    QTest::newRow("Sayfaya Git") << "goToBreakMusicButton" << QRect(214, 340, 186, 28);
}

void TestBellTestPanel::rowsWhereTheyWere()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QWidget *w = find<QWidget>(name);
    QVERIFY(w);
    // The widget's top-left is mapped into the panel's coordinates, so the expected rect holds
    // wherever the panel sits in its host.
    QCOMPARE(QRect(w->mapTo(m_panel, QPoint(0, 0)), w->size()), geometry);
}

void TestBellTestPanel::volumeSetByTheProgramIsOnlyShown()
{
    f->start();
    QSignalSpy chosen(&f->engine(), &BellEngine::bellVolumeChosen);
    const unsigned level = f->mixer.left;
    // A volume set by the program only moves the slider; it must not send bellVolumeChosen or
    // touch the mixer, otherwise it would echo back as a user's choice.
    f->engine().setBellVolume(Bell::Teacher, 44); // as the bell sound page does
    QCOMPARE(find<QSlider>("teacherBellVolumeSlider")->value(), 44);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(f->mixer.left, level);

    find<QSlider>("teacherBellVolumeSlider")->setValue(45);
    QCOMPARE(chosen.count(), 1);
    // The chosen volume is the signal's second argument; a slider move made after a program-set
    // value still sends it exactly once.
    QCOMPARE(chosen.first().value(1).toInt(), 45);
}

void TestBellTestPanel::goToBreakMusicAsksForThePage()
{
    f->start();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QSignalSpy wanted(m_panel, &BellTestPanel::goToBreakMusicRequested);
    auto *goToPage = find<QAbstractButton>("goToBreakMusicButton");
    QTest::mouseClick(goToPage, Qt::LeftButton);
    QCOMPARE(wanted.count(), 1);

    // Not while a bell rings.
    QTest::mouseClick(find<QAbstractButton>("exitBellPlayButton"), Qt::LeftButton);
    // Ringing the exit bell disables the page button, so the second click adds nothing and the
    // count stays at 1.
    QVERIFY(!goToPage->isEnabled());
    QTest::mouseClick(goToPage, Qt::LeftButton);
    QCOMPARE(wanted.count(), 1);
}

void TestBellTestPanel::ceremonyLocksTheButtons()
{
    f->start();
    const QStringList buttons{"studentBellPlayButton", "teacherBellPlayButton",
                              "exitBellPlayButton",    "studentBellStopButton",
                              "teacherBellStopButton", "exitBellStopButton",
                              "goToBreakMusicButton"};
    f->bellTest().lockForCeremony();
    // A ceremony locks all seven buttons; unlocking brings back only the play buttons and the page
    // button, since no bell is ringing to stop.
    checkEnabled(buttons, false);
    f->bellTest().unlockAfterCeremony();
    checkEnabled({"studentBellPlayButton", "teacherBellPlayButton", "exitBellPlayButton",
                  "goToBreakMusicButton"},
                 true);
    checkEnabled({"studentBellStopButton", "teacherBellStopButton", "exitBellStopButton"}, false);
}

void TestBellTestPanel::savedBellSoundShowsOnItsRow()
{
    f->start();
    Settings settings = f->store().settings();
    settings.bell(Bell::Exit) = {QStringLiteral("/okul/sesler/Çıkış 2.mp3"), QStringLiteral("12"),
                                 QStringLiteral("90")};
    f->store().save(settings);
    // Saving the settings alone leaves the row as it was; the row changes only once showInfoLine
    // is called for that bell.
    QCOMPARE(find<QLabel>("exitBellInfoLabel")->text(), "zil-cikis.mp3     15 sn ");
    f->bellTest().showInfoLine(Bell::Exit); // the bell sound page says it saved
    // The row shows the saved path's base name and its seconds (12); the third value, 90, does not
    // appear in the label, and the student row keeps its own text.
    QCOMPARE(find<QLabel>("exitBellInfoLabel")->text(), "Çıkış 2.mp3     12 sn ");
    QCOMPARE(find<QLabel>("studentBellInfoLabel")->text(), "zil-ogrenci.mp3     10 sn ");
}

// QTEST_MAIN rather than the GUI-less main used by the other tests, because these tests build real
// widgets and need an application object for them.
QTEST_MAIN(TestBellTestPanel)
#include "TestBellTestPanel.moc"
