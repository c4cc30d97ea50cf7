// The file watch on the kernel's notifications: a watched file that goes,
// comes, is written over or changes its permissions is said, on the owner's
// thread; other files coming and going in its folder are not.

#include "system/QtFileWatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

class TestFileWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aChangeOfAWatchedFileIsSaid_data();
    void aChangeOfAWatchedFileIsSaid();
    void otherFilesInItsFolderSayNothing();

private:
    // Watches the files and waits until they are watched.
    bool watch(const QStringList &paths);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QtFileWatch> m_watch;
};

void TestFileWatch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_watch = std::make_unique<QtFileWatch>();
}

void TestFileWatch::cleanup()
{
    m_watch.reset();
    m_dir.reset();
}

bool TestFileWatch::watch(const QStringList &paths)
{
    QSignalSpy watching(m_watch.get(), &QtFileWatch::watching);
    m_watch->watch(paths);
    return watching.wait(10000);
}

void TestFileWatch::aChangeOfAWatchedFileIsSaid_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << "delete";
    QTest::newRow("written over in place") << "write over";
    QTest::newRow("replaced by another file renamed onto it") << "rename onto";
    QTest::newRow("its permissions changed") << "chmod";
    QTest::newRow("put where it was missing") << "create missing";
    QTest::newRow("put with its folder where both were missing") << "create in new folder";
}

void TestFileWatch::aChangeOfAWatchedFileIsSaid()
{
    QFETCH(QString, change);
    const QDir dir(m_dir->path());
    const QString there = dir.filePath("zil-cikis.mp3");
    const QString missing = dir.filePath("anons1.mp3");
    const QString inNewFolder = dir.filePath("usb/müzik/marş.mp3");
    QVERIFY(writeFile(there, "zil"));
    QVERIFY(watch({there, missing, inNewFolder}));
    QSignalSpy changed(m_watch.get(), &IFileWatch::changed);

    if (change == "delete") {
        QVERIFY(QFile::remove(there));
    } else if (change == "write over") {
        QVERIFY(writeFile(there, "başka bir zil"));
    } else if (change == "rename onto") {
        QVERIFY(writeFile(dir.filePath("yeni.tmp"), "yeni zil"));
        QVERIFY(QFile::remove(there));
        QVERIFY(QFile::rename(dir.filePath("yeni.tmp"), there));
    } else if (change == "chmod") {
        QVERIFY(QFile::setPermissions(there, QFile::WriteOwner));
    } else if (change == "create missing") {
        QVERIFY(writeFile(missing, "anons"));
    } else {
        QVERIFY(dir.mkpath("usb/müzik"));
        QVERIFY(writeFile(inNewFolder, "marş"));
    }
    QVERIFY(changed.wait(10000));
    // Said on the owner's thread.
    QCOMPARE(QThread::currentThread(), m_watch->thread());
}

void TestFileWatch::otherFilesInItsFolderSayNothing()
{
    const QDir dir(m_dir->path());
    const QString bell = dir.filePath("zil-cikis.mp3");
    QVERIFY(writeFile(bell, "zil"));
    QVERIFY(writeFile(dir.filePath("velorin.log"), "bir satır\n"));
    QVERIFY(watch({bell}));
    QSignalSpy changed(m_watch.get(), &IFileWatch::changed);

    // A database's journal comes and goes, the log grows, a file is renamed.
    QVERIFY(writeFile(dir.filePath("gunsaat.mdb-journal"), "journal"));
    QVERIFY(QFile::remove(dir.filePath("gunsaat.mdb-journal")));
    QFile log(dir.filePath("velorin.log"));
    QVERIFY(log.open(QIODevice::Append));
    QVERIFY(log.write("bir satır daha\n") > 0);
    log.close();
    QVERIFY(QFile::rename(dir.filePath("velorin.log"), dir.filePath("velorin.log.1")));
    QVERIFY(!changed.wait(1000));

    // The watched file still is: gone, then back (whole, by a rename), each
    // said once.
    QVERIFY(QFile::remove(bell));
    QVERIFY(changed.wait(10000));
    QVERIFY(writeFile(dir.filePath("zil.tmp"), "zil"));
    QVERIFY(QFile::rename(dir.filePath("zil.tmp"), bell));
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 10000);
    QVERIFY(!changed.wait(500));
    QCOMPARE(changed.size(), 2);
}

QTEST_GUILESS_MAIN(TestFileWatch)
#include "TestFileWatch.moc"
