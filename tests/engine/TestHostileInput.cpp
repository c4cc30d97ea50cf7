// Sound files that are missing or cannot be named, a playlist file of
// garbage, and hostile text in the fields a user types into: the program
// does not crash, the database keeps its tables and rows, a refused input
// says why, and only what a field is for is ever stored.

#include "EngineFixture.h"

#include "core/Guard.h"

#include "schedule/Timetable.h"
#include "schedule/TitleEditor.h"
#include "sounds/BellSounds.h"
#include "store/Schema.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

using Bell = BellEngine::Bell;
using Schema::BellKind;

const QDate Monday(2024, 9, 9);

QDateTime at(const QTime &time)
{
    return QDateTime(Monday, time, Qt::UTC);
}

// Every table of a database file with its definition, columns and rows,
// read through a connection of its own.
struct Snapshot
{
    QStringList schema;
    QMap<QString, QStringList> columns;
    QMap<QString, QList<QVariantList>> rows;

    static Snapshot of(const QString &file)
    {
        Snapshot s;
        const QString name = QStringLiteral("snapshot");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("PRAGMA integrity_check"));
                s.schema << (q.next() ? q.value(0).toString() : QStringLiteral("no answer"));
                q.exec(QStringLiteral(
                    "SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
                QStringList tables;
                while (q.next()) {
                    s.schema << q.value(0).toString() + ' ' + q.value(1).toString() + ' ' +
                                    q.value(2).toString();
                    if (q.value(0).toString() == QLatin1String("table"))
                        tables << q.value(1).toString();
                }
                for (const QString &table : tables) {
                    QSqlQuery rows(db);
                    rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
                    const QSqlRecord record = rows.record();
                    for (int i = 0; i < record.count(); ++i)
                        s.columns[table] << record.fieldName(i);
                    while (rows.next()) {
                        QVariantList row;
                        for (int i = 0; i < record.count(); ++i)
                            row << rows.value(i);
                        s.rows[table] << row;
                    }
                }
            } else {
                s.schema << QStringLiteral("cannot open");
            }
        }
        QSqlDatabase::removeDatabase(name);
        return s;
    }

    // The value of a column in the first row whose first column is key (or
    // in the first row when key is empty).
    QVariant &cell(const QString &table, const QString &key, const QString &column)
    {
        QList<QVariantList> &list = rows[table];
        const qsizetype c = columns[table].indexOf(column);
        for (QVariantList &row : list) {
            if (key.isEmpty() || row.first().toString() == key)
                return row[c];
        }
        static QVariant none;
        return none;
    }
};

// A text as the database keeps it: half of a character cannot be stored and
// becomes the replacement character.
QString asStored(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// The hostile texts every field is tried with.
void addHostileTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("O'Neil \"x\" `y`");
    QTest::newRow("like wildcards") << QStringLiteral("%_%");
    QTest::newRow("statement end") << QStringLiteral("08:30; DROP TABLE gunler; --");
    QTest::newRow("always true") << QStringLiteral("' OR '1'='1");
    QTest::newRow("closing the value")
        << QStringLiteral("x'); DELETE FROM calmasuresi; UPDATE gunler SET toplanma = ('");
    QTest::newRow("10 kB") << QString(10 * 1024, QLatin1Char('9'));
    QTest::newRow("control characters")
        << QStringLiteral("08\t:\r30\n") + QChar(0x1b) + QStringLiteral("[31m") + QChar(0x7);
    QTest::newRow("number, NUL, statement")
        << QStringLiteral("12") + QChar(0) + QStringLiteral("; DROP TABLE gunler");
    QTest::newRow("NUL inside") << QStringLiteral("08:30") + QChar(0) + QStringLiteral("; --");
    QTest::newRow("text direction") << QString(QChar(0x202E)) + QStringLiteral("03:80");
    QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) + QStringLiteral("12");
}

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f.reset(); }

    void dayWithEveryFileMissingStillRingsOnTime();
    void bellFileNameNotUtf8_data();
    void bellFileNameNotUtf8();
    void playlistOfGarbage();

    void timeFieldStoresOnlyItsOwnText_data() { addHostileTexts(); }
    void timeFieldStoresOnlyItsOwnText();
    void dayListNamingNoDayStoresNothing_data() { addHostileTexts(); }
    void dayListNamingNoDayStoresNothing();
    void volumeBoxesRefuseWhatIsNoNumber_data();
    void volumeBoxesRefuseWhatIsNoNumber();
    void durationBoxesRefuseWhatIsNoDuration_data() { addHostileTexts(); }
    void durationBoxesRefuseWhatIsNoDuration();
    void titleIsStoredAsTyped_data() { addHostileTexts(); }
    void titleIsStoredAsTyped();

private:
    QString database() const { return f->folder.file("gunsaat.mdb"); }
    void checkUnchanged(const Snapshot &before)
    {
        const Snapshot after = Snapshot::of(database());
        QCOMPARE(after.schema, before.schema);
        QCOMPARE(after.columns, before.columns);
        QCOMPARE(after.rows, before.rows);
    }

    std::unique_ptr<EngineFixture> f;
};

void TestHostileInput::init()
{
    f = std::make_unique<EngineFixture>(at(QTime(7, 59, 58, 250)));
    QVERIFY(f->databaseReady);
}

void TestHostileInput::dayWithEveryFileMissingStillRingsOnTime()
{
    // No bell or announcement file can be opened, all morning.
    for (const char *file :
         {"zil-ogrenci.mp3", "zil-ogretmen.mp3", "zil-cikis.mp3", "anons1.mp3", "anons2.mp3"})
        f->bellPlayer.removeFile(f->sound(file));
    f->start();
    f->clock.advanceTo(at(QTime(11, 1)));

    // Each slot of the morning started, was reported, and ended after its
    // own duration, as the bell log says.
    QFile log(f->folder.file("velorin.log"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QStringList> bySlot;
    for (const QString &line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList field = line.split('\t');
        if (field.size() == 5 && field[1].contains(QLatin1String("bell")))
            bySlot[field[2]] << field[0].mid(11, 8) + ' ' + field[1].section(' ', -1);
    }
    QCOMPARE(bySlot.value("toplanma"), (QStringList{"08:25:00 start", "08:25:10 end"}));
    QCOMPARE(bySlot.value("2dogrenci"),
             (QStringList{"09:18:00 start", "09:18:10 end", "09:18:10 start"}));
    QCOMPARE(bySlot.value("2dogretmen"),
             (QStringList{"09:20:00 start", "09:20:10 end", "09:20:10 start"}));
    QCOMPARE(bySlot.value("3dcikis"), (QStringList{"10:50:00 start", "10:50:15 end"}));
    QCOMPARE(bySlot.size(), 11); // 08:25 to 11:00
    // One report for each file that could not be opened, naming it.
    QCOMPARE(f->messages.reports.size(), 11 + 7); // 11 bells, 7 announcements
    for (const QString &r : f->messages.reports)
        QVERIFY2(r.contains(QLatin1String(".mp3")), qPrintable(r));
    QVERIFY(!f->bellPlayer.isOpen());
    QVERIFY(f->bellTest().state().row(BellEngine::Bell::Student).playEnabled);
}

void TestHostileInput::bellFileNameNotUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin-5 file name") << QByteArray("/okul/zil-\xf6\xf0renci.mp3");
    QTest::newRow("cut in a character") << QByteArray("/okul/zil-\xc3.mp3");
    QTest::newRow("bytes only") << QByteArray("\xff\xfe\x80\x81");
}

void TestHostileInput::bellFileNameNotUtf8()
{
    QFETCH(QByteArray, bytes);
    // As another program might have written it: bytes that are not UTF-8.
    QVERIFY(f->folder.sql(QStringLiteral("UPDATE calmasuresi SET ogrzili = CAST(X'%1' AS TEXT);")
                              .arg(QString::fromLatin1(bytes.toHex()))));
    f->start();
    f->clock.advance(1200);
    const QDateTime t0 = f->clock.now();
    f->engine().startBell(BellEngine::Bell::Student);
    QCOMPARE(f->messages.reports.size(), 1);
    QVERIFY(!f->bellPlayer.isOpen());

    // The bell counts its ten seconds and hands over to its announcement.
    f->clock.advance(10000);
    QCOMPARE(
        EngineFixture::events(f->bellPlayer, t0),
        (QStringList{"0 prepare anons1.mp3", "10000 open anons1.mp3", "10000 play anons1.mp3"}));
    QVERIFY(f->bellTest().state().row(BellEngine::Bell::Student).playEnabled);
    QCOMPARE(f->messages.reports.size(), 1);
}

void TestHostileInput::playlistOfGarbage()
{
    // Random bytes around the two tracks; NULs only after them, since the
    // list ends at the first NUL.
    QRandomGenerator random(13);
    const auto garbage = [&](int size, bool withNul) {
        QByteArray bytes;
        while (bytes.size() < size) {
            const char c = char(random.bounded(256));
            if (withNul || c != '\0')
                bytes += c;
        }
        return bytes;
    };
    QByteArray file = garbage(3000, false) + "\r\n" + f->sound("teneffus-1.mp3").toUtf8() + "\r\n" +
                      garbage(2000, false) + "\n" + f->sound("teneffus-2.mp3").toUtf8() + "\r\n" +
                      garbage(4000, true);
    QFile playlist(f->folder.file("muzikler/teneffus.txt"));
    QVERIFY(playlist.open(QIODevice::WriteOnly | QIODevice::Truncate));
    playlist.write(file);
    playlist.close();
    // Music in the break after lesson 1 (09:10:15 to 09:18).
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True';"));
    f->start();
    f->clock.advanceTo(at(QTime(9, 19)));

    // The garbage before the first track gives way to it, and the garbage
    // after each track to the next track: the two play in turn until the
    // 09:18 bell, without a message.
    // (The exit bell made the remembered entry, the garbage, ready first.)
    QStringList music = EngineFixture::events(f->musicPlayer, at(QTime(9, 10, 15)));
    QVERIFY(music.takeFirst().startsWith("-15000 prepare "));
    QCOMPARE(music, (QStringList{"0 open teneffus-1.mp3", "0 play teneffus-1.mp3",
                                 "180000 close teneffus-1.mp3", "180000 open teneffus-2.mp3",
                                 "180000 play teneffus-2.mp3", "380000 close teneffus-2.mp3",
                                 "380000 open teneffus-1.mp3", "380000 play teneffus-1.mp3",
                                 "465000 stop teneffus-1.mp3"}));
    QVERIFY(!f->music().isTickActive());
    QCOMPARE(f->messages.errors, QStringList());
    // Every line the list holds is shown; nothing was written back to it.
    QVERIFY(f->music().viewItems().contains("teneffus-2.mp3"));
    QVERIFY(playlist.open(QIODevice::ReadOnly));
    QCOMPARE(playlist.readAll(), file);
}

void TestHostileInput::timeFieldStoresOnlyItsOwnText()
{
    QFETCH(QString, text);
    f->start();
    Snapshot expected = Snapshot::of(database());
    Timetable &timetable = f->shell->timetable();
    QCOMPARE(timetable.chosenDay(), "Pazartesi");

    timetable.setTime(3, BellKind::TeacherEntry, text);
    timetable.saveEditedDay();

    // Stored as typed, in its own field of the shown day, and named as a
    // field that never rings.
    expected.cell("gunler", "Pazartesi", "3dogretmen") = asStored(text);
    checkUnchanged(expected);
    QCOMPARE(f->messages.errors, QStringList());
    QCOMPARE(f->messages.notices.size(), 1);
    QVERIFY(f->messages.notices.first().contains("3. Ders Öğretmen Giriş"));
    QCOMPARE(f->store().todayRow().value("3dogretmen"), asStored(text));
    // And it never rings: the day runs on without a bell in that minute.
    f->clock.advanceTo(at(QTime(10, 9)));
    QCOMPARE(f->messages.errors, QStringList());
}

void TestHostileInput::dayListNamingNoDayStoresNothing()
{
    QFETCH(QString, text);
    f->start();
    const Snapshot before = Snapshot::of(database());
    Timetable &timetable = f->shell->timetable();

    timetable.chooseDay(text);
    QVERIFY(!timetable.hasShownDay());
    QCOMPARE(timetable.time(1, BellKind::StudentEntry), QString());
    timetable.setTime(1, BellKind::StudentEntry, "08:00");
    QCOMPARE(timetable.time(1, BellKind::StudentEntry), QString());
    timetable.saveEditedDay();
    f->messages.answers = {true};
    timetable.copyToAllDays();

    checkUnchanged(before);
    QCOMPARE(f->messages.errors, QStringList());
    QCOMPARE(f->messages.notices, QStringList(2, QStringLiteral("Önce listeden bir gün seçiniz.")));
    // Today's bells are untouched.
    QCOMPARE(f->store().todayRow().value("toplanma"), "08:25");
}

void TestHostileInput::volumeBoxesRefuseWhatIsNoNumber_data()
{
    QTest::addColumn<int>("box"); // 0..2: the bells' boxes; 3: the playlist's
    QTest::addColumn<QString>("text");
    const char *boxes[] = {"student", "teacher", "exit", "playlist"};
    for (int box = 0; box < 4; ++box) {
        for (const QString &text :
             {QStringLiteral("50; DROP TABLE calmasuresi"), QStringLiteral("' OR '1'='1"),
              QStringLiteral("%"), QStringLiteral("_"), QString(10 * 1024, QLatin1Char('7')),
              QStringLiteral("5") + QChar(0) + QStringLiteral("0"),
              QStringLiteral("\t\r\n") + QChar(0x1b), QString(QChar(0xD800))})
            QTest::addRow("%s %s", boxes[box],
                          qPrintable(text.left(12).toUtf8().toPercentEncoding()))
                << box << text;
    }
}

void TestHostileInput::volumeBoxesRefuseWhatIsNoNumber()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    f->start();
    const Snapshot before = Snapshot::of(database());
    BellSounds &sounds = f->shell->bellSounds();
    const Bell bell = RingingBells[qMin(box, 2)];
    // The playlist's box is typed into as the break-music page hands it on.
    const auto type = [&](const QString &typed) {
        if (box < 3)
            sounds.typeVolume(bell, typed);
        else
            runGuarded(f->messages, [&] { f->music().storePlaylistVolume(typed); });
    };
    const auto volumeNow = [&] { return box < 3 ? sounds.volume(bell) : f->music().pageVolume(); };
    const int volume = volumeNow();

    type(text);

    // Refused with a message that names what was typed; nothing stored,
    // the volume as it was.
    QCOMPARE(f->messages.errors.size(), 1);
    QVERIFY(f->messages.errors.first().contains("not a valid integer value"));
    QCOMPARE(volumeNow(), volume);
    checkUnchanged(before);
    // A number typed next is taken as usual.
    type("42");
    QCOMPARE(volumeNow(), 42);
    QCOMPARE(f->messages.errors.size(), 1);
}

void TestHostileInput::durationBoxesRefuseWhatIsNoDuration()
{
    QFETCH(QString, text);
    f->start();
    BellSounds &sounds = f->shell->bellSounds();
    for (Bell bell : {Bell::Student, Bell::Teacher, Bell::Exit}) {
        const Snapshot before = Snapshot::of(database());
        sounds.typeDuration(bell, text);
        sounds.saveBellSound(bell);
        QCOMPARE(f->messages.notices.size(), 1);
        QCOMPARE(f->messages.notices.takeFirst(), BellSounds::badDurationMessage(bell));
        checkUnchanged(before);

        // Another write of the settings row does not take the text along.
        Snapshot expected = before;
        sounds.typeVolume(bell, "33");
        const char *volumeColumn[] = {"ogrgirses", "ogretgirses", "derscikisses"};
        expected.cell("calmasuresi", QString(),
                      volumeColumn[int(bell == Bell::Teacher) + 2 * int(bell == Bell::Exit)]) =
            "33";
        checkUnchanged(expected);
        QCOMPARE(f->messages.errors, QStringList());
    }
}

void TestHostileInput::titleIsStoredAsTyped()
{
    QFETCH(QString, text);
    f->start();
    Snapshot expected = Snapshot::of(database());
    TitleEditor &editor = f->shell->titleEditor();

    editor.setEditedText(text);
    editor.saveTitle();

    expected.cell("baslik", QString(), "baslik") = asStored(text);
    checkUnchanged(expected);
    QCOMPARE(f->messages.errors, QStringList());
    QCOMPARE(editor.title(), text);
}

QTEST_GUILESS_MAIN(TestHostileInput)
#include "TestHostileInput.moc"
