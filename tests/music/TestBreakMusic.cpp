// The break-music playlist and its player: reading the playlist file, the
// start-up load, playing with its fall-backs, the playlist tick with its
// progress and wrap, stopping and resuming, entries that cannot be played,
// and a sound output that goes away.

#include "EngineFixture.h"
#include "MusicLog.h"

#include "ceremony/BroadcastStop.h"
#include "ceremony/Ceremonies.h"
#include "core/Errors.h"
#include "core/Guard.h"

#include <QTest>

namespace {

// A fixed day: every time the tests set or compare is built on it, so expectations do not depend
// on the date the suite runs.
const QDate Monday(2024, 9, 9);

// Combines the fixed day with a time in UTC; init starts each fixture's clock at 12:00:00.300 on
// it.
QDateTime at(const QTime &time)
{
    return QDateTime(Monday, time, Qt::UTC);
}

// The message the fake player reports through failLate; the skip lines of the log end with it
// verbatim.
const QString DecoderError = QStringLiteral("Bu dosyayı okuyabilen bir çözücü yok");
// The message handed to loseOutput; it appears verbatim in the "output lost" and "not resumed" log
// lines.
const QString OutputGone = QStringLiteral("Ses sunucusuyla bağlantı kesildi");

} // namespace

// Each slot runs against its own EngineFixture: init builds it and cleanup drops it, so settings,
// the log, the mixer and both players start afresh for every test and every data row.
class TestBreakMusic : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void parsePlaylist_data();
    void parsePlaylist();
    void startupLoad_data();
    void startupLoad();
    void missingPlaylistFileIsReportedOnce();
    void playSelected_data();
    void playSelected();
    void playlistWrapsAndHighlightFollows();
    void progress();
    void tickWithNothingToMeasure_data();
    void tickWithNothingToMeasure();
    void resume_data();
    void resume();
    void resumeWithMarssesNotANumberFails();
    void stopRemembersOnlyWhatPlayed();
    void stopWhenTheSettingsWriteFails_data();
    void stopWhenTheSettingsWriteFails();
    void replacePlaylist();
    void viewClicks();
    void skipsWhatItCannotPlay_data();
    void skipsWhatItCannotPlay();
    void lateFileFailureInEveryState_data();
    void lateFileFailureInEveryState();
    void outputLostAndRegained_data();
    void outputLostAndRegained();
    void outputThatDoesNotComeBack_data();
    void outputThatDoesNotComeBack();
    void breakStartLoggedWhenHeard_data();
    void breakStartLoggedWhenHeard();
    void runStartAndEndLogged_data();
    void runStartAndEndLogged();

private:
    // Starts the program with the given playlist (names in muzikler/, each
    // registered with the music player unless unplayable).
    void startWith(const QStringList &names, const QSet<QString> &unplayable = {},
                   qint64 lengthMs = 60000);
    QString progressText() { return f->music().progressText(); }
    // The bare file name of what the fake music player has open, matched against playlist names;
    // it is empty when nothing is open.
    QString openName() const { return QFileInfo(f->musicPlayer.openFile()).fileName(); }
    // Owned by the test object and replaced for each test; all helpers reach the program through
    // it.
    std::unique_ptr<EngineFixture> f;
};

void TestBreakMusic::init()
{
    // If the database is not ready, each later step would fail for an unrelated reason, so the
    // test stops here.
    f = std::make_unique<EngineFixture>(at(QTime(12, 0, 0, 300)));
    QVERIFY(f->databaseReady);
}

void TestBreakMusic::cleanup()
{
    // Drops the fixture as soon as the test ends, rather than when the next init replaces it.
    f.reset();
}

void TestBreakMusic::startWith(const QStringList &names, const QSet<QString> &unplayable,
                               qint64 lengthMs)
{
    // Paths line up with names one to one; an empty name becomes an empty entry, which is written
    // as a blank line of the playlist.
    QStringList paths;
    for (const QString &name : names) {
        paths << (name.isEmpty() ? QString() : f->sound(name));
        // Only registered files can be opened by the fake player; unplayable and blank entries
        // stay in the playlist but fail when opened.
        if (!name.isEmpty() && !unplayable.contains(name))
            f->musicPlayer.addFile(f->sound(name), lengthMs);
    }
    // The file and the registrations must exist before start(), because start runs the start-up
    // load that reads the playlist.
    f->writePlaylist(paths);
    f->start();
}

// Line-ending rules: CR LF, LF and CR each end a line; a final terminator adds no entry, but an LF
// followed by a CR is two line ends. Text stops at a NUL, a UTF-8 byte-order mark is dropped, and
// the rest is read as UTF-8.
void TestBreakMusic::parsePlaylist_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("CR LF") << QByteArray("/a.mp3\r\n/b.mp3\r\n") << QStringList{"/a.mp3", "/b.mp3"};
    QTest::newRow("LF") << QByteArray("/a.mp3\n/b.mp3\n") << QStringList{"/a.mp3", "/b.mp3"};
    QTest::newRow("CR") << QByteArray("/a.mp3\r/b.mp3\r") << QStringList{"/a.mp3", "/b.mp3"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("empty line is an empty entry")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    // "a\n\rb": the LF ends "a", the CR ends an empty line, and "b" is the unterminated last line,
    // giving three entries.
    QTest::newRow("LF CR ends two lines") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("last line unterminated") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    // The explicit size 10 keeps the bytes after the NUL in the array; built from the C string
    // alone, the array would already end at the NUL and the row would test nothing.
    QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // A lone line end gives one empty entry, unlike the empty file, which gives none.
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("Turkish letters") << QString("/müzik/Çocuk şarkısı.mp3\r\n").toUtf8()
                                     << QStringList{"/müzik/Çocuk şarkısı.mp3"};
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF/a.mp3\r\n") << QStringList{"/a.mp3"};
}

void TestBreakMusic::parsePlaylist()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    // Parsing is static and needs no fixture state.
    QCOMPARE(BreakMusic::parsePlaylist(bytes), entries);
}

// The stored marsses becomes the current index only when it is inside the playlist: with three
// entries, "3" gives -1, the same as "-1".
void TestBreakMusic::startupLoad_data()
{
    QTest::addColumn<QString>("marsses");
    QTest::addColumn<int>("current");
    QTest::newRow("first") << "0" << 0;
    QTest::newRow("last") << "2" << 2;
    QTest::newRow("none") << "-1" << -1;
    QTest::newRow("past the end") << "3" << -1;
}

void TestBreakMusic::startupLoad()
{
    QFETCH(QString, marsses);
    QFETCH(int, current);
    // marsses is written before start so that the start-up load reads it; the value goes in as
    // quoted text.
    QVERIFY(f->folder.sql(QStringLiteral("UPDATE calmasuresi SET marsses = '%1';").arg(marsses)));
    // The blank middle entry stays in both the playlist and the view as an empty string, keeping
    // later indices in place.
    startWith({"a.mp3", "", "c.mp3"});
    QCOMPARE(f->music().playlist(), (QStringList{f->sound("a.mp3"), "", f->sound("c.mp3")}));
    QCOMPARE(f->music().viewItems(), (QStringList{"a.mp3", "", "c.mp3"}));
    QCOMPARE(f->music().currentIndex(), current);
    QCOMPARE(f->music().viewHighlight(), current);
    // The idle progress text; it is shown until something plays and again after a stop.
    QCOMPARE(f->music().progressText(), "Velorin");
    // The load only selects an entry: nothing is opened and the tick stays off.
    QVERIFY(f->musicPlayer.log.isEmpty());
    QVERIFY(!f->music().isTickActive());
    QCOMPARE(f->messages.errors, QStringList());
}

// Without the playlist file the start reports exactly one error naming it, and the start-up steps
// after the load still run, as the bell, volume and schedule checks show.
void TestBreakMusic::missingPlaylistFileIsReportedOnce()
{
    QVERIFY(QFile::remove(f->folder.file("muzikler/teneffus.txt")));
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ten2 = 'True';"));
    f->start();
    QCOMPARE(f->messages.errors.size(), 1);
    QVERIFY(f->messages.errors.first().contains("teneffus.txt"));
    QVERIFY(f->music().playlist().isEmpty());
    QCOMPARE(f->music().currentIndex(), -1);
    // The steps after it still ran.
    QCOMPARE(f->bellTest().state().row(BellEngine::Bell::Exit).infoLine,
             "zil-cikis.mp3     15 sn ");
    QCOMPARE(f->music().breakVolume(), 60);
    QVERIFY(f->schedule().musicAfter(2));
    // An empty playlist: "Şimdi Çal" only sets the volume.
    f->music().setPageVolume(45);
    // With nothing to play, the only effect is the page volume on the mixer.
    f->music().playPlaylistNow();
    QCOMPARE(f->mixer.left, levelOf(45));
    QVERIFY(f->musicPlayer.log.isEmpty());
    QVERIFY(!f->music().isTickActive());
}

// Fallback order for a play: the current entry if it plays, else the first, else the next after
// the first that plays. Worked: a and b unplayable and current 1, so b fails, a fails and c opens.
void TestBreakMusic::playSelected_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("unplayable");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("doubleClick"); // else "Şimdi Çal"

    const QStringList abc{"a.mp3", "b.mp3", "c.mp3"};
    QTest::newRow("current entry")
        << abc << QStringList{} << 1 << QStringList{"b.mp3"} << true << false;
    QTest::newRow("no current entry plays the first")
        << abc << QStringList{} << -1 << QStringList{"a.mp3"} << true << false;
    QTest::newRow("unplayable current falls back to the first")
        << abc << QStringList{"c.mp3"} << 2 << QStringList{"a.mp3"} << true << false;
    QTest::newRow("unplayable middle falls back to the first, not the next")
        << abc << QStringList{"b.mp3"} << 1 << QStringList{"a.mp3"} << true << false;
    QTest::newRow("double click on what cannot play: the first")
        << abc << QStringList{"b.mp3"} << 1 << QStringList{"a.mp3"} << true << true;
    QTest::newRow("blank entry falls back to the first")
        << QStringList{"a.mp3", "", "c.mp3"} << QStringList{} << 1 << QStringList{"a.mp3"} << true
        << false;
    QTest::newRow("first unplayable too: the next that plays")
        << abc << QStringList{"a.mp3", "b.mp3"} << 1 << QStringList{"c.mp3"} << true << false;
    // opens lists only successful opens, so a row where every open fails expects an empty list.
    QTest::newRow("none plays: nothing") << abc << abc << 1 << QStringList{} << false << false;
}

void TestBreakMusic::playSelected()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, unplayable);
    QFETCH(int, current);
    QFETCH(QStringList, opened);
    QFETCH(bool, playing);
    QFETCH(bool, doubleClick);
    startWith(names, QSet<QString>(unplayable.begin(), unplayable.end()));
    f->music().setCurrentIndex(current);
    // Recorded before playing, because neither way of playing moves the view's highlight.
    const int highlight = f->music().viewHighlight();
    // The page volume is set before the play call, so the final mixer level shows which volume was
    // written last.
    f->music().setPageVolume(45);
    if (doubleClick)
        f->music().playDoubleClickedTrack();
    else
        f->music().playPlaylistNow();

    QCOMPARE(EngineFixture::opens(f->musicPlayer), opened);
    QCOMPARE(f->musicPlayer.isPlaying(), playing);
    QCOMPARE(f->music().isTickActive(), playing);
    // "Şimdi Çal": the page volume first, then the break volume for the
    // track that starts; a double click sets the page volume last.
    QCOMPARE(f->mixer.left, levelOf(playing && !doubleClick ? 60 : 45));
    QCOMPARE(f->music().viewHighlight(), highlight); // the view is left as it was
    QCOMPARE(f->messages.errors, QStringList());
}

// Three 30 s entries starting at c (index 2): c ends at 30 s and a opens; after 60 s more, b and
// then c have opened, and the highlight follows the current entry each time.
void TestBreakMusic::playlistWrapsAndHighlightFollows()
{
    startWith({"a.mp3", "b.mp3", "c.mp3"}, {}, 30000);
    f->music().setCurrentIndex(2);
    const QDateTime t0 = f->clock.now();
    f->music().playPlaylistNow();
    f->clock.advance(30000);
    QCOMPARE(EngineFixture::opens(f->musicPlayer), (QStringList{"c.mp3", "a.mp3"}));
    // The next file opens at exactly t0 + 30 s, on the tick that reaches the end of the track
    // rather than a tick later.
    QCOMPARE(f->musicPlayer.log.last().when, t0.addMSecs(30000));
    QCOMPARE(f->music().currentIndex(), 0);
    QCOMPARE(f->music().viewHighlight(), 0);
    f->clock.advance(60000);
    QCOMPARE(EngineFixture::opens(f->musicPlayer),
             (QStringList{"c.mp3", "a.mp3", "b.mp3", "c.mp3"}));
    QCOMPARE(f->music().viewHighlight(), 2);
    QVERIFY(f->music().isTickActive());
}

// A length of 10001 ms makes the percentage truncate: at 4000 ms, 4000*100/10001 = 39.99 shows 39,
// and at 10000 ms, 99.99 shows 99 while a is still open.
void TestBreakMusic::progress()
{
    startWith({"a.mp3", "b.mp3"}, {}, 10001);
    f->music().playPlaylistNow();
    f->clock.advance(4000);
    QCOMPARE(f->music().progressLength(), 10001);
    QCOMPARE(f->music().progressPosition(), 4000);
    // The format keeps a leading space before the percent sign.
    QCOMPARE(f->music().progressText(), " % 39");
    f->clock.advance(6000); // one millisecond short of the end
    QCOMPARE(f->music().progressText(), " % 99");
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"a.mp3"});
    f->clock.advance(1000);
    // At 11000 ms the tick has passed a's 10001 ms length, so b opens and its position starts at
    // 0.
    QCOMPARE(EngineFixture::opens(f->musicPlayer), (QStringList{"a.mp3", "b.mp3"}));
    QCOMPARE(f->music().progressPosition(), 0);

    // "Durdur" on the page: stopped, the current entry remembered, the display cleared.
    f->clock.advance(2500);
    f->music().stopPlaylist();
    QVERIFY(!f->musicPlayer.isPlaying());
    QVERIFY(!f->music().isTickActive());
    // Stopping 2500 ms into b stores b's index, 1, as marsses.
    QCOMPARE(f->storedSetting("marsses"), "1");
    QCOMPARE(f->music().progressText(), "Velorin");
    QCOMPARE(f->music().progressPosition(), 0);
    // "Şimdi Çal" restarts that entry from its beginning.
    f->music().playPlaylistNow();
    QCOMPARE(EngineFixture::opens(f->musicPlayer).last(), "b.mp3");
    // The restart opens b again at position 0 rather than at the 2500 ms where it stopped.
    QCOMPARE(f->musicPlayer.position(), 0);
}

// When the tick has nothing to measure: with no open file it plays the highlighted row, or the
// first if none is highlighted; with an open file of zero length it moves to the next entry,
// wrapping after the last.
void TestBreakMusic::tickWithNothingToMeasure_data()
{
    QTest::addColumn<QList<qint64>>("lengths"); // of a.mp3, b.mp3, c.mp3
    QTest::addColumn<int>("highlight");         // the row highlighted before the tick
    QTest::addColumn<bool>("closed");           // the file was closed under the tick
    QTest::addColumn<QString>("plays");
    QTest::addColumn<int>("current");

    const QList<qint64> normal{60000, 60000, 60000};
    QTest::newRow("nothing open: the highlighted row") << normal << 2 << true << "c.mp3" << 2;
    QTest::newRow("nothing open, nothing highlighted: the first")
        << normal << -1 << true << "a.mp3" << 0;
    QTest::newRow("no length: the next entry")
        << QList<qint64>{0, 60000, 60000} << 0 << false << "b.mp3" << 1;
    // c (index 2) has length 0, so the next entry wraps to index 0, a.
    QTest::newRow("no length, last entry: wraps to the first")
        << QList<qint64>{60000, 60000, 0} << 2 << false << "a.mp3" << 0;
}

void TestBreakMusic::tickWithNothingToMeasure()
{
    QFETCH(QList<qint64>, lengths);
    QFETCH(int, highlight);
    QFETCH(bool, closed);
    QFETCH(QString, plays);
    QFETCH(int, current);
    const QStringList names{"a.mp3", "b.mp3", "c.mp3"};
    for (int i = 0; i < names.size(); ++i)
        f->musicPlayer.addFile(f->sound(names[i]), lengths[i]);
    // Every name is marked unplayable so that startWith does not register the files a second time
    // with the default 60000 ms; the registrations above, with this row's lengths, are the ones
    // used.
    startWith(names, QSet<QString>(names.begin(), names.end())); // registered above
    // Rows where the file is closed start from a, so the tick's choice can only come from the
    // highlight; the other rows start on the zero-length entry itself.
    f->music().setCurrentIndex(closed ? 0 : highlight);
    f->music().playPlaylistNow();
    QVERIFY(f->musicPlayer.isOpen());
    // The highlight is set after the play, so the tick sees a highlight that can differ from the
    // current index.
    f->music().setViewHighlight(highlight);
    if (closed)
        f->musicPlayer.close();

    f->clock.advance(1000); // one tick
    QCOMPARE(QFileInfo(f->musicPlayer.openFile()).fileName(), plays);
    QVERIFY(f->musicPlayer.isPlaying());
    QCOMPARE(f->music().currentIndex(), current);
    // The fall-back to the first entry leaves an empty highlight empty.
    QCOMPARE(f->music().viewHighlight(), highlight < 0 ? -1 : current);
    QVERIFY(f->music().isTickActive());
    // The entry the tick chose is also stored as marsses.
    QCOMPARE(f->storedSetting("marsses"), QString::number(current));
    QCOMPARE(f->messages.errors, QStringList());
}

// Resume searches forward from the stored marsses, wrapping, for an entry that plays; -1 or an
// index past the end starts the search at 0. Worked: marsses 2 with t2 and t3 unplayable gives t4.
void TestBreakMusic::resume_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("marsses");
    QTest::addColumn<QStringList>("unplayable");
    QTest::addColumn<QString>("plays"); // "" for nothing

    QTest::newRow("0 resumes the first entry") << 5 << "0" << QStringList{} << "t0.mp3";
    QTest::newRow("2 resumes the third") << 5 << "2" << QStringList{} << "t2.mp3";
    QTest::newRow("none remembered: the first") << 5 << "-1" << QStringList{} << "t0.mp3";
    QTest::newRow("past the end: the first") << 5 << "95" << QStringList{} << "t0.mp3";
    QTest::newRow("unplayable gives way to the next")
        << 5 << "2" << QStringList{"t2.mp3", "t3.mp3"} << "t4.mp3";
    // The search starts at t4, which fails, and wraps to t0.
    QTest::newRow("the search wraps") << 5 << "4" << QStringList{"t4.mp3"} << "t0.mp3";
    QTest::newRow("wholly unplayable: nothing")
        << 3 << "1" << QStringList{"t0.mp3", "t1.mp3", "t2.mp3"} << "";
    QTest::newRow("empty playlist: nothing") << 0 << "0" << QStringList{} << "";
}

void TestBreakMusic::resume()
{
    QFETCH(int, count);
    QFETCH(QString, marsses);
    QFETCH(QStringList, unplayable);
    QFETCH(QString, plays);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("t%1.mp3").arg(i);
    QVERIFY(f->folder.sql(QStringLiteral("UPDATE calmasuresi SET marsses = '%1';").arg(marsses)));
    startWith(names, QSet<QString>(unplayable.begin(), unplayable.end()));
    // Resume, like playing from the page, leaves the highlight where it was.
    const int highlight = f->music().viewHighlight();

    f->music().resumeBreakMusic();
    QCOMPARE(f->musicPlayer.isPlaying(), !plays.isEmpty());
    QCOMPARE(f->music().isTickActive(), !plays.isEmpty());
    if (!plays.isEmpty()) {
        QCOMPARE(QFileInfo(f->musicPlayer.openFile()).fileName(), plays);
        QCOMPARE(f->music().currentIndex(), names.indexOf(plays));
        QCOMPARE(f->mixer.left, levelOf(60)); // the break volume
    }
    QCOMPARE(f->music().viewHighlight(), highlight);
    QCOMPARE(f->messages.errors, QStringList());
}

// A marsses that is not a number is reported once by the start-up load, but resume throws
// ConversionError instead of reporting it, and nothing is opened.
void TestBreakMusic::resumeWithMarssesNotANumberFails()
{
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET marsses = 'x';"));
    startWith({"a.mp3"});
    QCOMPARE(f->messages.errors, QStringList{"'x' is not a valid integer value"}); // the load
    QVERIFY_THROWS_EXCEPTION(ConversionError, f->music().resumeBreakMusic());
    QVERIFY(f->musicPlayer.log.isEmpty());
}

void TestBreakMusic::stopRemembersOnlyWhatPlayed()
{
    // marsses starts at 1, so any later write shows up as a changed value.
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET marsses = '1';"));
    startWith({"a.mp3", "b.mp3", "c.mp3"});
    // Never played since start: a bell's stop leaves marsses alone.
    f->engine().startBell(BellEngine::Bell::Student);
    QCOMPARE(f->storedSetting("marsses"), "1");

    f->clock.advance(20000);
    f->music().setCurrentIndex(2);
    f->music().playPlaylistNow();
    f->clock.advance(5000);
    // Five seconds into c (index 2), the bell stops the music and stores 2.
    f->engine().startBell(BellEngine::Bell::Teacher); // a bell stops the music
    QVERIFY(!f->musicPlayer.isPlaying());
    QVERIFY(!f->music().isTickActive());
    QCOMPARE(f->storedSetting("marsses"), "2");
    // The file stays open, so stopping again works and remembers again.
    f->clock.advance(20000);
    // A stop stores whatever the current index is at that moment, here 0, not the entry that was
    // opened.
    f->music().setCurrentIndex(0);
    f->music().stopBreakMusic(BreakMusic::StopBy::Hand);
    QCOMPARE(f->storedSetting("marsses"), "0");
}

// The marsses write fails in each of the three ways a stop can arrive; the music must still stop
// and stay stopped.
void TestBreakMusic::stopWhenTheSettingsWriteFails_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Müziği Durdur") << "by hand";
    QTest::newRow("a bell") << "bell";
    QTest::newRow("directly") << "";
}

void TestBreakMusic::stopWhenTheSettingsWriteFails()
{
    QFETCH(QString, how);
    startWith({"a.mp3", "b.mp3"});
    f->music().setCurrentIndex(0);
    f->music().playPlaylistNow();
    f->clock.advance(3000);
    // The play has already stored 0 as marsses.
    QCOMPARE(f->storedSetting("marsses"), "0");
    // The entry to remember changes, and the file can no longer be written.
    f->music().setCurrentIndex(1);
    // Renaming calmasuresi away makes the marsses write that the stop performs fail.
    QVERIFY(f->folder.sql("ALTER TABLE calmasuresi RENAME TO calmasuresi_gone;"));

    if (how.isEmpty())
        f->music().stopBreakMusic(BreakMusic::StopBy::Hand);
    else if (how == QLatin1String("by hand"))
        f->music().stopBreakMusicByHand();
    else // as the panel's button does
        runReported(f->messages, [this] { f->engine().startBell(BellEngine::Bell::Student); });
    // Checked again after 5 s: no tick reopens anything, and only a.mp3 was ever opened.
    QVERIFY(!f->musicPlayer.isPlaying());
    QVERIFY(!f->music().isTickActive());
    f->clock.advance(5000);
    QVERIFY(!f->musicPlayer.isPlaying());
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"a.mp3"});
    if (how == QLatin1String("bell")) // the bell rings all the same
        QCOMPARE(EngineFixture::opens(f->bellPlayer), QStringList{"zil-ogrenci.mp3"});
}

// Two 30 s entries, with the playlist replaced 10 s into a.
void TestBreakMusic::replacePlaylist()
{
    startWith({"a.mp3", "b.mp3"}, {}, 30000);
    f->music().playPlaylistNow();
    f->clock.advance(10000);

    const QString x = f->folder.file("yeni/Çan sesi.mp3");
    const QString y = f->folder.file("yeni/y.mp3");
    // Only x is registered; y never has to open within the test.
    f->musicPlayer.addFile(x, 30000);
    f->music().replacePlaylist({x, y});
    QFile file(f->music().playlistPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each path is written in UTF-8 followed by CR LF, including the last one.
    QCOMPARE(file.readAll(), (x + "\r\n" + y + "\r\n").toUtf8());
    QCOMPARE(f->music().playlist(), (QStringList{x, y}));
    QCOMPARE(f->music().viewItems(), (QStringList{"Çan sesi.mp3", "y.mp3"}));
    // The new playlist has no current entry and no highlight until it plays.
    QCOMPARE(f->music().currentIndex(), -1);
    QCOMPARE(f->music().viewHighlight(), -1);

    // The track plays on; then the new playlist starts at its first entry.
    QVERIFY(f->musicPlayer.isPlaying());
    // a ends at 30 s in all (10 + 20), and the new playlist starts at its first entry, x.
    f->clock.advance(20000);
    QCOMPARE(EngineFixture::opens(f->musicPlayer), (QStringList{"a.mp3", "Çan sesi.mp3"}));
    QCOMPARE(f->music().viewHighlight(), 0);
}

void TestBreakMusic::viewClicks()
{
    startWith({"a.mp3", "b.mp3", "c.mp3"});
    // Selecting a row sets the current index only; nothing is opened.
    f->music().selectRow(1);
    QCOMPARE(f->music().currentIndex(), 1);
    QVERIFY(f->musicPlayer.log.isEmpty());

    f->music().setPageVolume(45);
    f->music().playDoubleClickedTrack();
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"b.mp3"});
    QCOMPARE(f->mixer.left, levelOf(45)); // the page volume comes last
}

// Each track lasts 30 s and the break runs 65 s, so a full run opens three tracks at 0, 30 and 60
// s. An entry that failed once is skipped afterwards without a new open. Worked, "two in a row": a
// plays at 0 s, b cannot open, c opens and fails, a opens again at 30 s and at 60 s, giving a, c,
// a, a.
void TestBreakMusic::skipsWhatItCannotPlay_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("notOpening");  // open() throws
    QTest::addColumn<QStringList>("failingLate"); // opens; the decoder fails just after
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QStringList>("opened"); // in 65 s of break, 30 s a track
    QTest::addColumn<QStringList>("skipped");

    const QStringList abc{"a.mp3", "b.mp3", "c.mp3"};
    const QStringList none;
    QTest::newRow("first cannot open")
        << abc << QStringList{"a.mp3"} << none << 0 << QStringList{"b.mp3", "c.mp3", "b.mp3"}
        << QStringList{"a.mp3"};
    QTest::newRow("first fails late")
        << abc << none << QStringList{"a.mp3"} << 0
        << QStringList{"a.mp3", "b.mp3", "c.mp3", "b.mp3"} << QStringList{"a.mp3"};
    QTest::newRow("middle cannot open")
        << abc << QStringList{"b.mp3"} << none << 0 << QStringList{"a.mp3", "c.mp3", "a.mp3"}
        << QStringList{"b.mp3"};
    QTest::newRow("middle fails late")
        << abc << none << QStringList{"b.mp3"} << 0
        << QStringList{"a.mp3", "b.mp3", "c.mp3", "a.mp3"} << QStringList{"b.mp3"};
    QTest::newRow("blank line in the middle")
        << QStringList{"a.mp3", "", "c.mp3"} << none << none << 0
        << QStringList{"a.mp3", "c.mp3", "a.mp3"} << QStringList{""};
    // A break goes on from an entry that cannot play, whichever it is.
    QTest::newRow("remembered middle cannot open: the next")
        << abc << QStringList{"b.mp3"} << none << 1 << QStringList{"c.mp3", "a.mp3", "c.mp3"}
        << QStringList{"b.mp3"};
    QTest::newRow("remembered last fails late: the search wraps")
        << abc << none << QStringList{"c.mp3"} << 2
        << QStringList{"c.mp3", "a.mp3", "b.mp3", "a.mp3"} << QStringList{"c.mp3"};
    QTest::newRow("two in a row, both ways")
        << abc << QStringList{"b.mp3"} << QStringList{"c.mp3"} << 0
        << QStringList{"a.mp3", "c.mp3", "a.mp3", "a.mp3"} << QStringList{"b.mp3", "c.mp3"};
    QTest::newRow("alone, cannot open") << QStringList{"x.mp3"} << QStringList{"x.mp3"} << none << 0
                                        << none << QStringList{"x.mp3"};
    QTest::newRow("alone, fails late") << QStringList{"x.mp3"} << none << QStringList{"x.mp3"} << 0
                                       << QStringList{"x.mp3"} << QStringList{"x.mp3"};
    // The search starts from the stored 1, so the skips are logged in the order b, c, a.
    QTest::newRow("none opens") << abc << abc << none << 1 << none
                                << QStringList{"b.mp3", "c.mp3", "a.mp3"};
    // Each entry opens once, fails, and is not tried again, so the run falls silent.
    QTest::newRow("all fail late") << abc << none << abc << 0 << abc << abc;
    QTest::newRow("all fail, both ways")
        << abc << QStringList{"a.mp3"} << QStringList{"b.mp3", "c.mp3"} << 0
        << QStringList{"b.mp3", "c.mp3"} << abc;
}

void TestBreakMusic::skipsWhatItCannotPlay()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, notOpening);
    QFETCH(QStringList, failingLate);
    QFETCH(int, remembered);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, skipped);
    QVERIFY(
        f->folder.sql(QStringLiteral("UPDATE calmasuresi SET marsses = '%1';").arg(remembered)));
    // Names that cannot open are left unregistered so that their open fails; names that fail late
    // are registered and open normally.
    startWith(names, QSet<QString>(notOpening.begin(), notOpening.end()), 30000);

    // The player's decoder gives up on a bad file soon after its open.
    bool progressStuck = false;
    // Each failLate makes the music move on to another entry, so the loop keeps failing while the
    // newly opened file is also one of the late failures.
    const auto decodeBadFiles = [&] {
        // Bounded: a playlist that retried its bad entries for ever would hang here.
        for (int i = 0;
             i <= names.size() && f->musicPlayer.isOpen() && failingLate.contains(openName());
             ++i) {
            f->musicPlayer.failLate(DecoderError);
            progressStuck |= progressText() == " % 100";
        }
    };
    // "3dcikis" is the slot name that every log line of this run carries.
    f->music().resumeBreakMusic("3dcikis");
    decodeBadFiles();
    // Bad files are failed right after each one-second tick, so a late failure always comes just
    // after the open that caused it.
    for (int second = 0; second < 65; ++second) {
        f->clock.advance(1000);
        decodeBadFiles();
    }

    QCOMPARE(EngineFixture::opens(f->musicPlayer), opened);
    QVERIFY(!progressStuck);
    // Each skipped entry is written once, though the playlist came round to
    // it again; the end only when nothing could play.
    const bool silent = skipped.size() == names.size();
    QStringList log;
    for (const QString &name : skipped) {
        // A file that cannot open, or a blank entry, is logged with the open-failure text and the
        // full path (empty for a blank); a late failure is logged with the decoder's message. A
        // blank entry's name appears as "-".
        const QString why = notOpening.contains(name) || name.isEmpty()
                                ? "Dosya açılamadı: " + (name.isEmpty() ? "" : f->sound(name))
                                : DecoderError;
        log << QStringList{"break music entry skipped", "3dcikis", name.isEmpty() ? "-" : name, why}
                   .join('\t');
    }
    if (silent)
        log << "break music end\t3dcikis\t-\tno entry of the playlist can be played";
    QCOMPARE(breakMusicLogBeyondStart(f->folder), log);

    QCOMPARE(f->music().isTickActive(), !silent);
    QCOMPARE(f->musicPlayer.isPlaying(), !silent);
    if (silent) {
        QCOMPARE(progressText(), "Velorin");
    } else {
        // What plays is the current entry, remembered for the next break.
        QCOMPARE(openName(), names.value(f->music().currentIndex()));
        QCOMPARE(f->storedSetting("marsses"), QString::number(f->music().currentIndex()));
        // Track changes took the highlight along, past the skipped entries.
        QCOMPARE(f->music().viewHighlight(), f->music().currentIndex());
    }
    QCOMPARE(f->messages.errors, QStringList());
}

// Only a late failure after the page's Durdur must not start the next entry.
void TestBreakMusic::lateFileFailureInEveryState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("skips");
    QTest::newRow("loading") << "loading" << true;
    QTest::newRow("playing") << "playing" << true;
    QTest::newRow("paused") << "paused" << true;
    // Music nobody wants any more is not started again.
    QTest::newRow("stopped by Durdur") << "stopped" << false;
}

void TestBreakMusic::lateFileFailureInEveryState()
{
    QFETCH(QString, state);
    QFETCH(bool, skips);
    startWith({"a.mp3", "b.mp3"});
    f->music().setCurrentIndex(0);
    f->music().setViewHighlight(0);
    // The loading flag is set before the play, so the opened file stays in loading without a
    // length.
    f->musicPlayer.setLoading(state == "loading");
    f->music().playPlaylistNow();
    // Loading has no length yet: that is neither the end nor nothing open.
    f->clock.advance(3000);
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"a.mp3"});
    if (state == "paused")
        f->musicPlayer.togglePause();
    if (state == "stopped")
        f->music().stopPlaylist();
    // Counted so that the stopped case can show that no volume was written after the failure.
    const int mixerWrites = f->mixer.writes;

    // In the first three states the failure moves to b; after the stop it changes nothing.
    f->musicPlayer.failLate(DecoderError);
    QCOMPARE(f->music().isTickActive(), skips);
    if (skips) {
        QCOMPARE(EngineFixture::opens(f->musicPlayer), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(f->music().currentIndex(), 1);
        QCOMPARE(f->music().viewHighlight(), 1); // it was on the entry that failed
        QCOMPARE(breakMusicLogBeyondStart(f->folder),
                 QStringList{"break music entry skipped\thand\ta.mp3\t" + DecoderError});
        f->musicPlayer.setLoading(false);
        f->clock.advance(6000);
        QVERIFY(f->musicPlayer.isPlaying());
        // b opened at the failure, and after loading ends 6 s of its 60 s have played:
        // 6000*100/60000 shows 10.
        QCOMPARE(progressText(), " % 10");
    } else {
        f->clock.advance(6000);
        QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"a.mp3"});
        QCOMPARE(f->mixer.writes, mixerWrites);
        // Its end by hand, and nothing skipped after it.
        QCOMPARE(breakMusicLogBeyondStart(f->folder),
                 QStringList{"break music end\thand\ta.mp3\tstopped by hand"});
    }
    QCOMPARE(f->messages.errors, QStringList());
}

// Tracks last 30 s. Worked, "across a track change": the output is lost at 28 s and b opens at 30
// s while it is still away; at 40 s it comes back on b, which is stored as marsses 1.
void TestBreakMusic::outputLostAndRegained_data()
{
    QTest::addColumn<int>("lostAtMs");
    QTest::addColumn<int>("backAtMs");
    QTest::addColumn<bool>("byNextStart"); // back in time for the next entry's start
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("within an entry") << 10000 << 20000 << false << QStringList{"a.mp3"};
    // The next entry opens while the output is away; it is not skipped.
    QTest::newRow("across a track change")
        << 28000 << 40000 << false << QStringList{"a.mp3", "b.mp3"};
    QTest::newRow("back as the next entry starts")
        << 28000 << 29500 << true << QStringList{"a.mp3", "b.mp3"};
    // Away for longer than an entry: the playlist goes on by the clock.
    QTest::newRow("longer than an entry")
        << 5000 << 65000 << false << QStringList{"a.mp3", "b.mp3", "c.mp3"};
}

void TestBreakMusic::outputLostAndRegained()
{
    QFETCH(int, lostAtMs);
    QFETCH(int, backAtMs);
    QFETCH(bool, byNextStart);
    QFETCH(QStringList, opened);
    startWith({"a.mp3", "b.mp3", "c.mp3"}, {}, 30000);
    const QDateTime t0 = f->clock.now();
    f->music().resumeBreakMusic("3dcikis");
    // Moves the clock to the moment of the loss, measured from the run's start.
    f->clock.advanceTo(t0.addMSecs(lostAtMs));

    // Away: what starts now is not heard, and the player says so of each start.
    f->musicPlayer.setHeardAtOnce(false);
    f->musicPlayer.loseOutput(OutputGone);
    // The player reports the loss again for each new open during the outage, so the loop repeats
    // the loss each time the number of opens grows.
    qsizetype opens = EngineFixture::opens(f->musicPlayer).size();
    while (f->clock.now() < t0.addMSecs(backAtMs)) {
        f->clock.advance(500);
        if (EngineFixture::opens(f->musicPlayer).size() > opens) {
            opens = EngineFixture::opens(f->musicPlayer).size();
            f->musicPlayer.loseOutput(OutputGone);
        }
        // Throughout the outage the tick keeps running, so the playlist moves on by the clock.
        QVERIFY(f->music().isTickActive());
        QVERIFY(f->music().isWaitingForOutput());
    }
    f->musicPlayer.setHeardAtOnce(true);
    // In the row back at 29.5 s, the next start on the tick that reaches 30.5 s is heard at once
    // and ends the wait; the other rows end it with reachOutput.
    if (byNextStart)
        f->clock.advance(1000);
    else
        f->musicPlayer.reachOutput();

    QVERIFY(!f->music().isWaitingForOutput());
    QCOMPARE(EngineFixture::opens(f->musicPlayer), opened);
    QCOMPARE(openName(), opened.last());
    QVERIFY(f->musicPlayer.isPlaying());
    // Entries open in order from index 0, so the last one opened has index opened.size() - 1.
    QCOMPARE(f->storedSetting("marsses"), QString::number(opened.size() - 1));
    // However many losses came, the log has a single loss line for the first and a single resume
    // line naming the entry that is heard.
    QCOMPARE(breakMusicLogBeyondStart(f->folder),
             (QStringList{"break music output lost\t3dcikis\ta.mp3\t" + OutputGone,
                          "break music resumed\t3dcikis\t" + opened.last() + "\tok"}));
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBreakMusic::outputThatDoesNotComeBack_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("Müziği Durdur") << "by hand";
    QTest::newRow("Durdur on the page") << "page";
}

void TestBreakMusic::outputThatDoesNotComeBack()
{
    QFETCH(QString, stop);
    startWith({"a.mp3", "b.mp3"}, {}, 30000);
    f->music().resumeBreakMusic("3dcikis");
    f->clock.advance(10000);
    f->musicPlayer.setHeardAtOnce(false);
    f->musicPlayer.loseOutput(OutputGone);
    // 10 + 30 = 40 s, so b opened at 30 s without being heard.
    f->clock.advance(30000); // b opens meanwhile, unheard
    f->musicPlayer.loseOutput(OutputGone);
    QCOMPARE(EngineFixture::opens(f->musicPlayer), (QStringList{"a.mp3", "b.mp3"}));

    if (stop == QLatin1String("page"))
        f->music().stopPlaylist();
    else
        f->music().stopBreakMusicByHand();
    QVERIFY(!f->music().isTickActive());
    // An output that comes back after the music stopped resumes nothing.
    f->musicPlayer.reachOutput();
    // Both ways of stopping are logged as "stopped by hand"; the unheard b is logged as not
    // resumed with the loss message.
    QCOMPARE(breakMusicLogBeyondStart(f->folder),
             (QStringList{"break music output lost\t3dcikis\ta.mp3\t" + OutputGone,
                          "break music not resumed\t3dcikis\tb.mp3\t" + OutputGone,
                          "break music end\t3dcikis\tb.mp3\tstopped by hand"}));
    // The unheard entry is the one the next break starts with.
    QCOMPARE(f->storedSetting("marsses"), "1");
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBreakMusic::breakStartLoggedWhenHeard_data()
{
    // An empty slot appears in the log as "hand".
    QTest::addColumn<QString>("slot");    // empty: started by hand
    QTest::addColumn<QString>("outcome"); // what happens before 20 s are up
    QTest::addColumn<QStringList>("log");
    const QString start = "break music start\t3dcikis\t";
    QTest::newRow("heard") << "3dcikis"
                           << "heard" << QStringList{start + "a.mp3\tok"};
    QTest::newRow("first entry cannot open: the next one named")
        << "3dcikis"
        << "first missing"
        << QStringList{"break music entry skipped\t3dcikis\ta.mp3\tDosya açılamadı: <a.mp3>",
                       start + "b.mp3\tok"};
    QTest::newRow("output lost, then heard")
        << "3dcikis"
        << "lost, then heard"
        << QStringList{"break music output lost\t3dcikis\ta.mp3\t" + OutputGone,
                       start + "a.mp3\tok"};
    const QString end = "break music end\t3dcikis\ta.mp3\tstopped by hand";
    QTest::newRow("stopped before heard")
        << "3dcikis"
        << "stopped" << QStringList{start + "a.mp3\tnot heard before the music was stopped", end};
    QTest::newRow("output lost until stopped")
        << "3dcikis"
        << "lost, then stopped"
        << QStringList{"break music output lost\t3dcikis\ta.mp3\t" + OutputGone,
                       start + "a.mp3\t" + OutputGone, end};
    QTest::newRow("by hand") << ""
                             << "heard" << QStringList{"break music start\thand\ta.mp3\tok"};
}

void TestBreakMusic::breakStartLoggedWhenHeard()
{
    QFETCH(QString, slot);
    QFETCH(QString, outcome);
    QFETCH(QStringList, log);
    // Only in the "first missing" row is a.mp3 left unregistered, so its open fails and b is the
    // first entry heard.
    startWith({"a.mp3", "b.mp3"},
              outcome == "first missing" ? QSet<QString>{"a.mp3"} : QSet<QString>{}, 30000);
    // Nothing opened is heard until reachOutput is called, so the start line waits for it.
    f->musicPlayer.setHeardAtOnce(false);
    f->music().resumeBreakMusic(slot);
    // All of it happens within 4 s of a 30 s track, so no track change gets in the way.
    f->clock.advance(2000);
    if (outcome.startsWith("lost"))
        f->musicPlayer.loseOutput(OutputGone);
    f->clock.advance(2000);
    if (outcome.endsWith("stopped"))
        f->music().stopBreakMusic(BreakMusic::StopBy::Hand);
    else
        f->musicPlayer.reachOutput();
    // Heard again later is no second start.
    f->clock.advance(5000);
    f->musicPlayer.reachOutput();
    log.replaceInStrings("<a.mp3>", f->sound("a.mp3"));
    // This compares the whole break-music log, start lines included.
    QCOMPARE(breakMusicLog(f->folder), log);
}

// The "break, Şimdi Çal" row: pressing Şimdi Çal while break music plays ends that run as stopped
// by hand and starts a new hand run on the current entry, a.
void TestBreakMusic::runStartAndEndLogged_data()
{
    // How the music starts: "break" (after the exit bell of 3dcikis), "Şimdi
    // Çal", a double click on the second row; what ends it.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QStringList>("log");
    const QString breakStart = "break music start\t3dcikis\ta.mp3\tok";
    const QString breakEnd = "break music end\t3dcikis\ta.mp3\t";
    QTest::newRow("break, a bell")
        << "break"
        << "bell" << QStringList{breakStart, breakEnd + "stopped by the bell"};
    QTest::newRow("break, a ceremony")
        << "break"
        << "ceremony" << QStringList{breakStart, breakEnd + "stopped by a ceremony"};
    QTest::newRow("break, Yayını Durdur")
        << "break"
        << "broadcast stop" << QStringList{breakStart, breakEnd + "stopped by the broadcast stop"};
    QTest::newRow("break, Müziği Durdur")
        << "break"
        << "Müziği Durdur" << QStringList{breakStart, breakEnd + "stopped by hand"};
    QTest::newRow("break, Şimdi Çal") << "break"
                                      << "Şimdi Çal"
                                      << QStringList{breakStart, breakEnd + "stopped by hand",
                                                     "break music start\thand\ta.mp3\tok"};
    QTest::newRow("Şimdi Çal, Durdur")
        << "Şimdi Çal"
        << "Durdur"
        << QStringList{"break music start\thand\ta.mp3\tok",
                       "break music end\thand\ta.mp3\tstopped by hand"};
    QTest::newRow("double click, a bell")
        << "double click"
        << "bell"
        << QStringList{"break music start\thand\tb.mp3\tok",
                       "break music end\thand\tb.mp3\tstopped by the bell"};
}

// Every run of the music, started by a break or by hand, logs its start
// once heard and its end with what ended it.
void TestBreakMusic::runStartAndEndLogged()
{
    QFETCH(QString, start);
    QFETCH(QString, stop);
    QFETCH(QStringList, log);
    f->bellPlayer.addFile(f->sound("siren.mp3"), 30000);
    startWith({"a.mp3", "b.mp3"});
    if (start == "break") {
        f->music().resumeBreakMusic("3dcikis");
    } else if (start == "Şimdi Çal") {
        f->music().playPlaylistNow();
    } else {
        // Row 1 is b, so the double-click runs are logged under b.mp3.
        f->music().selectRow(1);
        f->music().playDoubleClickedTrack();
    }
    // Five seconds in, the start has been logged and the tick must be running before the stop is
    // tried.
    f->clock.advance(5000);
    QVERIFY(f->music().isTickActive());

    if (stop == "bell")
        f->engine().startBell(BellEngine::Bell::Student);
    else if (stop == "ceremony")
        f->shell->ceremonies().startSiren();
    else if (stop == "broadcast stop")
        f->shell->broadcastStop().setBroadcastStopped(true);
    else if (stop == "Müziği Durdur")
        f->music().stopBreakMusicByHand();
    else if (stop == "Durdur")
        f->music().stopPlaylist();
    else if (stop == "Şimdi Çal")
        f->music().playPlaylistNow();
    else
        QFAIL(qPrintable("unknown stop " + stop));
    f->clock.advance(5000);

    // The full log must match: one start line for each run once it is heard, and one end line with
    // the reason it ended.
    QCOMPARE(breakMusicLog(f->folder), log);
}

// Runs the slots under a non-GUI application, which the event loop of the signal connections
// needs.
QTEST_GUILESS_MAIN(TestBreakMusic)
#include "TestBreakMusic.moc"
