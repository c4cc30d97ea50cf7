// The anthem, the moment of silence with the anthem, and the siren in the
// whole program on the fake bell player: layouts while running and after every kind of end,
// pause, resume and seek, the silence-to-anthem hand-over, files that cannot
// be played, and a bell that comes in the middle.

#include "CeremonyFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QDate Monday(2024, 9, 9);

QDateTime at(const QTime &time)
{
    return QDateTime(Monday, time, Qt::UTC);
}

const QString AnthemMessage = QStringLiteral("Lütfen dosya yolunu doğrulayınız\r"
                                             "Müzikler/Müzik Seçimi menüsünden Marşı seçiniz");
const QString SilenceMessage = QStringLiteral(
    "Lütfen Program kılasöründe muzikler/saygidurusu dosyasının olduğundan emin olunuz.");
const QString SirenMessage =
    QStringLiteral("Lütfen Program kılasöründe muzikler/siren dosyasının olduğundan emin olunuz.");

// A message box the user leaves open for a while: the clock goes on under
// it, as it does under a real modal box.
class SlowToAnswer : public FakeMessages
{
public:
    explicit SlowToAnswer(FakeClock &clock) : m_clock(clock) {}
    void notice(const QString &text) override
    {
        FakeMessages::notice(text);
        m_clock.advance(openForMs);
    }
    qint64 openForMs = 0;

private:
    FakeClock &m_clock;
};

} // namespace

class TestCeremonies : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startupLeavesTheBoxesIdle();
    void runningLayout_data();
    void runningLayout();
    void naturalEndReturnsToIdle_data();
    void naturalEndReturnsToIdle();
    void stopAndFinishDifferOnlyInThePauseButton_data();
    void stopAndFinishDifferOnlyInThePauseButton();
    void pauseThenResume();
    void seekWhilePausedPlays();
    void clickAtTheFarRightRestartsTheFile();
    void silenceThenAnthem();
    void wrongAnthemAfterTheSilence();
    void fileThatCannotPlay_data();
    void fileThatCannotPlay();
    void messageLeftOpenDoesNotHoldUpTheBells_data();
    void messageLeftOpenDoesNotHoldUpTheBells();
    void bellMinuteCutsTheCeremony();

private:
    void checkIdle();
    std::unique_ptr<CeremonyFixture> f;
    std::unique_ptr<SlowToAnswer> m_slowMessages; // outlives the shell that uses it
};

void TestCeremonies::init()
{
    // Monday 11:45: the next bell is the student bell of 12:28.
    f = std::make_unique<CeremonyFixture>(at(QTime(11, 45, 0, 300)));
    QVERIFY(f->databaseReady);
}

void TestCeremonies::cleanup()
{
    f.reset();
    m_slowMessages.reset();
}

// The idle layout: every start button shown and enabled, no stop button in
// its place, the beside stop buttons greyed, no ceremony (so no panel), the
// bell-test buttons and the menu bar free, and no poll left running.
void TestCeremonies::checkIdle()
{
    QCOMPARE(f->enabledPictureButtons(),
             (QStringList{"anthemStartButton", "anthemStopButton", "silenceStartButton",
                          "silenceStopButton", "sirenStartButton", "sirenStopButton"}));
    QCOMPARE(f->shownStartButtons(),
             QList<CeremonyKind>(CeremonyKinds.begin(), CeremonyKinds.end()));
    QCOMPARE(f->shownStopButtons(), QList<CeremonyKind>());
    for (const QString &button : BellTestButtons)
        QVERIFY2(f->enabled(button) == BellTestIdleEnabled.contains(button), qPrintable(button));
    QVERIFY(f->mainMenuEnabled());
    QVERIFY(!f->stillFollowing());
    QVERIFY(!f->ceremonies().running());
}

void TestCeremonies::startupLeavesTheBoxesIdle()
{
    f->build();
    // As laid out, before the load: both stop buttons of a box usable.
    QCOMPARE(f->ceremonies().buttons(), CeremonyButtons());
    QVERIFY(f->ceremonies().buttons().box(CeremonyKind::Anthem).stopShown);
    QVERIFY(f->ceremonies().buttons().box(CeremonyKind::Siren).sideStopEnabled);
    f->start();
    checkIdle();
    QVERIFY(f->ceremonies().isPauseEnabled());
    QCOMPARE(f->broadcast().mainVolume(), CeremonyFixture::MainVolume);
    QCOMPARE(f->ceremonies().volume(), CeremonyFixture::MainVolume);
    QVERIFY(f->bellPlayer.log.isEmpty());
}

void TestCeremonies::runningLayout_data()
{
    QTest::addColumn<CeremonyKind>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("status");

    QTest::newRow("anthem") << CeremonyKind::Anthem << "İstiklal Marşı.mp3"
                            << CeremonyFixture::AnthemMs << "İstiklal Marşı Çalıyor";
    QTest::newRow("silence") << CeremonyKind::SilenceThenAnthem << "saygidurusu.mp3"
                             << CeremonyFixture::SilenceMs << "Saygı Duruşu Çalıyor";
    QTest::newRow("siren") << CeremonyKind::Siren << "siren.mp3" << CeremonyFixture::SirenMs
                           << "Siren Çalıyor";
}

void TestCeremonies::runningLayout()
{
    QFETCH(CeremonyKind, kind);
    QFETCH(QString, file);
    QFETCH(qint64, length);
    QFETCH(QString, status);

    f->start();
    f->shell->breakMusic().playPlaylistNow(); // break music plays until the ceremony
    QVERIFY(f->musicPlayer.isPlaying());
    f->engine().startBell(BellEngine::Bell::Student); // a bell rings when the ceremony starts
    f->clock.advance(2000);

    QSignalSpy started(&f->ceremonies(), &Ceremonies::started);
    f->ceremonies().start(kind);
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.at(0).at(0).value<CeremonyKind>(), kind);

    // Of the nine picture buttons only this box's two stop buttons work.
    const QString box = CeremonyFixture::boxName(kind);
    QCOMPARE(f->enabledPictureButtons(), (QStringList{box + "StopButton", box + "SideStopButton"}));
    QList<CeremonyKind> others;
    for (CeremonyKind other : CeremonyKinds)
        if (other != kind)
            others << other;
    QCOMPARE(f->shownStartButtons(), others);
    QCOMPARE(f->shownStopButtons(), QList<CeremonyKind>{kind});
    QCOMPARE(f->ceremonies().running(), kind);
    QCOMPARE(f->ceremonies().status(), status);
    QCOMPARE(f->ceremonies().progressLength(), length);
    for (const QString &button : BellTestButtons)
        QVERIFY2(!f->enabled(button), qPrintable(button));
    QVERIFY(f->mainMenuDisabled());

    // Played on the bell player at the main-page volume; break music and the
    // bell's count are over.
    QCOMPARE(f->bellPlayer.openFile(), kind == CeremonyKind::Anthem ? f->anthem() : f->sound(file));
    QVERIFY(f->bellPlayer.isPlaying());
    QCOMPARE(f->mixer.left, levelOf(CeremonyFixture::MainVolume));
    QVERIFY(!f->musicPlayer.isPlaying());
    QVERIFY(!f->engine().isCounting(BellEngine::Bell::Student));
    QCOMPARE(f->ceremonies().phase(), kind == CeremonyKind::SilenceThenAnthem
                                          ? Ceremonies::Phase::Silence
                                          : Ceremonies::Phase::LastSound);
    QVERIFY(f->ceremonies().isProgressTickActive());

    // The progress poll follows the player.
    f->clock.advance(3000);
    QCOMPARE(f->ceremonies().progressPosition(), 3000);

    // The bell lost its count, and with it the end that frees the other
    // sliders: the ceremony's end frees them.
    QVERIFY(!f->enabled("teacherBellVolumeSlider"));
    f->ceremonies().finish();
    for (const char *slider : {"studentBellVolumeSlider", "teacherBellVolumeSlider",
                               "exitBellVolumeSlider", "breakMusicVolumeSlider"})
        QVERIFY2(f->enabled(QLatin1String(slider)), slider);
    QVERIFY(f->messages.notices.isEmpty());
    QVERIFY(f->messages.errors.isEmpty());
}

void TestCeremonies::naturalEndReturnsToIdle_data()
{
    QTest::addColumn<CeremonyKind>("kind");
    QTest::addColumn<qint64>("length");
    QTest::newRow("anthem") << CeremonyKind::Anthem << CeremonyFixture::AnthemMs;
    QTest::newRow("siren") << CeremonyKind::Siren << CeremonyFixture::SirenMs;
}

void TestCeremonies::naturalEndReturnsToIdle()
{
    QFETCH(CeremonyKind, kind);
    QFETCH(qint64, length);
    f->start();
    f->shell->breakMusic().playPlaylistNow();
    f->ceremonies().start(kind);
    f->clock.advance(length - 500);
    QVERIFY(f->ceremonies().running());
    QVERIFY(f->ceremonies().progressPosition() > 0);

    f->clock.advance(1000); // past the end, which the player says
    checkIdle();
    QCOMPARE(f->ceremonies().progressPosition(), 0);
    // Stopped, not closed: the file stays on the player until its next open.
    QCOMPARE(f->bellPlayer.calls().last(), "stop");
    QVERIFY(f->bellPlayer.isOpen());
    // Break music does not come back by itself.
    f->clock.advance(60000);
    QVERIFY(!f->musicPlayer.isPlaying());
}

void TestCeremonies::stopAndFinishDifferOnlyInThePauseButton_data()
{
    QTest::addColumn<CeremonyKind>("kind");
    QTest::addColumn<bool>("finish"); // "Bitir" rather than a stop button
    for (CeremonyKind kind : CeremonyKinds) {
        const QByteArray box = CeremonyFixture::boxName(kind).toLatin1();
        QTest::addRow("%s stop", box.constData()) << kind << false;
        QTest::addRow("%s Bitir", box.constData()) << kind << true;
    }
}

void TestCeremonies::stopAndFinishDifferOnlyInThePauseButton()
{
    QFETCH(CeremonyKind, kind);
    QFETCH(bool, finish);
    f->start();
    f->ceremonies().start(kind);
    f->clock.advance(4000);
    f->ceremonies().pauseCeremony();
    QVERIFY(!f->ceremonies().isPauseEnabled());

    if (finish)
        f->ceremonies().finish();
    else
        f->ceremonies().stop();
    checkIdle();
    QVERIFY(!f->bellPlayer.isOpen());
    QCOMPARE(f->bellPlayer.calls().mid(f->bellPlayer.calls().size() - 2),
             (QStringList{"stop", "close"}));
    QCOMPARE(f->ceremonies().isPauseEnabled(), finish);
    // The bar keeps its last position until the next ceremony.
    QCOMPARE(f->ceremonies().progressPosition(), 4000);

    // The next ceremony starts with the pause button as it was left.
    f->ceremonies().startSiren();
    QCOMPARE(f->ceremonies().isPauseEnabled(), finish);
}

void TestCeremonies::pauseThenResume()
{
    f->start();
    f->ceremonies().startAnthem();
    f->clock.advance(10000);
    f->ceremonies().pauseCeremony();
    QVERIFY(!f->bellPlayer.isPlaying());
    QVERIFY(!f->ceremonies().isPauseEnabled());
    // A paused anthem never reaches its end; the polls go on.
    f->clock.advance(CeremonyFixture::AnthemMs);
    QCOMPARE(f->bellPlayer.position(), qint64(10000));
    QVERIFY(f->ceremonies().running());
    QCOMPARE(f->ceremonies().phase(), Ceremonies::Phase::LastSound);
    // The disabled pause cannot be pressed again.
    f->ceremonies().pauseCeremony();
    QVERIFY(!f->bellPlayer.isPlaying());

    f->ceremonies().resumeCeremony();
    QVERIFY(f->bellPlayer.isPlaying());
    QVERIFY(f->ceremonies().isPauseEnabled());
    f->clock.advance(5000);
    QCOMPARE(f->bellPlayer.position(), qint64(15000));
    // "Devam Ettir" while playing changes nothing audible.
    f->ceremonies().resumeCeremony();
    f->clock.advance(1000);
    QCOMPARE(f->bellPlayer.position(), qint64(16000));

    f->clock.advance(CeremonyFixture::AnthemMs - 16000 + 1000);
    checkIdle();
}

void TestCeremonies::seekWhilePausedPlays()
{
    f->start();
    f->ceremonies().startAnthem();
    f->clock.advance(5000);
    f->ceremonies().pauseCeremony();
    f->ceremonies().seekCeremony(40000);
    QVERIFY(f->bellPlayer.isPlaying());
    QCOMPARE(f->bellPlayer.position(), qint64(40000));
    QVERIFY(f->ceremonies().isPauseEnabled());
    f->clock.advance(1000);
    QCOMPARE(f->ceremonies().progressPosition(), 41000);
}

void TestCeremonies::clickAtTheFarRightRestartsTheFile()
{
    f->start();
    f->ceremonies().startSiren();
    f->clock.advance(3000);
    f->ceremonies().seekCeremony(f->ceremonies().progressLength());
    // A seek to the very end, and the play that follows starts from the top,
    // so it is not taken for the siren's end.
    QCOMPARE(f->bellPlayer.calls().mid(f->bellPlayer.calls().size() - 2),
             (QStringList{"seek", "play"}));
    f->clock.advance(2000);
    QVERIFY(f->ceremonies().running());
    QCOMPARE(f->bellPlayer.position(), qint64(2000));
    f->clock.advance(CeremonyFixture::SirenMs);
    checkIdle();
}

void TestCeremonies::silenceThenAnthem()
{
    f->start();
    f->ceremonies().startSilence();
    QCOMPARE(f->ceremonies().progressLength(), CeremonyFixture::SilenceMs);
    // The anthem starts at the main volume of that moment.
    f->broadcast().setMainVolume(55);
    f->clock.advance(CeremonyFixture::SilenceMs - 500);
    QCOMPARE(f->ceremonies().status(), "Saygı Duruşu Çalıyor");
    QVERIFY(f->ceremonies().phase() != Ceremonies::Phase::LastSound);

    QSignalSpy status(&f->ceremonies(), &Ceremonies::statusChanged);
    f->clock.advance(1000);
    QCOMPARE(f->bellPlayer.openFile(), f->anthem());
    QVERIFY(f->bellPlayer.isPlaying());
    QCOMPARE(f->mixer.left, levelOf(55));
    QCOMPARE(f->ceremonies().status(), "İstiklal Marşı Çalıyor");
    QCOMPARE(status.size(), 1);
    QCOMPARE(f->ceremonies().progressLength(), CeremonyFixture::AnthemMs);
    // Everything else stays as the silence left it: its pause caption,
    // "Bitir" and picture are the silence's.
    QCOMPARE(f->ceremonies().running(), CeremonyKind::SilenceThenAnthem);
    QCOMPARE(f->enabledPictureButtons(),
             (QStringList{"silenceStopButton", "silenceSideStopButton"}));
    QVERIFY(f->mainMenuDisabled());
    QCOMPARE(f->ceremonies().phase(), Ceremonies::Phase::LastSound);
    QVERIFY(f->ceremonies().isProgressTickActive());

    f->clock.advance(CeremonyFixture::AnthemMs + 1000);
    checkIdle();
    QCOMPARE(EngineFixture::opens(f->bellPlayer),
             (QStringList{"saygidurusu.mp3", "İstiklal Marşı.mp3"}));
    QVERIFY(f->messages.notices.isEmpty());
}

void TestCeremonies::wrongAnthemAfterTheSilence()
{
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET istmars = '/yok/mars.mp3';"));
    f->start();
    f->ceremonies().startSilence();
    f->clock.advance(CeremonyFixture::SilenceMs + 1000);
    // Shown from the silence's poll: a box that does not wait for OK.
    QCOMPARE(f->messages.reports, QStringList{AnthemMessage});
    QVERIFY(f->messages.notices.isEmpty());
    checkIdle();
    QVERIFY(!f->bellPlayer.isOpen());
    f->clock.advance(30000);
    QCOMPARE(f->messages.reports.size(), 1); // once: no poll is left to repeat it
    QVERIFY(f->messages.notices.isEmpty());
}

void TestCeremonies::fileThatCannotPlay_data()
{
    QTest::addColumn<CeremonyKind>("kind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("missing"); // a shipped sound taken away
    QTest::addColumn<QString>("message");
    QTest::newRow("anthem not chosen")
        << CeremonyKind::Anthem << "UPDATE calmasuresi SET istmars = '';" << QString()
        << AnthemMessage;
    QTest::newRow("anthem moved away")
        << CeremonyKind::Anthem << "UPDATE calmasuresi SET istmars = '/yok/mars.mp3';" << QString()
        << AnthemMessage;
    QTest::newRow("silence missing")
        << CeremonyKind::SilenceThenAnthem << QString() << "saygidurusu.mp3" << SilenceMessage;
    QTest::newRow("siren missing")
        << CeremonyKind::Siren << QString() << "siren.mp3" << SirenMessage;
}

void TestCeremonies::fileThatCannotPlay()
{
    QFETCH(CeremonyKind, kind);
    QFETCH(QString, sql);
    QFETCH(QString, missing);
    QFETCH(QString, message);
    if (!sql.isEmpty())
        QVERIFY(f->folder.sql(sql));
    if (!missing.isEmpty())
        f->bellPlayer.removeFile(f->sound(missing));
    f->start();
    f->shell->breakMusic().playPlaylistNow();
    QVERIFY(f->musicPlayer.isPlaying());

    f->ceremonies().start(kind);
    QCOMPARE(f->messages.notices, QStringList{message});
    checkIdle();
    QVERIFY(!f->bellPlayer.isOpen());
    // Break music stays stopped.
    QVERIFY(!f->musicPlayer.isPlaying());
    f->clock.advance(10000);
    QCOMPARE(f->messages.notices.size(), 1);
    QVERIFY(f->messages.errors.isEmpty());
}

void TestCeremonies::messageLeftOpenDoesNotHoldUpTheBells_data()
{
    QTest::addColumn<bool>("afterSilence");
    QTest::newRow("anthem cannot start") << false;
    QTest::newRow("anthem cannot follow the silence") << true;
}

void TestCeremonies::messageLeftOpenDoesNotHoldUpTheBells()
{
    QFETCH(bool, afterSilence);
    m_slowMessages = std::make_unique<SlowToAnswer>(f->clock);
    SlowToAnswer &messages = *m_slowMessages;
    messages.openForMs = 90000; // over the 12:28 bell
    f->platform =
        std::make_unique<Platform>(Platform{f->folder.path(), f->clock, f->clock, messages,
                                            f->dialogs, f->bellPlayer, f->musicPlayer, f->mixer});
    f->shell = std::make_unique<Shell>(*f->platform);
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET istmars = '/yok/mars.mp3';"));
    f->start();

    // The box opens at 12:27:30 and is answered a minute and a half later.
    f->clock.advanceTo(at(QTime(12, afterSilence ? 26 : 27, afterSilence ? 29 : 30, 300)));
    f->ceremonies().start(afterSilence ? CeremonyKind::SilenceThenAnthem : CeremonyKind::Anthem);
    if (afterSilence)
        f->clock.advanceTo(at(QTime(12, 29, 10)));
    QCOMPARE(messages.notices + messages.reports, QStringList{AnthemMessage});
    // The student bell of 12:28 rang from its boundary, and its
    // announcement followed: the box held nothing up.
    QStringList rung;
    for (const auto &e : f->bellPlayer.log) {
        if (e.what == QLatin1String("open") && e.file.contains("anons1"))
            rung << e.when.time().toString("HH:mm:ss");
        if (e.what == QLatin1String("playAt") && e.file.contains("zil-ogrenci"))
            rung << e.target.time().toString("HH:mm:ss");
    }
    QCOMPARE(rung, (QStringList{"12:28:00", "12:28:10"}));
    QVERIFY(!f->stillFollowing());
    QVERIFY(!f->ceremonies().running());
}

void TestCeremonies::bellMinuteCutsTheCeremony()
{
    f->start();
    f->clock.advanceTo(at(QTime(12, 27, 30)));
    f->ceremonies().startAnthem();
    QSignalSpy ended(&f->ceremonies(), &Ceremonies::ended);
    f->clock.advanceTo(at(QTime(12, 28, 0, 500)));

    // The bell has the player, and the ceremony is over: its panel, polls
    // and locks are gone, while the bell-test panel shows the bell ringing.
    QCOMPARE(f->bellPlayer.openFile(), f->sound("zil-ogrenci.mp3"));
    QVERIFY(f->bellPlayer.isPlaying());
    QCOMPARE(ended.size(), 1);
    QVERIFY(!f->ceremonies().running());
    QVERIFY(!f->stillFollowing());
    const CeremonyButtons::Box &anthem = f->ceremonies().buttons().box(CeremonyKind::Anthem);
    QVERIFY(anthem.startShown);
    QVERIFY(anthem.startEnabled);
    QVERIFY(!anthem.stopShown);
    QVERIFY(!anthem.sideStopEnabled);
    QVERIFY(f->mainMenuEnabled());
    QVERIFY(f->enabled("studentBellStopButton"));
    QVERIFY(!f->enabled("studentBellPlayButton"));

    // The bell rings its time, its announcement follows, and the anthem does
    // not come back.
    f->clock.advanceTo(at(QTime(12, 29, 0)));
    QCOMPARE(EngineFixture::opens(f->bellPlayer),
             (QStringList{"İstiklal Marşı.mp3", "zil-ogrenci.mp3", "anons1.mp3"}));
    checkIdle();
}

QTEST_GUILESS_MAIN(TestCeremonies)
#include "TestCeremonies.moc"
