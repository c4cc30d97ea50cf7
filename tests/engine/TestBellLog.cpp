// The bell log answers what a school's IT person asks: did the 10:40 bell
// ring on Tuesday, and if not, why not.

#include "EngineFixture.h"

#include "core/BellLog.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QDate Tuesday(2024, 9, 10);

QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The lines of a minute that say what happened in a slot: "what<TAB>outcome".
QStringList answers(const QStringList &lines, const QString &minute, const QString &slot)
{
    QStringList out;
    for (const QString &line : lines) {
        const QStringList f = line.split('\t');
        if (f.size() == 5 && f[0].startsWith(minute) && f[2] == slot)
            out << f[1] + '\t' + f[4];
    }
    return out;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What another account's Velorin does: one line through the log of folder,
// as uid:gid. Returns whether it was written (false when it was refused and
// the refusal said).
std::optional<bool> recordAs(uid_t uid, gid_t gid, const QString &folder)
{
    // The child only writes; Qt's logging, with its locks, stays quiet.
    QLoggingCategory::setFilterRules("velorin.bells=false");
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(1, &gid) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(3);
        FakeClock clock(QDateTime(Tuesday, QTime(21, 0), Qt::UTC));
        BellLog log(clock, folder);
        log.record("bell start", "hand", "/okul/zil.mp3");
        _exit(log.trouble().isEmpty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QLoggingCategory::setFilterRules(QString());
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

} // namespace

class TestBellLog : public QObject
{
    Q_OBJECT
public:
    enum Stranger
    {
        LinkToAPrivateFile,
        LinkToNoFile,
        Fifo,
        Folder,
    };
    Q_ENUM(Stranger)

private slots:
    void cleanup() { f.reset(); }

    void didTheTenFortyBellRingOnTuesday()
    {
        f = std::make_unique<EngineFixture>(QDateTime(Tuesday, QTime(10, 39, 50), Qt::UTC));
        QVERIFY(f->databaseReady);
        QVERIFY(f->folder.sql("UPDATE gunler SET \"3dcikis\" = '10:40', \"4dogretmen\" = '10:45' "
                              "WHERE gunler = 'Salı';"
                              "UPDATE calmasuresi SET ogretzili = '/yok/ogretmen.mp3';"));
        f->start();
        f->clock.advance(10 * 60 * 1000);
        const QStringList lines = logLines(f->folder.file("velorin.log"));

        // Yes: it started and ended as it should.
        QCOMPARE(answers(lines, "2024-09-10T10:40:00", "3dcikis"),
                 QStringList{"exit bell start\tok"});
        QCOMPARE(answers(lines, "2024-09-10T10:40:15", "3dcikis"),
                 QStringList{"exit bell end\tok"});
        // The 10:45 one did not: its file was missing, and the log says so.
        const QStringList teacher = answers(lines, "2024-09-10T10:45:00", "4dogretmen");
        QCOMPARE(teacher.size(), 1);
        QVERIFY(teacher.first().startsWith("teacher bell start\t"));
        QVERIFY(teacher.first().contains("/yok/ogretmen.mp3"));
        // Every line names its file.
        for (const QString &line : lines)
            QCOMPARE(line.split('\t').size(), 5);
    }

    void keptSmall()
    {
        f = std::make_unique<EngineFixture>(QDateTime(Tuesday, QTime(21, 0), Qt::UTC));
        BellLog log(f->clock, f->folder.path());
        const QString filler(1000, 'x');
        for (int i = 0; i < 1100; ++i)
            log.record("bell start", "hand", filler);
        QVERIFY(QFile::exists(log.path() + ".1"));
        QVERIFY(QFileInfo(log.path()).size() < BellLog::MaxBytes);
        QVERIFY(QFileInfo(log.path() + ".1").size() <= BellLog::MaxBytes + 1100);
        // A tab or a line break in a text does not break the line apart.
        log.record("bell start", "hand", "a\tb\nc", "x\ny");
        QCOMPARE(logLines(log.path()).last().split('\t').size(), 5);
    }

    void neverWritesThroughWhatIsNotItsPlainFile_data()
    {
        QTest::addColumn<Stranger>("stranger");
        QTest::addColumn<QString>("why");
        QTest::newRow("link to another account's file") << LinkToAPrivateFile << "bir bağlantı.";
        QTest::newRow("link to a file not there yet") << LinkToNoFile << "bir bağlantı.";
        QTest::newRow("fifo") << Fifo << "düz bir dosya değil.";
        QTest::newRow("folder") << Folder << "düz bir dosya değil.";
    }

    void neverWritesThroughWhatIsNotItsPlainFile()
    {
        // Another account put something in the log's place in the shared
        // folder. Nothing is written through it, no bell waits for it, and
        // the trouble is said once, then gone once the log is a file again.
        QFETCH(Stranger, stranger);
        QFETCH(QString, why);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        FakeClock clock(QDateTime(Tuesday, QTime(21, 0), Qt::UTC));
        BellLog log(clock, folder.path());
        const QString target = elsewhere.filePath("private.txt");
        const QByteArray secret = "nobody else's\n";
        switch (stranger) {
        case LinkToAPrivateFile: {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(secret);
            file.close();
            QVERIFY(QFile::link(target, log.path()));
            break;
        }
        case LinkToNoFile:
            QVERIFY(QFile::link(target, log.path()));
            break;
        case Fifo:
            QCOMPARE(mkfifo(QFile::encodeName(log.path()).constData(), 0666), 0);
            break;
        case Folder:
            QVERIFY(QDir().mkdir(log.path()));
            break;
        }
        QStringList said;
        log.setTroubleListener([&said](const QString &trouble) { said << trouble; });

        log.record("bell start", "3dcikis", "/okul/zil-cikis.mp3");
        log.record("bell end", "3dcikis", "/okul/zil-cikis.mp3");
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(log.path()) && said.first().endsWith(why),
                 qPrintable(said.first()));
        QCOMPARE(log.trouble(), said.first());
        QCOMPARE(contents(target), stranger == LinkToAPrivateFile ? secret : QByteArray());
        QCOMPARE(QFile::exists(target), stranger == LinkToAPrivateFile);

        QVERIFY(QFile::remove(log.path()) || QDir().rmdir(log.path()));
        log.record("bell start", "4dcikis", "/okul/zil-cikis.mp3");
        QCOMPARE(said, (QStringList{said.first(), QString()}));
        QCOMPARE(logLines(log.path()).size(), 1);
        QVERIFY(QFileInfo(log.path()).isFile() && !QFileInfo(log.path()).isSymLink());
    }

    void createdWritableByTheSchoolsAccounts()
    {
        // Whatever the umask of the account that starts the program first.
        QTemporaryDir folder;
        FakeClock clock(QDateTime(Tuesday, QTime(21, 0), Qt::UTC));
        BellLog log(clock, folder.path());
        const mode_t umaskBefore = umask(077);
        log.record("bell start", "hand", "/okul/zil.mp3");
        umask(umaskBefore);
        struct stat st;
        QCOMPARE(stat(QFile::encodeName(log.path()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0664));
    }

    void anotherAccountsLogIsSharedWhenGroupWritable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("written");
        QTest::newRow("group-writable, as the log is created") << 0664 << true;
        QTest::newRow("owner's only, as an older one may be") << 0644 << false;
    }

    void anotherAccountsLogIsSharedWhenGroupWritable()
    {
        // Two teachers' accounts in the school's group; the first created the
        // log. The second's lines go into it, or it is told why not.
        if (geteuid() != 0)
            QSKIP("needs root to act as two accounts");
        QFETCH(int, mode);
        QFETCH(bool, written);
        const uid_t first = 65532;
        const uid_t second = 65534;
        const gid_t school = 65533;
        QTemporaryDir folder;
        QCOMPARE(chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        FakeClock clock(QDateTime(Tuesday, QTime(21, 0), Qt::UTC));
        BellLog log(clock, folder.path());
        log.record("bell start", "hand", "/okul/zil.mp3");
        const QByteArray name = QFile::encodeName(log.path());
        QCOMPARE(chown(name.constData(), first, school), 0);
        QCOMPARE(chmod(name.constData(), mode_t(mode)), 0);

        const std::optional<bool> result = recordAs(second, school, folder.path());
        QVERIFY(result.has_value());
        QCOMPARE(*result, written);
        QCOMPARE(logLines(log.path()).size(), written ? 2 : 1);
    }

private:
    std::unique_ptr<EngineFixture> f;
};

QTEST_GUILESS_MAIN(TestBellLog)
#include "TestBellLog.moc"
