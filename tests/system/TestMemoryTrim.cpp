#include "FakeClock.h"

#include "system/MemoryTrim.h"

#include <QTest>

// The trim after sounds: late enough that the sound is closed, once for a
// run of sounds, and again for sounds that come later.
class TestMemoryTrim : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<MemoryTrim> m_trim;
    int m_trims = 0;

private slots:
    void init()
    {
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 14), QTime(8, 30)));
        m_trims = 0;
        m_trim = std::make_unique<MemoryTrim>(*m_clock, [this] { ++m_trims; });
    }
    void cleanup()
    {
        m_trim.reset();
        m_clock.reset();
    }

    void nothingIsTrimmedWithoutASound()
    {
        m_clock->advance(60 * 60 * 1000);
        QCOMPARE(m_trims, 0);
    }

    void trimsOnceTheDelayAfterTheLastSound_data()
    {
        // Sound ends at these ms after the start; the trims seen by the times.
        QTest::addColumn<QList<int>>("ends");
        QTest::addColumn<QList<int>>("checkAt");
        QTest::addColumn<QList<int>>("trimsBy");
        const int d = MemoryTrim::DelayMs;
        QTest::newRow("one sound")
            << QList<int>{0} << QList<int>{d - 1, d, 10 * d} << QList<int>{0, 1, 1};
        QTest::newRow("bell then its announcement")
            << QList<int>{0, 3000} << QList<int>{d, d + 2999, d + 3000} << QList<int>{0, 0, 1};
        QTest::newRow("two bells a minute apart")
            << QList<int>{0, 60000} << QList<int>{d, 60000 + d} << QList<int>{1, 2};
    }
    void trimsOnceTheDelayAfterTheLastSound()
    {
        QFETCH(QList<int>, ends);
        QFETCH(QList<int>, checkAt);
        QFETCH(QList<int>, trimsBy);
        // Events in time order: sound ends and checks merged.
        int now = 0;
        int nextEnd = 0;
        for (int i = 0; i < checkAt.size(); ++i) {
            while (nextEnd < ends.size() && ends[nextEnd] <= checkAt[i]) {
                m_clock->advance(ends[nextEnd] - now);
                now = ends[nextEnd++];
                m_trim->soundEnded();
            }
            m_clock->advance(checkAt[i] - now);
            now = checkAt[i];
            QCOMPARE(m_trims, trimsBy[i]);
        }
    }
};

QTEST_MAIN(TestMemoryTrim)
#include "TestMemoryTrim.moc"
