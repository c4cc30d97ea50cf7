// The store against locks held by other programs and against a file or
// folder that may not be written, on a real SQLite file: no call waits, a
// setting saved meanwhile applies at once and reaches the file later, and a
// file that cannot be written is reported once.

#include "FakeClock.h"
#include "FakeMessages.h"
#include "StoreTrouble.h"
#include "TempFolder.h"
#include "core/Errors.h"
#include "store/Store.h"

#include <QTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(HeldLock::Kind)

class TestStoreLocks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lockedFileNeverHoldsUpACall_data();
    void lockedFileNeverHoldsUpACall();
    void settingSavedDuringALockLandsOnceItIsGone_data();
    void settingSavedDuringALockLandsOnceItIsGone();
    void unwritableFileIsReportedOnceAndItsSettingsStillApply_data();
    void unwritableFileIsReportedOnceAndItsSettingsStillApply();
    void explicitSaveCarriesWhatWaitsAndEndsTheRetries();
    void settingsStillWaitingAreWrittenAsTheProgramEnds();

private:
    QString file() const { return m_folder->file("gunsaat.mdb"); }
    // A settings column as the file holds it, read through a connection of its own.
    QString inFile(const QString &column) const
    {
        Store other(m_folder->path());
        other.openStore();
        return other.setting(column);
    }
    void openStore()
    {
        m_store = std::make_unique<Store>(m_folder->path(), m_clock.get(), m_messages.get());
        m_store->openStore();
    }

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<Store> m_store;
};

void TestStoreLocks::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    m_messages = std::make_unique<FakeMessages>();
    openStore();
}

void TestStoreLocks::cleanup()
{
    m_store.reset();
    m_messages.reset();
    m_clock.reset();
    m_folder.reset();
}

void TestStoreLocks::lockedFileNeverHoldsUpACall_data()
{
    QTest::addColumn<HeldLock::Kind>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("reads");
    QTest::newRow("another program writing (reserved)") << HeldLock::Reserved << true << true;
    QTest::newRow("another program committing (exclusive)")
        << HeldLock::Exclusive << false << false;
    QTest::newRow("another program reading (shared)") << HeldLock::Shared << true << true;
}

void TestStoreLocks::lockedFileNeverHoldsUpACall()
{
    // Each call either goes through or fails at once; none waits for the
    // lock, which is still held when it returns. No lock lets a write through.
    QFETCH(HeldLock::Kind, kind);
    QFETCH(bool, opens);
    QFETCH(bool, reads);
    HeldLock lock(file(), kind);
    QVERIFY2(lock.error().isEmpty(), qPrintable(lock.error()));

    const auto succeeds = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const StoreError &) {
            return false;
        }
        return true;
    };
    Store late(m_folder->path());
    QCOMPARE(succeeds([&] { late.openStore(); }), opens);
    QCOMPARE(succeeds([&] { m_store->selectDayRow(m_store->editedDayRow(), "Cuma"); }), reads);
    try {
        m_store->saveSettings({{"ten2", "True"}});
        QFAIL("a save went through a lock");
    } catch (const StoreError &e) {
        // The text the user already knows from any failed save.
        QVERIFY2(e.text().startsWith("Veritabanına yazılamadı: " + file()), qPrintable(e.text()));
    }
    QVERIFY(m_store->settingsRow().hasPendingChanges()); // kept for the next write
    m_store->saveSettingNowOrLater("marsses", "5");
    QVERIFY(m_store->hasUnwrittenSettings());
    QVERIFY(lock.isHeld());
    QCOMPARE(m_messages->reports, QStringList()); // a lock goes away by itself

    lock.release();
    m_clock->advance(Store::RetryMs);
    QVERIFY(!m_store->hasUnwrittenSettings());
    QCOMPARE(inFile("marsses"), QString("5"));
    QCOMPARE(inFile("ten2"), QString("True"));
}

void TestStoreLocks::settingSavedDuringALockLandsOnceItIsGone_data()
{
    QTest::addColumn<HeldLock::Kind>("kind");
    QTest::newRow("reserved") << HeldLock::Reserved;
    QTest::newRow("exclusive") << HeldLock::Exclusive;
    QTest::newRow("shared") << HeldLock::Shared;
}

void TestStoreLocks::settingSavedDuringALockLandsOnceItIsGone()
{
    QFETCH(HeldLock::Kind, kind);
    const QString before = inFile("marsses");
    {
        HeldLock lock(file(), kind, 60000);
        QVERIFY2(lock.error().isEmpty(), qPrintable(lock.error()));
        m_store->saveSettingNowOrLater("marsses", "3");
        m_store->saveSettingsNowOrLater({{"marsses", "4"}, {"tmuzikses", "55"}});
        // The program goes on with the new values at once.
        QCOMPARE(m_store->setting("marsses"), QString("4"));
        QCOMPARE(m_store->setting("tmuzikses"), QString("55"));
        // Tried again and again while the lock stays, and never reported.
        m_clock->advance(30 * Store::RetryMs);
        QVERIFY(m_store->hasUnwrittenSettings());
        QVERIFY(lock.isHeld());
    }
    if (kind != HeldLock::Exclusive)
        QCOMPARE(inFile("marsses"), before); // readable meanwhile, and untouched
    m_clock->advance(Store::RetryMs);
    QVERIFY(!m_store->hasUnwrittenSettings());
    // The latest values, in one write.
    QCOMPARE(inFile("marsses"), QString("4"));
    QCOMPARE(inFile("tmuzikses"), QString("55"));
    QVERIFY(!m_store->settingsRow().hasPendingChanges());
    QCOMPARE(m_messages->reports, QStringList());
}

void TestStoreLocks::unwritableFileIsReportedOnceAndItsSettingsStillApply_data()
{
    QTest::addColumn<bool>("wholeFolder");
    QTest::newRow("file may not be written") << false;
    QTest::newRow("folder may not be written") << true;
}

void TestStoreLocks::unwritableFileIsReportedOnceAndItsSettingsStillApply()
{
    // A folder that may not be written keeps the journal from being created.
    QFETCH(bool, wholeFolder);
    auto readOnly = std::make_unique<ReadOnlyPath>(wholeFolder ? m_folder->path() : file());
    if (!readOnly->isReadOnly())
        QSKIP("neither chmod nor chattr makes the file read-only here");

    for (const QString &volume : {"81", "82", "83"})
        QVERIFY_THROWS_NO_EXCEPTION(m_store->saveSettingNowOrLater("ogrgirses", volume));
    QCOMPARE(m_store->setting("ogrgirses"), QString("83"));
    m_clock->advance(20 * Store::RetryMs);
    QCOMPARE(m_messages->reports.size(), 1);
    QVERIFY2(m_messages->reports.first().contains(file()), qPrintable(m_messages->reports.first()));
    QCOMPARE(m_messages->errors, m_messages->reports); // nothing waited for OK

    // Someone sees to the file: the value lands at the next try.
    readOnly->restore();
    m_clock->advance(Store::RetryMs);
    QVERIFY(!m_store->hasUnwrittenSettings());
    QCOMPARE(inFile("ogrgirses"), QString("83"));

    // Unwritable again later: told again, once.
    readOnly = std::make_unique<ReadOnlyPath>(wholeFolder ? m_folder->path() : file());
    m_store->saveSettingNowOrLater("ogrgirses", "84");
    m_clock->advance(5 * Store::RetryMs);
    QCOMPARE(m_messages->reports.size(), 2);
    readOnly.reset();
}

void TestStoreLocks::explicitSaveCarriesWhatWaitsAndEndsTheRetries()
{
    {
        HeldLock lock(file(), HeldLock::Reserved, 60000);
        m_store->saveSettingNowOrLater("marsses", "6");
    }
    // Written by the user's own save before the retry came round.
    m_store->saveSettings({{"ten1", "True"}});
    QVERIFY(!m_store->hasUnwrittenSettings());
    QCOMPARE(inFile("marsses"), QString("6"));
    // A value written since by another program is not overwritten by a
    // retry left over.
    QVERIFY(m_folder->sql("UPDATE calmasuresi SET marsses = '9';"));
    m_clock->advance(5 * Store::RetryMs);
    QCOMPARE(inFile("marsses"), QString("9"));
}

void TestStoreLocks::settingsStillWaitingAreWrittenAsTheProgramEnds()
{
    // The lock goes a moment after the program was told to end, before the
    // next retry: the value is not lost.
    HeldLock lock(file(), HeldLock::Reserved, 300);
    m_store->saveSettingNowOrLater("marsses", "7");
    QVERIFY(m_store->hasUnwrittenSettings());
    m_store.reset();
    lock.release();
    QCOMPARE(inFile("marsses"), QString("7"));
}

QTEST_GUILESS_MAIN(TestStoreLocks)
#include "TestStoreLocks.moc"
