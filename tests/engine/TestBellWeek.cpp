// A school week on simulated time with the shipped timetable: every slot
// rings once, in its minute, with its file, for its duration, at its volume;
// announcements follow the entry bells; break music fills the breaks that
// have it switched on.

#include "EngineFixture.h"

#include "store/Schema.h"

#include <QRegularExpression>
#include <QTest>

namespace {

using Bell = BellEngine::Bell;
using Schema::BellKind;

// A Monday; the program starts a little before eight.
const QDate Monday(2024, 9, 9);

QDateTime at(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

struct Ring
{
    QDateTime start;
    QString file;
    int seconds;
    int volume;
    QString announcement;
    bool stopsMusic;
    bool exit;
};

// The slots in the order the dispatch tests them, with what each rings.
struct SlotBell
{
    QString column;
    Bell bell; // whose file, duration and volume it rings
    QString announcement;
};

QList<SlotBell> slotsInTestOrder()
{
    QList<SlotBell> out{{"toplanma", Bell::Student, ""}};
    for (int lesson = 2; lesson <= 12; ++lesson)
        out.append(
            {Schema::slotColumn(lesson, BellKind::StudentEntry), Bell::Student, "anons1.mp3"});
    for (int lesson = 1; lesson <= 12; ++lesson)
        out.append(
            {Schema::slotColumn(lesson, BellKind::TeacherEntry), Bell::Teacher, "anons2.mp3"});
    for (int lesson = 1; lesson <= 12; ++lesson)
        out.append({Schema::slotColumn(lesson, BellKind::LessonExit), Bell::Exit, ""});
    return out;
}

// Writes "<ms since Monday 00:00> <what> <file name>" lines while keeping
// track of the player's open file, as the player contract logs them.
class ExpectedLog
{
public:
    void open(const QDateTime &when, const QString &file)
    {
        if (!m_open.isEmpty())
            add(when, "close", m_open);
        m_open = file;
        add(when, "open", file);
        add(when, "play", file);
    }
    // A bell is armed just before its minute, to start on its boundary.
    void arm(const QDateTime &boundary, const QString &file)
    {
        const QDateTime when = boundary.addMSecs(-BellEngine::ArmLeadMs);
        if (!m_open.isEmpty())
            add(when, "close", m_open);
        m_open = file;
        add(when, "open", file);
        add(when, "playAt", file);
    }
    void prepare(const QDateTime &when, const QString &file) { add(when, "prepare", file); }
    void stop(const QDateTime &when) { add(when, "stop", m_open); }
    void close(const QDateTime &when)
    {
        add(when, "close", m_open);
        m_open.clear();
    }
    QStringList lines;

private:
    void add(const QDateTime &when, const QString &what, const QString &file)
    {
        lines << QStringLiteral("%1 %2 %3")
                     .arg(at(Monday, QTime(0, 0)).msecsTo(when))
                     .arg(what, file);
    }
    QString m_open;
};

} // namespace

class TestBellWeek : public QObject
{
    Q_OBJECT
private slots:
    void shippedTimetableRingsAllWeek();
};

void TestBellWeek::shippedTimetableRingsAllWeek()
{
    EngineFixture f(at(Monday, QTime(7, 59, 58, 250)));
    QVERIFY(f.databaseReady);
    // Music in the breaks after lessons 1, 3 and 7 only.
    QVERIFY(f.folder.sql("UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True', "
                         "ten3 = 'True', ten7 = 'True';"));
    const QList<int> musicBreaks{1, 3, 7};
    f.start();

    // What the week should sound like, from the rows as stored.
    QList<Ring> rings;
    struct Break
    {
        QDateTime from, until;
    };
    QList<Break> breaks;
    Store &store = f.store();
    const Settings settings = store.settings();
    const QRegularExpression minute(QStringLiteral("^\\d\\d:\\d\\d$"));
    for (int d = 0; d < 7; ++d) {
        const QDate date = Monday.addDays(d);
        store.selectDayRow(store.editedDayRow(), Schema::dayName(date.dayOfWeek()));
        const Dataset &row = store.editedDayRow();
        QList<Ring> today;
        for (const SlotBell &slot : slotsInTestOrder()) {
            const QString text = row.value(slot.column);
            if (!minute.match(text).hasMatch())
                continue;
            const Settings::BellSound &sound = settings.bell(slot.bell);
            today.append({at(date, QTime::fromString(text, "HH:mm")),
                          QFileInfo(sound.file).fileName(), sound.seconds.toInt(),
                          sound.volume.toInt(), slot.announcement,
                          slot.column != QLatin1String("toplanma"), slot.bell == Bell::Exit});
        }
        std::stable_sort(today.begin(), today.end(),
                         [](const Ring &a, const Ring &b) { return a.start < b.start; });
        rings += today;
        for (int k : musicBreaks) {
            const QString exit = row.value(Schema::slotColumn(k, BellKind::LessonExit));
            const QString next = row.value(Schema::slotColumn(k + 1, BellKind::StudentEntry));
            if (minute.match(exit).hasMatch() && minute.match(next).hasMatch())
                breaks.append({at(date, QTime::fromString(exit, "HH:mm"))
                                   .addSecs(settings.bell(Bell::Exit).seconds.toInt()),
                               at(date, QTime::fromString(next, "HH:mm"))});
        }
    }
    QCOMPARE(rings.size(), 5 * 24); // eight lessons on each weekday, none at the weekend
    QCOMPARE(breaks.size(), 5 * 3);

    ExpectedLog bells;
    for (int i = 0; i < rings.size(); ++i) {
        const Ring &r = rings[i];
        const QDateTime end = r.start.addSecs(r.seconds);
        if (i + 1 < rings.size())
            QVERIFY2(end < rings[i + 1].start, "the shipped bells do not overlap");
        // Prepared from the minute's last five seconds, and what follows it
        // as it starts.
        bells.prepare(r.start.addSecs(-5), r.file);
        bells.arm(r.start, r.file);
        if (!r.announcement.isEmpty())
            bells.prepare(r.start, r.announcement);
        bells.stop(end);
        if (!r.announcement.isEmpty())
            bells.open(end, r.announcement);
    }

    // Each break resumes the entry the previous one was stopped at and plays
    // the list on, wrapping. Every bell but the assembly bell stops the music
    // player again as it starts, the next entry bell ending the break; each
    // lesson-exit bell prepares the entry a break would resume.
    ExpectedLog music;
    const QStringList tracks{"teneffus-1.mp3", "teneffus-2.mp3"};
    const QList<qint64> lengths{EngineFixture::Track1Ms, EngineFixture::Track2Ms};
    int entry = 0; // marsses as shipped
    int nextBreak = 0;
    bool musicOpen = false;
    for (const Ring &r : rings) {
        for (; nextBreak < breaks.size() && breaks[nextBreak].from < r.start; ++nextBreak) {
            const Break &b = breaks[nextBreak];
            QCOMPARE(b.until, r.start);
            QDateTime t = b.from;
            music.open(t, tracks[entry]);
            musicOpen = true;
            for (;;) {
                const QDateTime trackEnd = t.addMSecs(lengths[entry]);
                QVERIFY(trackEnd != b.until);
                if (trackEnd > b.until)
                    break;
                music.close(trackEnd);
                entry = (entry + 1) % tracks.size();
                t = trackEnd;
                music.open(t, tracks[entry]);
            }
        }
        if (musicOpen && r.stopsMusic)
            music.stop(r.start);
        if (r.exit)
            music.prepare(r.start, tracks[entry]);
    }
    QCOMPARE(nextBreak, breaks.size());

    f.clock.advanceTo(at(Monday.addDays(7), QTime(0, 0, 30)));

    const QDateTime t0 = at(Monday, QTime(0, 0));
    QCOMPARE(EngineFixture::events(f.bellPlayer, t0), bells.lines);
    QCOMPARE(EngineFixture::events(f.musicPlayer, t0), music.lines);
    QCOMPARE(f.messages.errors, QStringList());

    // Each bell set its own volume as it started.
    for (const Ring &r : rings) {
        const RecordingMixer::Write *last = nullptr;
        for (const auto &w : f.mixer.writesLog) {
            if (w.when <= r.start)
                last = &w;
        }
        QVERIFY(last);
        QCOMPARE(last->when, r.start);
        QCOMPARE(last->level, levelOf(r.volume));
    }
    // The bell-test panel is idle again at the end of the week.
    const BellTestPanelState &panel = f.bellTest().state();
    for (Bell bell : BellEngine::RingingBells) {
        QVERIFY(panel.row(bell).playEnabled);
        QVERIFY(!panel.row(bell).stopEnabled);
    }
    QVERIFY(panel.goToBreakMusicEnabled);
}

QTEST_GUILESS_MAIN(TestBellWeek)
#include "TestBellWeek.moc"
