#pragma once

#include "core/IMessages.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

struct ControlState
{
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    int value = 0;
    int minimum = 0;
    int maximum = 100;
    QString text;
};

// The state of the window's named controls (buttons, sliders, check boxes,
// labels, text fields, panels, menu entries), kept apart from the widgets so
// that the engine and the pages' logic run and are tested without a display.
// The GUI mirrors every change onto the widget of the same objectName and
// reports the user's actions back through the user*() calls.
//
// The rules are those of the window toolkit the program was designed on:
// - setting a value or a check mark from the program runs no handler;
// - setting a text runs the text-change handlers whenever it differs;
// - a user click on a disabled or hidden control does nothing, while the
//   program may run a click operation (click()) whatever the state.
class ControlModel;

// A control declared in the model. Only ControlModel::declare() makes one, so
// a control's name is spelt once, where its owner declares it; every other
// use goes through the handle, and a misspelt handle does not compile.
class Control
{
public:
    Control() = default; // no control yet; the owner assigns the declared one
    const QString &name() const { return m_name; }
    bool isNull() const { return m_name.isEmpty(); }
    bool operator==(const Control &other) const { return m_name == other.m_name; }

private:
    friend class ControlModel;
    explicit Control(const QString &name) : m_name(name) {}
    QString m_name;
};

class ControlModel : public QObject
{
    Q_OBJECT
public:
    using State = ControlState;

    explicit ControlModel(IMessages &messages, QObject *parent = nullptr);

    // Declares a control with its initial state and returns its handle. Each
    // control has one owner: declaring a name twice is a programming error.
    Control declare(const QString &name, const State &initial = State());

    // Lookups by name, for the binder, which matches widgets by objectName.
    bool has(const QString &name) const;
    QStringList names() const;
    const State &state(const QString &name) const;
    Control control(const QString &name) const;

    const State &state(const Control &control) const { return state(control.name()); }

    bool isEnabled(const Control &control) const { return state(control).enabled; }
    void setEnabled(const Control &control, bool enabled);
    bool isVisible(const Control &control) const { return state(control).visible; }
    void setVisible(const Control &control, bool visible);
    bool isChecked(const Control &control) const { return state(control).checked; }
    void setChecked(const Control &control, bool checked);
    int value(const Control &control) const { return state(control).value; }
    // A value outside the control's range is ignored; returns whether it was taken.
    bool setValue(const Control &control, int value);
    void setRange(const Control &control, int minimum, int maximum);
    QString text(const Control &control) const { return state(control).text; }
    // Runs the text-change handlers when the text differs. An error of a
    // handler reaches the caller.
    void setText(const Control &control, const QString &text);
    // Brings the control to the top of its siblings.
    void raise(const Control &control);

    // Handlers. Several may be registered per control; they run in order.
    void onClick(const Control &control, std::function<void()> handler);
    void onUserValue(const Control &control, std::function<void()> handler);
    void onTextChanged(const Control &control, std::function<void()> handler);

    // The program runs a control's click operation, enabled or not. Errors
    // reach the caller.
    void click(const Control &control);

    // What the user does. Each runs under the general error handler.
    // A click on a disabled or hidden control does nothing; a check box or a
    // check menu entry toggles its mark before its handler runs.
    void userClick(const Control &control);
    void userToggle(const Control &control); // check box / check entry: toggle + handler
    void userSetValue(const Control &control, int value);
    void userSetText(const Control &control, const QString &text);

    IMessages &messages() const { return m_messages; }

signals:
    void stateChanged(const QString &name);
    void raised(const QString &name);

private:
    State &mutableState(const QString &name);
    void run(const QList<std::function<void()>> &handlers);

    IMessages &m_messages;
    QHash<QString, State> m_states;
    QStringList m_order;
    QHash<QString, QList<std::function<void()>>> m_click;
    QHash<QString, QList<std::function<void()>>> m_userValue;
    QHash<QString, QList<std::function<void()>>> m_textChanged;
};
