// The master volume's arithmetic, on a mixer that keeps channel values exactly.
#include "FakeMixer.h"

#include "audio/MasterVolume.h"

#include <QTest>

class TestMasterVolume : public QObject
{
    Q_OBJECT

private slots:
    void setMasterVolume_data();
    void setMasterVolume();
    // Reuses the immediate-write table, so a timed write must end with exactly the channels a
    // plain write gives.
    void volumeAtATime_data() { setMasterVolume_data(); }
    void volumeAtATime();
    void muteAtATimeAndCancel();
    void readBack_data();
    void readBack();
    void onlyMultiplesOfTwentyReadBackUnchanged();
    void balance_data();
    void balance();
    void startState_data();
    void startState();
};

void TestMasterVolume::setMasterVolume_data()
{
    QTest::addColumn<unsigned>("startLeft");
    QTest::addColumn<unsigned>("startRight");
    QTest::addColumn<int>("percent");
    QTest::addColumn<unsigned>("left");
    QTest::addColumn<unsigned>("right");

    QTest::newRow("0") << 40000u << 40000u << 0 << 0u << 0u;
    QTest::newRow("100") << 40000u << 40000u << 100 << 65535u << 65535u;
    // Rows give the start channels, a percent and the channels expected after it. A percent p
    // becomes p * 65535 / 100, truncated, so 95 gives 62258 and 1 gives 655.
    QTest::newRow("95") << 0u << 0u << 95 << 62258u << 62258u;
    QTest::newRow("1") << 0u << 0u << 1 << 655u << 655u;
    // Out of range, the channels keep their start values, and setMasterVolume() below also checks
    // that nothing was written at all.
    QTest::newRow("101 ignored") << 40000u << 40000u << 101 << 40000u << 40000u;
    QTest::newRow("-1 ignored") << 40000u << 40000u << -1 << 40000u << 40000u;
    // The balance the mixer holds now is kept: left at half of right is 50.
    QTest::newRow("80 keeps balance 50") << 32767u << 65535u << 80 << 26214u << 52428u;
    // The mirror case: left full and right half reads as balance -50. At 80 %, the louder side
    // gets 52428 and the other side half of it, 26214.
    QTest::newRow("80 keeps balance -50") << 65535u << 32767u << 80 << 52428u << 26214u;
}

void TestMasterVolume::setMasterVolume()
{
    QFETCH(unsigned, startLeft);
    QFETCH(unsigned, startRight);
    QFETCH(int, percent);
    QFETCH(unsigned, left);
    QFETCH(unsigned, right);
    FakeMixer mixer;
    mixer.left = startLeft;
    mixer.right = startRight;
    MasterVolume controller(mixer);
    // Read before the write, so an ignored percent can be shown to leave the read volume as it
    // was.
    const int before = controller.volume();

    ::setMasterVolume(controller, percent);
    QCOMPARE(mixer.left, left);
    QCOMPARE(mixer.right, right);
    if (percent < 0 || percent > 100) {
        QCOMPARE(mixer.writes, 0);
        QCOMPARE(controller.volume(), before);
    } else {
        QCOMPARE(mixer.writes, 1);
    }
}

// The same channel values, wished for a time: nothing changes before it.
void TestMasterVolume::volumeAtATime()
{
    QFETCH(unsigned, startLeft);
    QFETCH(unsigned, startRight);
    QFETCH(int, percent);
    QFETCH(unsigned, left);
    QFETCH(unsigned, right);
    FakeMixer mixer;
    mixer.left = startLeft;
    mixer.right = startRight;
    MasterVolume controller(mixer);
    const int before = controller.volume();

    controller.setVolumeAt(percent, 5000);
    QCOMPARE(mixer.writes, 0);
    QCOMPARE(controller.volume(), before);
    // Only an in-range percent leaves a timed wish on the mixer. For -1 and 101 none is made, and
    // both applyDue calls leave the start values, which match those rows' expectations.
    QCOMPARE(bool(mixer.timedChannels), percent >= 0 && percent <= 100);
    if (mixer.timedChannels)
        QCOMPARE(mixer.timedChannels->atMs, qint64(5000));
    // One millisecond short of the due time nothing changes; the wish applies at 5000 exactly.
    mixer.applyDue(4999);
    QCOMPARE(mixer.left, startLeft);
    QCOMPARE(mixer.right, startRight);
    mixer.applyDue(5000);
    QCOMPARE(mixer.left, left);
    QCOMPARE(mixer.right, right);
}

void TestMasterVolume::muteAtATimeAndCancel()
{
    FakeMixer mixer;
    MasterVolume controller(mixer);
    mixer.muted = true;
    controller.setMuteAt(false, 5000);
    controller.setVolumeAt(50, 5000);
    QVERIFY(mixer.muted);
    // Cancelling drops both the mute wish and the volume wish, so an applyDue well past 5000
    // writes nothing.
    controller.cancelTimed();
    mixer.applyDue(6000);
    QVERIFY(mixer.muted);
    QCOMPARE(mixer.writes, 0);

    // A plain write supersedes a wish not yet due.
    controller.setMuteAt(false, 5000);
    controller.setMute(true);
    controller.setVolumeAt(50, 5000);
    controller.setVolume(20);
    // Had the earlier wishes survived, this would unmute the mixer and set the volume to 50.
    mixer.applyDue(6000);
    QVERIFY(mixer.muted);
    QCOMPARE(controller.volume(), 20);
}

void TestMasterVolume::readBack_data()
{
    QTest::addColumn<unsigned>("left");
    QTest::addColumn<unsigned>("right");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("balance");

    // Reading truncates too: 62258 * 100 / 65535 is just under 95, so a 95 % write reads back as
    // 94.
    QTest::newRow("95 % reads 94") << 62258u << 62258u << 94 << 0;
    QTest::newRow("full") << 65535u << 65535u << 100 << 0;
    QTest::newRow("silent") << 0u << 0u << 0 << 0;
    QTest::newRow("right half") << 32767u << 65535u << 100 << 50;
    QTest::newRow("left half") << 65535u << 32767u << 100 << -50;
    // Volume follows the louder channel: 656 * 100 / 65535 is just over 1. Balance is 100 because
    // left is silent.
    QTest::newRow("left 0, right 656") << 0u << 656u << 1 << 100;
    // When the volume reads 0, the balance reads 0 as well, not 100.
    QTest::newRow("left 0, right 655: volume 0") << 0u << 655u << 0 << 0;
    QTest::newRow("right 0") << 30000u << 0u << 45 << -100;
}

void TestMasterVolume::readBack()
{
    QFETCH(unsigned, left);
    QFETCH(unsigned, right);
    QFETCH(int, volume);
    QFETCH(int, balance);
    FakeMixer mixer;
    MasterVolume controller(mixer);
    // Reads see the mixer as it is now, not as the controller left it.
    mixer.left = left;
    mixer.right = right;
    QCOMPARE(controller.volume(), volume);
    QCOMPARE(controller.balance(), balance);
}

void TestMasterVolume::onlyMultiplesOfTwentyReadBackUnchanged()
{
    FakeMixer mixer;
    MasterVolume controller(mixer);
    QList<int> unchanged;
    for (int percent = 0; percent <= 100; ++percent) {
        ::setMasterVolume(controller, percent);
        // Other percents lose a fraction when written and read back one lower, e.g. 95 reads 94.
        // Only multiples of 20 make p * 65535 / 100 exact.
        if (controller.volume() == percent)
            unchanged << percent;
        else
            QCOMPARE(controller.volume(), percent - 1);
    }
    QCOMPARE(unchanged, QList<int>({0, 20, 40, 60, 80, 100}));
}

void TestMasterVolume::balance_data()
{
    QTest::addColumn<int>("balance");
    QTest::addColumn<unsigned>("left");
    QTest::addColumn<unsigned>("right");
    QTest::addColumn<int>("readBalance");

    QTest::newRow("50") << 50 << 32767u << 65535u << 50;
    QTest::newRow("-50") << -50 << 65535u << 32767u << -50;
    QTest::newRow("100") << 100 << 0u << 65535u << 100;
    QTest::newRow("-100") << -100 << 65535u << 0u << -100;
    // Out of range, the channels stay at full and the balance reads centred.
    QTest::newRow("101 ignored") << 101 << 65535u << 65535u << 0;
    QTest::newRow("-101 ignored") << -101 << 65535u << 65535u << 0;
}

void TestMasterVolume::balance()
{
    QFETCH(int, balance);
    QFETCH(unsigned, left);
    QFETCH(unsigned, right);
    QFETCH(int, readBalance);
    FakeMixer mixer;
    MasterVolume controller(mixer);
    // Full volume first, so each balance only lowers the quieter side from 65535. For example, 50
    // gives 65535 * 50 / 100 = 32767 on the left.
    controller.setVolume(100);

    controller.setBalance(balance);
    QCOMPARE(mixer.left, left);
    QCOMPARE(mixer.right, right);
    QCOMPARE(controller.volume(), 100);
    QCOMPARE(controller.balance(), readBalance);
}

void TestMasterVolume::startState_data()
{
    QTest::addColumn<unsigned>("left");
    QTest::addColumn<unsigned>("right");

    QTest::newRow("silent") << 0u << 0u;
    QTest::newRow("full") << 65535u << 65535u;
    QTest::newRow("left only") << 65535u << 0u;
    QTest::newRow("right heavy") << 10000u << 30000u;
}

// Whatever the output was, the program starts at 95 %, centred, unmuted.
void TestMasterVolume::startState()
{
    QFETCH(unsigned, left);
    QFETCH(unsigned, right);
    FakeMixer mixer;
    mixer.left = left;
    mixer.right = right;
    MasterVolume controller(mixer);
    QVERIFY(!mixer.muted);
    // Constructing the controller writes nothing to the mixer, whatever the channels hold.
    QCOMPARE(mixer.writes, 0);

    mixer.muted = true;
    // This call sets the start state: it unmutes a muted mixer and writes 95 % (62258) to both
    // channels, whatever they held.
    controller.applyStoredProperties();
    QVERIFY(!mixer.muted);
    QVERIFY(!controller.mute());
    QCOMPARE(mixer.left, 62258u);
    QCOMPARE(mixer.right, 62258u);
    QCOMPARE(controller.balance(), 0);
}

QTEST_GUILESS_MAIN(TestMasterVolume)
#include "TestMasterVolume.moc"
