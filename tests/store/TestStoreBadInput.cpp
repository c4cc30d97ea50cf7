// The store given a gunsaat.mdb that is not a good one, and text that could
// break a statement: a clear error and the file left as it was, or the text
// stored exactly as typed and nothing else touched.

#include "TempFolder.h"
#include "core/Errors.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// Everything in the file as a plain connection reads it, one text per row:
// the schema, then each table's rows in order.
QStringList dump(const QString &path)
{
    static int counter = 0;
    const QString name = QStringLiteral("bad-input-dump-%1").arg(counter++);
    QStringList lines;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return {"cannot open: " + db.lastError().text()};
        for (const QString &sql :
             {QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"),
              QStringLiteral("SELECT 'gunler', * FROM gunler ORDER BY rowid"),
              QStringLiteral("SELECT 'calmasuresi', * FROM calmasuresi ORDER BY rowid"),
              QStringLiteral("SELECT 'baslik', * FROM baslik ORDER BY rowid")}) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                lines << "failed: " + q.lastError().text();
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                lines << row.join(QChar(0x1f));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return lines;
}

// Makes a file immutable (chattr +i) for as long as it lives: even root
// cannot write it then, unlike after a chmod.
class ImmutableFile
{
public:
    explicit ImmutableFile(const QString &path) : m_path(path)
    {
        m_set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ImmutableFile()
    {
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};

QString nul()
{
    return QString(QChar(u'\0'));
}

} // namespace

class TestStoreBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void badFileIsRefusedUntouched_data();
    void badFileIsRefusedUntouched();
    void readOnlyFileIsReadButNeverWritten();

    void hostileTextIsStoredAsTyped_data();
    void hostileTextIsStoredAsTyped();
    void hostileDayNameSelectsNothing_data();
    void hostileDayNameSelectsNothing();

private:
    QByteArray m_shipped;
    int m_pageSize = 0;
    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<Store> m_store;

    QString file() const { return m_folder->file("gunsaat.mdb"); }
    static void addHostileTexts();
};

void TestStoreBadInput::initTestCase()
{
    TempFolder folder;
    QVERIFY(folder.installDatabase());
    m_shipped = readBytes(folder.file("gunsaat.mdb"));
    QVERIFY(m_shipped.size() > 100);
    // The page size, big-endian at offset 16 of the header; 1 stands for 65536.
    const int size = quint8(m_shipped.at(16)) << 8 | quint8(m_shipped.at(17));
    m_pageSize = size == 1 ? 65536 : size;
    QVERIFY(m_shipped.size() > m_pageSize);
}

void TestStoreBadInput::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
    m_store = std::make_unique<Store>(m_folder->path());
}

void TestStoreBadInput::cleanup()
{
    m_store.reset();
    m_folder.reset();
}

void TestStoreBadInput::badFileIsRefusedUntouched_data()
{
    // A missing file, an empty one and a text file are covered with the
    // store's own tests; these are the damaged and the foreign ones.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("sql"); // run on the shipped file to make it
    const QByteArray header = m_shipped.left(100);
    QTest::newRow("random bytes") << randomBytes(64 * 1024, 1) << QString();
    QTest::newRow("header, then garbage")
        << header + randomBytes(m_shipped.size() - header.size(), 2) << QString();
    QTest::newRow("header only") << header << QString();
    QTest::newRow("cut after the first page") << m_shipped.left(m_pageSize) << QString();
    QTest::newRow("cut in half") << m_shipped.left(m_shipped.size() / 2) << QString();
    QTest::newRow("another program's database")
        << QByteArray()
        << "DROP TABLE gunler; DROP TABLE calmasuresi; DROP TABLE baslik;"
           "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x');";
    // Opening an older file adds a column; a file that then fails to load
    // must not keep it.
    QTest::newRow("older file without the day table")
        << QByteArray() << "ALTER TABLE calmasuresi DROP COLUMN anases; DROP TABLE gunler;";
}

void TestStoreBadInput::badFileIsRefusedUntouched()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, sql);
    if (sql.isEmpty())
        QVERIFY(writeBytes(file(), content));
    else
        QVERIFY(m_folder->sql(sql));
    const QByteArray before = readBytes(file());
    const QStringList entries = QDir(m_folder->path()).entryList(QDir::AllEntries);

    try {
        m_store->openStore();
        QFAIL("opening should fail");
    } catch (const StoreError &e) {
        QVERIFY2(e.text().contains(file()), qPrintable(e.text()));
    }
    QVERIFY(!m_store->isOpen());
    QVERIFY_THROWS_EXCEPTION(StoreError, m_store->saveSetting("ten1", "True"));
    // Nothing created beside it (no journal left), not a byte changed.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries), entries);
    QVERIFY(readBytes(file()) == before);
}

void TestStoreBadInput::readOnlyFileIsReadButNeverWritten()
{
    // A file nobody may write still rings the bells: it opens and reads, and
    // each save fails with the file's name, leaving the file as it was.
    const QByteArray before = readBytes(file());
    ImmutableFile immutable(file());
    if (!immutable.isSet())
        QSKIP("chattr +i does not work here (needs root on a file system with "
              "the immutable flag); a chmod does not stop root from writing");
    QFile probe(file());
    QVERIFY(!probe.open(QIODevice::ReadWrite));

    m_store->openStore();
    m_store->selectDayRow(m_store->todayRow(), "Salı");
    QCOMPARE(m_store->todayRow().value("1dogretm"), QString("08:30"));
    QCOMPARE(m_store->setting("derscikis"), QString("15"));

    const auto refused = [&](const std::function<void()> &write) {
        try {
            write();
        } catch (const StoreError &e) {
            return e.text().contains(file()) ? QString() : "unclear message: " + e.text();
        }
        return QStringLiteral("the write did not fail");
    };
    QString fault = refused([&] { m_store->saveSettings({{"ten1", "True"}, {"marsses", "3"}}); });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(m_store->settingsRow().hasPendingChanges()); // kept for a later save
    m_store->selectDayRow(m_store->editedDayRow(), "Cuma");
    m_store->editedDayRow().setValue("toplanma", "07:00");
    fault = refused([&] { m_store->post(m_store->editedDayRow()); });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    m_store->titleRow().setValue("baslik", "Yeni");
    fault = refused([&] { m_store->post(m_store->titleRow()); });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = refused([&] {
        m_store->executeStatement(
            QStringLiteral("UPDATE gunler SET %1 = ?").arg(Schema::quoted("1dcikis")), {"xx:xx"});
    });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    m_store.reset();
    QVERIFY(readBytes(file()) == before);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"gunsaat.mdb"});
}

void TestStoreBadInput::addHostileTexts()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QString long10k;
    const QString piece = QStringLiteral("ğüşİıöç'\"%_;--\n😀 ");
    while (long10k.size() < 10 * 1024)
        long10k += piece;
    QString controls;
    for (char16_t c = 1; c < 0x20; ++c)
        controls += QChar(c);
    controls += QChar(0x7f);
    const QString high(QChar(0xd800));
    const QString low(QChar(0xdc00));
    const QString replaced(QChar::ReplacementCharacter);

    const auto asTyped = [](const char *name, const QString &text) {
        QTest::newRow(name) << text << text;
    };
    asTyped("quotes", QStringLiteral("it's \"quoted\" '' \"\" `x`"));
    asTyped("wildcards", QStringLiteral("100% _x_ %%"));
    asTyped("semicolons", QStringLiteral("a; b;;"));
    asTyped("sql", QStringLiteral("x'); DROP TABLE gunler;--"));
    asTyped("sql, double quote", QStringLiteral("x\"); DELETE FROM calmasuresi; /* */ --"));
    asTyped("backslashes", QStringLiteral("C:\\muzik\\zil.mp3\\'"));
    asTyped("10 kB", long10k);
    asTyped("line breaks, tab", QStringLiteral("a\r\nb\nc\rd\te"));
    asTyped("control characters", controls);
    // Text is bound with its length, so a NUL is kept like any character.
    asTyped("NUL inside", "a" + nul() + "b");
    asTyped("NUL at the end", "ab" + nul());
    asTyped("number-like", QStringLiteral("007"));
    asTyped("blanks around", QStringLiteral("  x  "));
    asTyped("empty", QString(""));
    // Half a surrogate pair (a length limit can cut a pair) cannot be stored
    // as such: it becomes U+FFFD, and the characters around it stay.
    QTest::newRow("lone high surrogate at the end") << "x" + high << "x" + replaced;
    QTest::newRow("lone high surrogate inside") << "x" + high + "y"
                                                << "x" + replaced + "y";
    QTest::newRow("lone low surrogate") << low + "x" << replaced + "x";
    QTest::newRow("surrogates reversed") << low + high << replaced + replaced;
}

void TestStoreBadInput::hostileTextIsStoredAsTyped_data()
{
    addHostileTexts();
}

void TestStoreBadInput::hostileTextIsStoredAsTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    m_store->openStore();
    const QStringList before = dump(file());

    // Each column gets its own text, so that a mix-up of columns shows too.
    const auto typed = [&](int column) { return QString::number(column) + '|' + text; };
    QList<QPair<QString, QString>> settings;
    for (int i = 0; i < Schema::settingsColumns().size(); ++i)
        settings.append({Schema::settingsColumns().at(i), typed(i)});
    m_store->saveSettings(settings);
    m_store->titleRow().setValue("baslik", text);
    m_store->post(m_store->titleRow());
    m_store->selectDayRow(m_store->editedDayRow(), "Çarşamba");
    for (int i = 0; i < Schema::SlotCount; ++i)
        m_store->editedDayRow().setValue(Schema::slotColumns().at(i), typed(i));
    m_store->post(m_store->editedDayRow());

    // What a fresh start reads back, and what the running store holds.
    const auto kept = [&](int column) { return QString::number(column) + '|' + stored; };
    Store store(m_folder->path());
    store.openStore();
    for (int i = 0; i < Schema::settingsColumns().size(); ++i) {
        QCOMPARE(store.setting(Schema::settingsColumns().at(i)), kept(i));
        QCOMPARE(m_store->setting(Schema::settingsColumns().at(i)), kept(i));
    }
    QCOMPARE(store.titleRow().value("baslik"), stored);
    QCOMPARE(m_store->titleRow().value("baslik"), stored);
    store.selectDayRow(store.todayRow(), "Çarşamba");
    QCOMPARE(store.todayRow().rowCount(), 1);
    for (int i = 0; i < Schema::SlotCount; ++i) {
        QCOMPARE(store.todayRow().value(Schema::slotColumns().at(i)), kept(i));
        QCOMPARE(m_store->editedDayRow().value(Schema::slotColumns().at(i)), kept(i));
    }

    // The schema and every other row as they were.
    const QString sep(QChar(0x1f));
    const QStringList written{"calmasuresi" + sep, "baslik" + sep,
                              "gunler" + sep + "Çarşamba" + sep};
    const QStringList after = dump(file());
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        const auto key = std::find_if(written.begin(), written.end(),
                                      [&](const QString &k) { return before.at(i).startsWith(k); });
        if (key != written.end())
            QVERIFY2(after.at(i).startsWith(*key), qPrintable(after.at(i).left(80)));
        else
            QCOMPARE(after.at(i), before.at(i));
    }
}

void TestStoreBadInput::hostileDayNameSelectsNothing_data()
{
    addHostileTexts();
    // A real day with something around it must not find that day.
    const auto around = [](const char *name, const QString &text) {
        QTest::newRow(name) << text << text;
    };
    around("day, NUL", "Cuma" + nul());
    around("NUL, day", nul() + "Cuma");
    around("day, lone surrogate", "Cuma" + QString(QChar(0xd800)));
    around("day, line break", QStringLiteral("Cuma\n"));
    around("day, blank", QStringLiteral("Cuma "));
    around("day, sql", QStringLiteral("Cuma'); DROP TABLE gunler;--"));
    around("day, or", QStringLiteral("Cuma\" OR \"1\"=\"1"));
}

void TestStoreBadInput::hostileDayNameSelectsNothing()
{
    QFETCH(QString, text);
    m_store->openStore();
    const QStringList before = dump(file());

    m_store->selectDayRow(m_store->todayRow(), text);
    QCOMPARE(m_store->todayRow().rowCount(), 0);
    QCOMPARE(m_store->todayRow().value("toplanma"), QString());
    // The schedule page saving that day writes nothing, and adds no row.
    m_store->selectDayRow(m_store->editedDayRow(), text);
    m_store->editedDayRow().setValue("toplanma", "07:00");
    QVERIFY_THROWS_EXCEPTION(StoreError, m_store->post(m_store->editedDayRow()));

    QCOMPARE(dump(file()), before);
    m_store->selectDayRow(m_store->todayRow(), "Cuma");
    QCOMPARE(m_store->todayRow().value("toplanma"), QString("08:25"));
}

QTEST_GUILESS_MAIN(TestStoreBadInput)
#include "TestStoreBadInput.moc"
