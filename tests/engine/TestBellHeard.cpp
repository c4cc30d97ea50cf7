// A bell counts as started when the player says it was heard. The bell log
// says "ok" for a start only then; what the player reports instead, or that
// nothing was heard at all, is written in its place and shown once, and the
// bell still counts from its minute and ends on time with what follows it.

#include "../ceremony/CeremonyFixture.h"

#include <QTest>

namespace {

const QDate Monday(2024, 9, 9);

QDateTime at(const QTime &time)
{
    return QDateTime(Monday, time, Qt::UTC);
}

const QDateTime Boundary = at(QTime(10, 40));
// What a player says when the sound output goes away, and when the file
// turns out to be one no decoder reads.
const QString OutputGone = QStringLiteral("Ses çıkışı yanıt vermedi");
const QString FileUnread = QStringLiteral("Dosya çözülemedi");
const QString CameBack = QStringLiteral("after the sound output came back");

} // namespace

class TestBellHeard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f.reset(); }

    void startLineFollowsWhatThePlayerSays_data();
    void startLineFollowsWhatThePlayerSays();
    void fileFailingBeforeItIsHeardEndsTheBellNormally_data();
    void fileFailingBeforeItIsHeardEndsTheBellNormally();
    void everyStartHasItsEnd_data();
    void everyStartHasItsEnd();

private:
    // The bell log's lines from a second before the boundary on, as
    // "<ms after the boundary> <what><TAB><outcome>"; every slot they name
    // is collected in slotNames.
    QStringList logSinceTheMinute(QSet<QString> *slotNames = nullptr) const;
    std::unique_ptr<CeremonyFixture> f;
};

void TestBellHeard::init()
{
    f = std::make_unique<CeremonyFixture>(at(QTime(10, 39, 50, 300)));
    QVERIFY(f->databaseReady);
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ogrgirses = '70', derscikisses = '85', "
                          "muzikcalsin = 'True', ten3 = 'True';"));
}

QStringList TestBellHeard::logSinceTheMinute(QSet<QString> *slotNames) const
{
    QFile file(f->folder.file("velorin.log"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList p = line.split('\t');
        const QDateTime when = QDateTime::fromString(p.value(0), Qt::ISODateWithMs);
        if (p.size() != 5 || when < Boundary.addSecs(-1))
            continue;
        out << QStringLiteral("%1 %2\t%3").arg(Boundary.msecsTo(when)).arg(p[1], p[4]);
        if (slotNames)
            slotNames->insert(p[2]);
    }
    return out;
}

void TestBellHeard::startLineFollowsWhatThePlayerSays_data()
{
    // The student bell of 10:40 (10 s, then its announcement), rung by the
    // minute or by its button on the minute. What the player does, at ms
    // after the minute: "reach" the output (the started handler), "lose"
    // the output (the file stays open), "fail" the file (closed); "stop" is
    // the bell's stop button, "anthem" a ceremony started.
    QTest::addColumn<bool>("byHand");
    QTest::addColumn<bool>("heardAtOnce");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("reports");

    const QString start = "student bell start\t";
    const QString end = "student bell end\t";
    const QString heard = "student bell heard\t" + CameBack;
    const QString announced = "10000 student bell announcement start\tok";

    QTest::newRow("heard at once")
        << false << true << QStringList{}
        << QStringList{"0 " + start + "ok", "10000 " + end + "ok", announced} << QStringList{};
    QTest::newRow("heard a little later")
        << false << false << QStringList{"40 reach", "10000 reach"}
        << QStringList{"40 " + start + "ok", "10000 " + end + "ok", announced} << QStringList{};
    QTest::newRow("output lost before it was heard, back later")
        << false << false << QStringList{"1000 lose", "3000 reach", "10000 reach"}
        << QStringList{"1000 " + start + OutputGone, "3000 " + heard, "10000 " + end + "ok",
                       announced}
        << QStringList{OutputGone};
    QTest::newRow("output lost while heard, back later")
        << false << false << QStringList{"0 reach", "2000 lose", "2500 reach", "10000 reach"}
        << QStringList{"0 " + start + "ok", "2000 student bell sound failed\t" + OutputGone,
                       "2500 " + heard, "10000 " + end + "ok", announced}
        << QStringList{OutputGone};
    QTest::newRow("output lost for good")
        << false << false << QStringList{"500 lose", "10000 reach"}
        << QStringList{"500 " + start + OutputGone, "10000 " + end + "never heard", announced}
        << QStringList{OutputGone};
    QTest::newRow("file fails before it is heard")
        << false << false << QStringList{"500 fail", "10000 reach"}
        << QStringList{"500 " + start + FileUnread, "10000 " + end + "never heard", announced}
        << QStringList{FileUnread};
    QTest::newRow("nothing said before its end")
        << false << false << QStringList{"10000 reach"}
        << QStringList{"10000 " + start + "not heard before the bell ended",
                       "10000 " + end + "never heard", announced}
        << QStringList{};
    QTest::newRow("announcement never heard either")
        << false << false << QStringList{"0 reach", "10000 lose"}
        << QStringList{"0 " + start + "ok", "10000 " + end + "ok",
                       "10000 student bell announcement start\t" + OutputGone}
        << QStringList{OutputGone};
    QTest::newRow("stopped before it was heard")
        << false << false << QStringList{"2000 stop"}
        << QStringList{"2000 " + start + "not heard before it was stopped by hand",
                       "2000 student bell stopped by hand\tok"}
        << QStringList{};
    // The anthem's own start is no bell's: nothing is logged when it is heard.
    QTest::newRow("ceremony before it was heard")
        << false << false << QStringList{"3000 anthem", "3100 reach"}
        << QStringList{"3000 " + start + "not heard before a ceremony took the player",
                       "3000 " + end + "cut short by a ceremony"}
        << QStringList{};

    // Armed before its minute, the player may report before the bell is
    // the dispatch's: what stands at the minute counts.
    QTest::newRow("armed: output lost and back before the minute")
        << false << false << QStringList{"-150 lose", "-100 reach", "10000 reach"}
        << QStringList{"0 " + start + "ok", "10000 " + end + "ok", announced} << QStringList{};
    QTest::newRow("armed: output lost and back after the minute")
        << false << false << QStringList{"-150 lose", "30 reach", "10000 reach"}
        << QStringList{"0 " + start + OutputGone, "30 " + heard, "10000 " + end + "ok", announced}
        << QStringList{OutputGone};

    // A minute that comes while a ceremony plays arms its bell on the player
    // over it: the player's word that the bell is heard may come before the
    // minute's dispatch, and counts.
    QTest::newRow("cuts into the anthem, heard at once")
        << false << true << QStringList{"-5000 anthem"}
        << QStringList{"0 " + start + "ok", "10000 " + end + "ok", announced} << QStringList{};
    QTest::newRow("cuts into the siren, heard just before the dispatch")
        << false << false << QStringList{"-5000 siren", "-1 reach", "10000 reach"}
        << QStringList{"0 " + start + "ok", "10000 " + end + "ok", announced} << QStringList{};
    QTest::newRow("cuts into the siren, heard after the dispatch")
        << false << false << QStringList{"-5000 siren", "40 reach", "10000 reach"}
        << QStringList{"40 " + start + "ok", "10000 " + end + "ok", announced} << QStringList{};

    // Opened by its button, the same holds.
    QTest::newRow("by hand: heard a little later")
        << true << false << QStringList{"40 reach", "10000 reach"}
        << QStringList{"40 " + start + "ok", "10000 " + end + "ok", announced} << QStringList{};
    QTest::newRow("by hand: file fails before it is heard")
        << true << false << QStringList{"500 fail", "10000 reach"}
        << QStringList{"500 " + start + FileUnread, "10000 " + end + "never heard", announced}
        << QStringList{FileUnread};
}

void TestBellHeard::startLineFollowsWhatThePlayerSays()
{
    QFETCH(bool, byHand);
    QFETCH(bool, heardAtOnce);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, log);
    QFETCH(QStringList, reports);
    if (!byHand)
        QVERIFY(f->folder.sql("UPDATE gunler SET \"2dogrenci\" = '10:40' WHERE gunler = "
                              "'Pazartesi';"));
    f->start();
    f->bellPlayer.setHeardAtOnce(heardAtOnce);
    f->clock.advanceTo(Boundary.addSecs(-1));
    QVERIFY(logSinceTheMinute().isEmpty());

    bool rung = false;
    const auto ringByHand = [&] {
        if (byHand && !rung && f->clock.now() >= Boundary) {
            f->engine().startBell(BellEngine::Bell::Student);
            rung = true;
        }
    };
    for (const QString &action : actions) {
        const QDateTime when = Boundary.addMSecs(action.section(' ', 0, 0).toLongLong());
        f->clock.advanceTo(qMin(when, Boundary));
        ringByHand();
        f->clock.advanceTo(when);
        const QString what = action.section(' ', 1);
        if (what == "reach")
            f->bellPlayer.reachOutput();
        else if (what == "lose")
            f->bellPlayer.loseOutput(OutputGone);
        else if (what == "fail")
            f->bellPlayer.failLate(FileUnread);
        else if (what == "stop")
            f->engine().stopBell(BellEngine::Bell::Student);
        else if (what == "anthem")
            f->ceremonies().startAnthem();
        else if (what == "siren")
            f->ceremonies().startSiren();
        else
            QFAIL(qPrintable("unknown action " + what));
    }
    f->clock.advanceTo(Boundary);
    ringByHand();
    f->clock.advanceTo(Boundary.addSecs(12));

    QSet<QString> slotNames;
    QCOMPARE(logSinceTheMinute(&slotNames), log);
    QCOMPARE(slotNames, QSet<QString>{byHand ? "hand" : "2dogrenci"});
    QCOMPARE(f->messages.reports, reports);
    QCOMPARE(f->messages.notices, QStringList());
}

void TestBellHeard::fileFailingBeforeItIsHeardEndsTheBellNormally_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("bellName");
    QTest::newRow("student: its announcement follows") << "2dogrenci" << 10 << "student bell";
    QTest::newRow("exit: the break music follows") << "3dcikis" << 15 << "exit bell";
}

// A file no decoder reads fails after open() has returned: it is reported,
// and the bell counts from its minute and hands over as if it had rung.
void TestBellHeard::fileFailingBeforeItIsHeardEndsTheBellNormally()
{
    QFETCH(QString, slot);
    QFETCH(int, seconds);
    QFETCH(QString, bellName);
    QVERIFY(f->folder.sql(
        QString("UPDATE gunler SET \"%1\" = '10:40' WHERE gunler = 'Pazartesi';").arg(slot)));
    f->start();
    f->bellPlayer.setHeardAtOnce(false);
    f->clock.advanceTo(Boundary.addMSecs(300));
    const QString file = f->bellPlayer.openFile();
    QVERIFY(!file.isEmpty());
    f->bellPlayer.failLate(FileUnread);
    QVERIFY(!f->bellPlayer.isOpen());
    QCOMPARE(f->messages.reports, QStringList{FileUnread});

    f->clock.advanceTo(Boundary.addMSecs(seconds * 1000 - 1));
    QVERIFY(f->engine().isCounting(slot == "3dcikis" ? BellEngine::Bell::Exit
                                                     : BellEngine::Bell::Student));
    QVERIFY(!f->music().isTickActive());
    f->clock.advanceTo(Boundary.addSecs(seconds));
    QCOMPARE(logSinceTheMinute().mid(0, 2),
             (QStringList{"300 " + bellName + " start\t" + FileUnread,
                          QString("%1 %2 end\tnever heard").arg(seconds * 1000).arg(bellName)}));
    if (slot == "3dcikis") {
        QVERIFY(f->music().isTickActive());
        QCOMPARE(f->musicPlayer.openFile(), f->sound("teneffus-1.mp3"));
    } else {
        QCOMPARE(f->bellPlayer.openFile(), f->sound("anons1.mp3"));
        QVERIFY(f->bellPlayer.isPlaying());
    }
    QCOMPARE(f->messages.reports, QStringList{FileUnread});
}

void TestBellHeard::everyStartHasItsEnd_data()
{
    // The student bell of 10:40 (10 s), then its announcement (60 s here).
    // At ms after the minute: "teacher" is the teacher bell by its button,
    // "stop" the student bell's stop button, "anthem" a ceremony.
    QTest::addColumn<QString>("teacherMinute"); // the teacher bell's slot 2dogretmen
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("log");

    const QString start = "0 student bell start\tok";
    const QString ended = "10000 student bell end\tok";
    const QString announced = "10000 student bell announcement start\tok";
    QTest::newRow("announcement played to its end")
        << "" << QStringList{}
        << QStringList{start, ended, announced, "70000 student bell announcement end\tok"};
    QTest::newRow("announcement cut short by the next minute's bell")
        << "10:41" << QStringList{}
        << QStringList{start, ended, announced,
                       "59800 student bell announcement end\tcut short by the next sound",
                       "60000 teacher bell start\tok"};
    QTest::newRow("announcement stopped by hand")
        << "" << QStringList{"20000 stop"}
        << QStringList{start, ended, announced,
                       "20000 student bell announcement end\tstopped by hand",
                       "20000 student bell stopped by hand\tok"};
    QTest::newRow("announcement cut short by a ceremony")
        << "" << QStringList{"20000 anthem"}
        << QStringList{start, ended, announced,
                       "20000 student bell announcement end\tcut short by a ceremony"};
    QTest::newRow("bell cut short by a ceremony")
        << "" << QStringList{"4000 anthem"}
        << QStringList{start, "4000 student bell end\tcut short by a ceremony"};
    QTest::newRow("bell cut short by the next bell")
        << "" << QStringList{"4000 teacher"}
        << QStringList{start, "4000 student bell end\tcut short by the next bell",
                       "4000 teacher bell start\tok"};
    // Two bells of one minute: the first never rings, and has no end.
    QTest::newRow("bell replaced at once in its minute")
        << "10:40" << QStringList{}
        << QStringList{"0 student bell start\treplaced by a later bell of this minute",
                       "0 teacher bell start\tok"};
}

// What starts in the bell log also ends there: a bell at the end of its
// count, however it came, and an announcement with its sound.
void TestBellHeard::everyStartHasItsEnd()
{
    QFETCH(QString, teacherMinute);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, log);
    QVERIFY(f->folder.sql(QString("UPDATE gunler SET \"2dogrenci\" = '10:40', \"2dogretmen\" = "
                                  "'%1' WHERE gunler = 'Pazartesi';")
                              .arg(teacherMinute)));
    f->bellPlayer.addFile(f->sound("anons1.mp3"), 60000);
    f->start();
    for (const QString &action : actions) {
        f->clock.advanceTo(Boundary.addMSecs(action.section(' ', 0, 0).toLongLong()));
        const QString what = action.section(' ', 1);
        if (what == "teacher")
            f->engine().startBell(BellEngine::Bell::Teacher);
        else if (what == "stop")
            f->engine().stopBell(BellEngine::Bell::Student);
        else if (what == "anthem")
            f->ceremonies().startAnthem();
        else
            QFAIL(qPrintable("unknown action " + what));
    }
    f->clock.advanceTo(Boundary.addSecs(75));

    // The lines of the teacher bell's own end and announcement are not asked for.
    QStringList lines = logSinceTheMinute();
    lines.removeIf([](const QString &line) {
        return line.contains("teacher bell end") || line.contains("teacher bell announcement");
    });
    QCOMPARE(lines, log);
    QCOMPARE(f->messages.reports, QStringList());
}

QTEST_GUILESS_MAIN(TestBellHeard)
#include "TestBellHeard.moc"
