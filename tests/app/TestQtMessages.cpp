// The real question box: which button a key answers, as a user at the
// keyboard meets it.

#include "app/QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestQtMessages : public QObject
{
    Q_OBJECT
private slots:
    void keyAnswersTheQuestion_data()
    {
        QTest::addColumn<bool>("noByDefault");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter answers Yes") << false << int(Qt::Key_Return) << true;
        QTest::newRow("Enter answers No where No is the default")
            << true << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter too") << true << int(Qt::Key_Enter) << false;
        QTest::newRow("Escape answers No") << false << int(Qt::Key_Escape) << false;
    }
    void keyAnswersTheQuestion()
    {
        QFETCH(bool, noByDefault);
        QFETCH(int, key);
        QFETCH(bool, answer);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtMessages messages;
        messages.setParentWindow(&window);

        // The box waits in a loop of its own: the key is typed from within it,
        // into whatever has the focus there, once the box is up and active.
        QString defaultButton;
        QTimer user;
        user.setInterval(10);
        connect(&user, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow() || !QApplication::focusWidget())
                return;
            user.stop();
            if (box->defaultButton())
                defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        });
        user.start();
        const QString text = QStringLiteral("Tüm günlerin saatleri silinecek, emin misiniz?");
        const bool answered =
            noByDefault ? messages.questionDefaultNo(text) : messages.question(text);

        QCOMPARE(answered, answer);
        QCOMPARE(defaultButton, noByDefault ? QStringLiteral("No") : QStringLiteral("Yes"));
    }
};

QTEST_MAIN(TestQtMessages)
#include "TestQtMessages.moc"
