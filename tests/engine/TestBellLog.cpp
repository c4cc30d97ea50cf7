// The bell log answers what a school's IT person asks: did the 10:40 bell
// ring on Tuesday, and if not, why not.

#include "EngineFixture.h"

#include "core/BellLog.h"

#include <QTest>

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

} // namespace

class TestBellLog : public QObject
{
    Q_OBJECT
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

private:
    std::unique_ptr<EngineFixture> f;
};

QTEST_GUILESS_MAIN(TestBellLog)
#include "TestBellLog.moc"
