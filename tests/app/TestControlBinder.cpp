// The control model mirrored onto real widgets, offscreen: what the program
// sets runs no user handler; what the user does reaches the model; Enter
// moves the focus on.

#include "FakeMessages.h"
#include "app/ControlBinder.h"
#include "app/EnterMovesFocus.h"
#include "core/ControlModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Each test starts from a fresh model, fresh widgets and a fresh binder made by init, and reads
// the handler calls back from m_log in order.
class TestControlBinder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programChangesShowAndRunNoUserHandler();
    void userActionsReachTheModel();
    void disabledControlIgnoresTheUser();
    void checkBoxAndCheckEntryToggleBeforeHandler();
    void textChangeHandlerRunsForProgramAndUser();
    void handlerErrorIsShownAndControlStays();
    void enterMovesFocusWithoutPressingOrNewLine();

private:
    // Creates a child of the root, adds it to the layout and names it. The name is what ties the
    // widget to the model control declared under the same name in init.
    template <typename T> T *add(const QString &name)
    {
        auto *w = new T(m_root.get());
        w->setObjectName(name);
        m_root->layout()->addWidget(w);
        return w;
    }

    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<ControlModel> m_model;
    std::unique_ptr<QWidget> m_root;
    QPushButton *m_button = nullptr;
    QCheckBox *m_check = nullptr;
    QSlider *m_slider = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_label = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QAction *m_entry = nullptr;
    ControlBinder *m_binder = nullptr;
    QStringList m_log;
};

void TestControlBinder::init()
{
    m_log.clear();
    m_messages = std::make_unique<FakeMessages>();
    m_model = std::make_unique<ControlModel>(*m_messages);
    m_root = std::make_unique<QWidget>();
    // The layout installs itself on the root when it is constructed, and add() relies on that
    // through layout().
    new QVBoxLayout(m_root.get());
    m_button = add<QPushButton>("Play");
    m_check = add<QCheckBox>("Switch");
    m_check->setCheckable(true);
    m_slider = add<QSlider>("Volume");
    m_edit = add<QLineEdit>("Number");
    m_label = add<QLabel>("Info");
    m_memo = add<QPlainTextEdit>("Memo");
    // The checkable menu entry stands for the second kind of checkable control, a check entry in a
    // menu.
    auto *menu = new QMenu(m_root.get());
    m_entry = menu->addAction("Entry");
    m_entry->setObjectName("Entry");
    m_entry->setCheckable(true);

    // Declared state, such as a button's text, is what the widgets show once they are bound.
    ControlModel::State button;
    button.text = "Çal";
    m_model->declare("Play", button);
    m_model->declare("Switch");
    m_model->declare("Volume");
    m_model->declare("Number");
    ControlModel::State info;
    info.text = "Süre";
    m_model->declare("Info", info);
    m_model->declare("Memo");
    m_model->declare("Entry");
    // Each handler writes one log line and reads the model at the moment it runs, so the log shows
    // the state the handler saw.
    m_model->onClick(m_model->control("Play"), [this] { m_log << "play"; });
    m_model->onClick(m_model->control("Switch"), [this] {
        m_log << "switch " + QString::number(m_model->isChecked(m_model->control("Switch")));
    });
    m_model->onClick(m_model->control("Entry"), [this] {
        m_log << "entry " + QString::number(m_model->isChecked(m_model->control("Entry")));
    });
    m_model->onUserValue(m_model->control("Volume"), [this] {
        m_log << "volume " + QString::number(m_model->value(m_model->control("Volume")));
    });
    m_model->onTextChanged(m_model->control("Number"), [this] {
        m_log << "number " + m_model->text(m_model->control("Number"));
    });

    // The binder is created after every declaration and handler, and then bindAll links the named
    // widgets.
    m_binder = new ControlBinder(*m_model, m_root.get(), m_root.get());
    m_binder->bindAll();
    m_root->show();
    // Mouse and key events need a window that is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
}

void TestControlBinder::cleanup()
{
    // The widgets go before the model and the messages they refer to.
    m_root.reset();
    m_model.reset();
    m_messages.reset();
}

void TestControlBinder::programChangesShowAndRunNoUserHandler()
{
    QCOMPARE(m_button->text(), QString("Çal"));
    QCOMPARE(m_label->text(), QString("Süre"));
    m_model->setEnabled(m_model->control("Play"), false);
    m_model->setChecked(m_model->control("Switch"), true);
    QVERIFY(m_model->setValue(m_model->control("Volume"), 40));
    QVERIFY(!m_model->setValue(m_model->control("Volume"), 101)); // outside the range: ignored
    m_model->setVisible(m_model->control("Info"), false);
    m_model->setChecked(m_model->control("Entry"), true);
    QVERIFY(!m_button->isEnabled());
    QVERIFY(m_check->isChecked());
    QCOMPARE(m_slider->value(), 40);
    QVERIFY(!m_label->isVisible());
    QVERIFY(m_entry->isChecked());
    // Switch, Entry and Volume have handlers, yet setting their states from the program left the
    // log empty.
    QVERIFY(m_log.isEmpty());
    // The program may run a click operation whatever the button's state.
    m_model->click(m_model->control("Play"));
    QCOMPARE(m_log, QStringList{"play"});
}

void TestControlBinder::userActionsReachTheModel()
{
    QTest::mouseClick(m_button, Qt::LeftButton);
    m_slider->setFocus();
    // The slider starts at 0 and one Up step moves it by one, so the model sees 1.
    QTest::keyClick(m_slider, Qt::Key_Up);
    QCOMPARE(m_model->value(m_model->control("Volume")), 1);
    m_entry->trigger();
    QCOMPARE(m_log, (QStringList{"play", "volume 1", "entry 1"}));
}

void TestControlBinder::disabledControlIgnoresTheUser()
{
    m_model->setEnabled(m_model->control("Play"), false);
    QTest::mouseClick(m_button, Qt::LeftButton);
    // userClick is ignored for the disabled button, just as the real mouse click was.
    m_model->userClick(m_model->control("Play"));
    // Showing the control does not enable it again.
    m_model->setVisible(m_model->control("Play"), true);
    // Volume is still enabled, so its user value reaches the handler.
    m_model->userSetValue(m_model->control("Volume"), 50);
    QCOMPARE(m_log, QStringList{"volume 50"});
}

void TestControlBinder::checkBoxAndCheckEntryToggleBeforeHandler()
{
    // A point 5 pixels from the left edge lies on the indicator. The box fills the layout's width,
    // so its centre may fall outside the area that toggles it.
    QTest::mouseClick(m_check, Qt::LeftButton, {}, QPoint(5, m_check->height() / 2));
    QVERIFY(m_model->isChecked(m_model->control("Switch")));
    QVERIFY(m_check->isChecked());
    m_entry->trigger();
    // The second trigger unchecks the entry, and its handler reads 0.
    m_entry->trigger();
    QCOMPARE(m_log, (QStringList{"switch 1", "entry 1", "entry 0"}));
    QVERIFY(!m_entry->isChecked());
}

void TestControlBinder::textChangeHandlerRunsForProgramAndUser()
{
    // The program's own text change runs this handler too, which logs "number 40".
    m_model->setText(m_model->control("Number"), "40");
    QCOMPARE(m_edit->text(), QString("40"));
    m_model->setText(m_model->control("Number"), "40"); // the same text: nothing runs
    m_edit->setFocus();
    // The key goes in at the cursor after "40", which gives "405".
    QTest::keyClick(m_edit, Qt::Key_5);
    QCOMPARE(m_model->text(m_model->control("Number")), QString("405"));
    QCOMPARE(m_log, (QStringList{"number 40", "number 405"}));
}

void TestControlBinder::handlerErrorIsShownAndControlStays()
{
    // onClick adds a handler rather than replacing one: the earlier handler still logs "play", and
    // the thrown text reaches the error messages.
    m_model->onClick(m_model->control("Play"), [] { throw std::runtime_error("kaput"); });
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(m_messages->errors, QStringList{"kaput"});
    QCOMPARE(m_log, QStringList{"play"});
    QVERIFY(m_button->isEnabled());
}

void TestControlBinder::enterMovesFocusWithoutPressingOrNewLine()
{
    EnterMovesFocus filter;
    // The filter watches the whole application, so it must be removed before it goes out of scope
    // at the end.
    qApp->installEventFilter(&filter);
    m_root->activateWindow();
    m_memo->setFocus();
    QTest::keyClick(m_memo, Qt::Key_Return);
    // Return neither entered a line break nor kept the focus in the memo.
    QCOMPARE(m_memo->toPlainText(), QString());
    QCOMPARE(QApplication::focusWidget(), m_button); // next in the focus chain after the memo
    QTest::keyClick(m_button, Qt::Key_Return);
    QVERIFY(m_log.isEmpty()); // Enter did not press the button
    // On the button, Return moves the focus on instead of clicking it.
    QVERIFY(QApplication::focusWidget() != m_button);
    qApp->removeEventFilter(&filter);
}

QTEST_MAIN(TestControlBinder)
#include "TestControlBinder.moc"
