#pragma once

#include "app/IMessages.h"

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
class ControlModel : public QObject
{
    Q_OBJECT
public:
    using State = ControlState;

    explicit ControlModel(IMessages &messages, QObject *parent = nullptr);

    // Declares a control with its initial state. Declaring twice keeps the
    // first state. Every other call needs a declared name.
    void declare(const QString &name, const State &initial = State());
    bool has(const QString &name) const;
    QStringList names() const;
    const State &state(const QString &name) const;

    bool isEnabled(const QString &name) const { return state(name).enabled; }
    void setEnabled(const QString &name, bool enabled);
    bool isVisible(const QString &name) const { return state(name).visible; }
    void setVisible(const QString &name, bool visible);
    bool isChecked(const QString &name) const { return state(name).checked; }
    void setChecked(const QString &name, bool checked);
    int value(const QString &name) const { return state(name).value; }
    // A value outside the control's range is ignored; returns whether it was taken.
    bool setValue(const QString &name, int value);
    void setRange(const QString &name, int minimum, int maximum);
    QString text(const QString &name) const { return state(name).text; }
    // Runs the text-change handlers when the text differs. An error of a
    // handler reaches the caller.
    void setText(const QString &name, const QString &text);
    // Brings the control to the top of its siblings.
    void raise(const QString &name);

    // Handlers. Several may be registered per control; they run in order.
    void onClick(const QString &name, std::function<void()> handler);
    void onUserValue(const QString &name, std::function<void()> handler);
    void onTextChanged(const QString &name, std::function<void()> handler);

    // The program runs a control's click operation, enabled or not. Errors
    // reach the caller.
    void click(const QString &name);

    // What the user does. Each runs under the general error handler.
    // A click on a disabled or hidden control does nothing; a check box or a
    // check menu entry toggles its mark before its handler runs.
    void userClick(const QString &name);
    void userToggle(const QString &name); // check box / check entry: toggle + handler
    void userSetValue(const QString &name, int value);
    void userSetText(const QString &name, const QString &text);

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
