/*
 * Connects a ControlModel to the widgets and actions under a root, matched by objectName. bind
 * records each match in m_bound, applies the model's state to it at once and forwards its user
 * signals to the model's user calls. After that, each stateChanged reapplies that name's state
 * through applyTo. m_bound holds guarded pointers, so a destroyed object reads as unbound.
 */
#include "app/ControlBinder.h"

#include "core/ControlModel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QWidget>

namespace {

// A field with an input mask keeps every position: one left empty is a
// blank, and the mask's fixed characters are part of the text.
QString shownText(const QLineEdit &line)
{
    // With no mask, text() is enough. With a mask, displayText() gives every position, fixed
    // characters and blanks included. Both directions of the binding use this one form, so their
    // comparisons match.
    return line.inputMask().isEmpty() ? line.text() : line.displayText();
}

} // namespace

ControlBinder::ControlBinder(ControlModel &model, QWidget *root, QObject *parent)
    : QObject(parent), m_model(model), m_root(root)
{
    connect(&m_model, &ControlModel::stateChanged, this, &ControlBinder::apply);
    connect(&m_model, &ControlModel::raised, this, [this](const QString &name) {
        // A name never bound, or one whose object was destroyed, gives a null pointer, and nothing
        // is raised.
        if (auto *w = qobject_cast<QWidget *>(m_bound.value(name).data()))
            w->raise();
    });
}

void ControlBinder::bindAll()
{
    for (const QString &name : m_model.names()) {
        // Names whose object is bound and still alive are skipped; a destroyed one is looked up
        // again.
        if (m_bound.value(name))
            continue;
        QObject *object = m_root->objectName() == name ? m_root : nullptr;
        if (!object)
            object = m_root->findChild<QWidget *>(name);
        if (!object)
            object = m_root->findChild<QAction *>(name);
        if (object)
            bind(object);
    }
}

void ControlBinder::bind(QObject *object)
{
    const QString name = object->objectName();
    // Names the model does not declare are ignored, and binding the same object twice does
    // nothing. A different object with an already bound name takes that name over in m_bound.
    if (!m_model.has(name) || m_bound.value(name) == object)
        return;
    m_bound.insert(name, object);
    // State is applied before any connection exists, so the object shows the model's state from
    // the start.
    applyTo(object);

    ControlModel *model = &m_model;
    const Control control = m_model.control(name);
    // The object's type decides which signal is forwarded. Objects matching none of the types
    // below, labels and progress bars among them, only receive state.
    if (auto *action = qobject_cast<QAction *>(object)) {
        connect(action, &QAction::triggered, this, [model, control, action] {
            if (action->isCheckable()) {
                // The entry toggled itself; the model toggles and runs the handler.
                QSignalBlocker block(action);
                action->setChecked(model->isChecked(control));
                // The silent revert comes before userToggle, so whatever checked state the model
                // applies in response is not overwritten afterwards.
                model->userToggle(control);
            } else {
                model->userClick(control);
            }
        });
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        connect(button, &QAbstractButton::clicked, this, [model, control, button] {
            if (button->isCheckable()) {
                QSignalBlocker block(button);
                button->setChecked(model->isChecked(control));
                model->userToggle(control);
            } else {
                model->userClick(control);
            }
        });
        return;
    }
    if (auto *slider = qobject_cast<QAbstractSlider *>(object)) {
        connect(slider, &QAbstractSlider::valueChanged, this,
                [model, control](int value) { model->userSetValue(control, value); });
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(object)) {
        // The field is read again through shownText rather than taken from the signal, so a masked
        // field reports its full displayed form.
        connect(line, &QLineEdit::textChanged, this,
                [model, control, line] { model->userSetText(control, shownText(*line)); });
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        connect(combo, &QComboBox::currentTextChanged, this,
                [model, control](const QString &text) { model->userSetText(control, text); });
        return;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(object)) {
        connect(plain, &QPlainTextEdit::textChanged, this,
                [model, control, plain] { model->userSetText(control, plain->toPlainText()); });
        return;
    }
    if (auto *list = qobject_cast<QListWidget *>(object)) {
        // Selecting a row, by keyboard or mouse, and clicking the row already
        // selected both report the row; a double click is the list's click.
        connect(list, &QListWidget::currentRowChanged, this,
                [model, control](int row) { model->userSetValue(control, row); });
        connect(list, &QListWidget::itemClicked, this,
                [model, control, list](QListWidgetItem *item) {
                    model->userSetValue(control, list->row(item));
                });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [model, control] { model->userClick(control); });
        return;
    }
}

void ControlBinder::apply(const QString &name)
{
    if (QObject *object = m_bound.value(name))
        applyTo(object);
}

void ControlBinder::applyTo(QObject *object)
{
    const ControlModel::State &s = m_model.state(object->objectName());
    QSignalBlocker block(object);
    if (auto *action = qobject_cast<QAction *>(object)) {
        action->setEnabled(s.enabled);
        action->setVisible(s.visible);
        if (action->isCheckable())
            action->setChecked(s.checked);
        // An empty model text leaves the action's own caption in place; buttons follow the same
        // rule below.
        if (!s.text.isEmpty())
            action->setText(s.text);
        return;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return;
    widget->setEnabled(s.enabled);
    // The root's enabled state follows the model, but its visibility is never set here.
    if (widget != m_root)
        widget->setVisible(s.visible);
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (button->isCheckable())
            button->setChecked(s.checked);
        if (!s.text.isEmpty())
            button->setText(s.text);
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
        // Range comes before value so the value is not clamped by the old range. With an old range
        // 0..10 and a new one 0..100, setting 50 first would land at 10.
        slider->setRange(s.minimum, s.maximum);
        slider->setValue(s.value);
    } else if (auto *bar = qobject_cast<QProgressBar *>(widget)) {
        bar->setRange(s.minimum, s.maximum);
        bar->setValue(s.value);
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        // The text is written only when it differs, since setText would reset the cursor while the
        // user types.
        if (shownText(*line) != s.text)
            line->setText(s.text);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        if (combo->currentText() != s.text)
            combo->setCurrentText(s.text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        if (plain->toPlainText() != s.text)
            plain->setPlainText(s.text);
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        // A list's rows are its text's lines, as many as its range allows
        // (-1..rows - 1); its value is the highlighted row, -1 for none.
        const QStringList rows = s.maximum >= 0 ? s.text.split(QLatin1Char('\n')) : QStringList();
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        // The rows are rebuilt only when their texts differ, so an unchanged list is not cleared
        // and refilled.
        if (shown != rows) {
            list->clear();
            list->addItems(rows);
        }
        // A value of -1, or 5 in a two-row list, leaves no current row and no selection.
        if (s.value < 0 || s.value >= list->count()) {
            list->setCurrentRow(-1);
            list->clearSelection();
        } else {
            list->setCurrentRow(s.value);
        }
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(s.text);
    } else if (widget->metaObject()->indexOfProperty("text") >= 0) {
        widget->setProperty("text", s.text);
    }
}
