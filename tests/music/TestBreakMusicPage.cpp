// What the break-music page hands on: "Aç" replaces the playlist and its file
// (UTF-8, CR LF after every line, written whole or not at all), and the
// page's volume box and slider keep the break-music volume. An error of an
// action is shown as the page shows it, by the general error handler.

#include "EngineFixture.h"

#include "core/Guard.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Files written by this process may grow no larger than the given size, as
// on a full disk; the old limit comes back at the end of the scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    bool isActive() const { return m_active; }

private:
    rlimit m_old{};
    bool m_active = false;
};

} // namespace

class TestBreakMusicPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openReplacesThePlaylist();
    void playlistFileBytes();
    void cancelledDialogChangesNothing();
    void failedSaveLeavesTheOldPlaylist();
    void typedVolume_data();
    void typedVolume();
    void draggedVolume();

private:
    // What the user does on the page.
    void asUser(const std::function<void()> &action) { runGuarded(f->messages, action); }
    QString view() { return f->music().viewItems().join('\n'); }
    void choose(const QStringList &files)
    {
        f->dialogs.nextFiles = {files};
        asUser([this] { f->music().choosePlaylistFiles(); });
    }
    std::unique_ptr<EngineFixture> f;
};

void TestBreakMusicPage::init()
{
    f = std::make_unique<EngineFixture>(QDateTime(QDate(2024, 9, 9), QTime(12, 0), Qt::UTC));
    QVERIFY(f->databaseReady);
    f->start();
    QVERIFY(f->messages.errors.isEmpty());
}

void TestBreakMusicPage::cleanup()
{
    f.reset();
}

void TestBreakMusicPage::openReplacesThePlaylist()
{
    QCOMPARE(f->music().playlist().size(), 2); // the fixture's two tunes
    f->music().selectRow(1);
    QCOMPARE(f->music().currentIndex(), 1);

    choose({"/okul/müzik/a.mp3", "/okul/müzik/b.mp3"});
    QCOMPARE(f->dialogs.shownFilters,
             (QList<QStringList>{{"Ses Dosyaları (*.wav *.snd *.au *.aif *.aifc *.aiff *.wma "
                                  "*.mp2 *.mp3 *.adts *.adt *.aac *.m4a *.ogg *.oga *.opus *.flac)",
                                  "Tüm Dosyalar (*)"}}));
    QCOMPARE(f->music().playlist(), (QStringList{"/okul/müzik/a.mp3", "/okul/müzik/b.mp3"}));
    QCOMPARE(view(), "a.mp3\nb.mp3");
    QCOMPARE(f->music().currentIndex(), -1);
    QCOMPARE(f->music().viewHighlight(), -1);

    // A second choice replaces the first; nothing is appended.
    choose({"/okul/müzik/c.mp3"});
    QCOMPARE(f->music().playlist(), QStringList{"/okul/müzik/c.mp3"});
    QCOMPARE(view(), "c.mp3");
    QCOMPARE(fileBytes(f->music().playlistPath()), QByteArray("/okul/m\xc3\xbczik/c.mp3\r\n"));
    QVERIFY(f->messages.errors.isEmpty());
}

void TestBreakMusicPage::playlistFileBytes()
{
    // UTF-8, CR LF after every line, the last one included; read back the same.
    choose({"/okul/müzik/Çocuk Şarkısı.mp3", "/okul/b.mp3"});
    const QByteArray expected = "/okul/m\xc3\xbczik/\xc3\x87ocuk \xc5\x9e"
                                "ark\xc4\xb1s\xc4\xb1.mp3\r\n"
                                "/okul/b.mp3\r\n";
    QCOMPARE(fileBytes(f->music().playlistPath()), expected);
    QCOMPARE(view(), "Çocuk Şarkısı.mp3\nb.mp3");

    f->music().loadPlaylist();
    QCOMPARE(f->music().playlist(), (QStringList{"/okul/müzik/Çocuk Şarkısı.mp3", "/okul/b.mp3"}));
}

void TestBreakMusicPage::cancelledDialogChangesNothing()
{
    const QByteArray before = fileBytes(f->music().playlistPath());
    const QStringList playlist = f->music().playlist();
    choose({});
    QCOMPARE(f->dialogs.shownFilters.size(), 1);
    QCOMPARE(fileBytes(f->music().playlistPath()), before);
    QCOMPARE(f->music().playlist(), playlist);
}

void TestBreakMusicPage::failedSaveLeavesTheOldPlaylist()
{
    const QByteArray before = fileBytes(f->music().playlistPath());
    const QStringList playlist = f->music().playlist();
    const QString shown = view();
    QVERIFY(before.size() > 16);
    {
        // Room for a part of the new list only, like a disk that fills up.
        FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        choose({"/okul/müzik/uzun bir şarkı adı.mp3", "/okul/müzik/bir başkası.mp3"});
    }
    QCOMPARE(f->messages.errors.size(), 1);
    QVERIFY(f->messages.errors.first().startsWith("Teneffüs müzik listesi yazılamadı"));
    QCOMPARE(fileBytes(f->music().playlistPath()), before);
    QCOMPARE(f->music().playlist(), playlist);
    QCOMPARE(view(), shown);
    // No half-written file is left beside it.
    QCOMPARE(QDir(f->folder.file("muzikler")).entryList({"teneffus.txt*"}, QDir::Files),
             QStringList{"teneffus.txt"});
}

void TestBreakMusicPage::typedVolume_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("pageSlider");
    QTest::addColumn<int>("breakSlider");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");
    // The shipped database holds 60.
    QTest::newRow("in range") << "40"
                              << "40" << 40 << 40 << "40"
                              << "";
    QTest::newRow("above 100") << "150"
                               << "100" << 100 << 100 << "100"
                               << "";
    QTest::newRow("below 0") << "-5"
                             << "0" << 0 << 0 << "0"
                             << "";
    QTest::newRow("emptied") << ""
                             << "" << 0 << 60 << "60"
                             << "";
    QTest::newRow("minus alone") << "-"
                                 << "-" << 60 << 60 << "60"
                                 << "'-' is not a valid integer value";
}

void TestBreakMusicPage::typedVolume()
{
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(int, pageSlider);
    QFETCH(int, breakSlider);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    // The start-up load filled the box, and both sliders took the stored volume.
    QCOMPARE(f->music().pageVolumeText(), "60");
    QCOMPARE(f->music().pageVolume(), 60);
    QCOMPARE(f->music().breakVolume(), 60);
    const int writes = f->mixer.writes;

    asUser([&] { f->music().storePlaylistVolume(typed); });
    QCOMPARE(f->music().pageVolumeText(), box);
    QCOMPARE(f->music().pageVolume(), pageSlider);
    QCOMPARE(f->music().breakVolume(), breakSlider);
    QCOMPARE(f->storedSetting("tmuzikses"), stored);
    QCOMPARE(f->messages.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(f->mixer.writes, writes); // typing never touches the master volume
}

void TestBreakMusicPage::draggedVolume()
{
    f->music().applyPlaylistVolume(40);
    QCOMPARE(f->music().pageVolumeText(), "40");
    QCOMPARE(f->storedSetting("tmuzikses"), "40");
    QCOMPARE(f->mixer.left, levelOf(40));
    QCOMPARE(f->music().breakVolume(), 40);

    // Down to silence: the master volume goes to 0 as well.
    f->music().applyPlaylistVolume(0);
    QCOMPARE(f->music().pageVolumeText(), "0");
    QCOMPARE(f->storedSetting("tmuzikses"), "0");
    QCOMPARE(f->mixer.left, 0u);
    QCOMPARE(f->music().breakVolume(), 0);
}

QTEST_GUILESS_MAIN(TestBreakMusicPage)
#include "TestBreakMusicPage.moc"
