// Shipped sound files named relative to the program's folder.

#include "system/ProgramFiles.h"

#include <QTest>

class TestProgramFiles : public QObject
{
    Q_OBJECT

private slots:
    void resolvesAgainstProgramFolder_data();
    void resolvesAgainstProgramFolder();
};

// Relative stored paths, with or without a leading "./", are joined onto the program folder.
// Absolute paths come back unchanged, and an empty path stays empty instead of becoming the folder
// itself.
void TestProgramFiles::resolvesAgainstProgramFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("shipped") << "muzikler/zil-cikis.mp3"
                             << "/tmp/okul zil/velorin-1.0/muzikler/zil-cikis.mp3";
    QTest::newRow("dot") << "./muzikler/anons1.mp3"
                         << "/tmp/okul zil/velorin-1.0/muzikler/anons1.mp3";
    QTest::newRow("user's own file") << "/home/okul/Müzik/zil.mp3"
                                     << "/home/okul/Müzik/zil.mp3";
    QTest::newRow("none") << ""
                          << "";
}

void TestProgramFiles::resolvesAgainstProgramFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, resolved);
    // The folder's name holds a space, so the rows also show that it is kept as it is, unquoted,
    // in the result.
    QCOMPARE(resolveProgramFile(QStringLiteral("/tmp/okul zil/velorin-1.0"), stored), resolved);
}

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "TestProgramFiles.moc"
