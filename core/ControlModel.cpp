/*
 * Keeps each declared control's state in a hash keyed by name, with the declaration order held
 * apart for names(). The setters change that state and emit stateChanged only when something
 * differs; setRange emits every time. Each control's handler lists run in the order they were
 * registered. Program calls such as click() and setText() let a handler's error reach the caller.
 * The user*() calls first check the control's flags, then run under runGuarded so that an error is
 * shown in a box. A name that was never declared makes state() or mutableState() throw
 * logic_error.
 */
#include "core/ControlModel.h"

#include "core/Guard.h"

#include <stdexcept>

ControlModel::ControlModel(IMessages &messages, QObject *parent)
    : QObject(parent), m_messages(messages)
{
}

Control ControlModel::declare(const QString &name, const State &initial)
{
    // An empty name is refused because Control::isNull() reads an empty name as no control. A
    // duplicate would give one state two owners.
    if (name.isEmpty() || m_states.contains(name))
        throw std::logic_error("control declared twice or without a name: " + name.toStdString());
    m_states.insert(name, initial);
    // m_order keeps the declaration order for names(); iterating a QHash would not keep it.
    m_order.append(name);
    return Control(name);
}

Control ControlModel::control(const QString &name) const
{
    // Called only for its check: an undeclared name throws here instead of yielding a handle.
    state(name);
    return Control(name);
}

bool ControlModel::has(const QString &name) const
{
    return m_states.contains(name);
}

QStringList ControlModel::names() const
{
    return m_order;
}

const ControlModel::State &ControlModel::state(const QString &name) const
{
    auto it = m_states.constFind(name);
    if (it == m_states.constEnd())
        throw std::logic_error("undeclared control " + name.toStdString());
    return *it;
}

ControlModel::State &ControlModel::mutableState(const QString &name)
{
    auto it = m_states.find(name);
    if (it == m_states.end())
        throw std::logic_error("undeclared control " + name.toStdString());
    return *it;
}

void ControlModel::setEnabled(const Control &control, bool enabled)
{
    const QString &name = control.name();
    State &s = mutableState(name);
    if (s.enabled == enabled)
        return;
    s.enabled = enabled;
    emit stateChanged(name);
}

void ControlModel::setVisible(const Control &control, bool visible)
{
    const QString &name = control.name();
    State &s = mutableState(name);
    if (s.visible == visible)
        return;
    s.visible = visible;
    emit stateChanged(name);
}

void ControlModel::setChecked(const Control &control, bool checked)
{
    const QString &name = control.name();
    State &s = mutableState(name);
    if (s.checked == checked)
        return;
    s.checked = checked;
    emit stateChanged(name);
}

bool ControlModel::setValue(const Control &control, int value)
{
    const QString &name = control.name();
    State &s = mutableState(name);
    // The range is inclusive. With the default 0..100, 100 is taken, while 101 returns false and
    // leaves the value and the signals untouched.
    if (value < s.minimum || value > s.maximum)
        return false;
    if (s.value != value) {
        s.value = value;
        emit stateChanged(name);
    }
    return true;
}

void ControlModel::setRange(const Control &control, int minimum, int maximum)
{
    const QString &name = control.name();
    State &s = mutableState(name);
    s.minimum = minimum;
    // A maximum below the minimum collapses onto it: setRange(10, 5) gives 10..10, and a value of
    // 50 is then clamped to 10.
    s.maximum = qMax(minimum, maximum);
    s.value = qBound(s.minimum, s.value, s.maximum);
    emit stateChanged(name);
}

void ControlModel::setText(const Control &control, const QString &text)
{
    const QString &name = control.name();
    State &s = mutableState(name);
    if (s.text == text)
        return;
    s.text = text;
    emit stateChanged(name);
    // The handlers run after the text is stored and announced, so they read the new text. A
    // handler that throws passes its error to the caller.
    run(m_textChanged.value(name));
}

void ControlModel::raise(const Control &control)
{
    const QString &name = control.name();
    // Only checks the name; no state changes.
    state(name);
    emit raised(name);
}

void ControlModel::onClick(const Control &control, std::function<void()> handler)
{
    const QString &name = control.name();
    state(name);
    // operator[] creates the list on the first registration, and appending keeps the registration
    // order.
    m_click[name].append(std::move(handler));
}

void ControlModel::onUserValue(const Control &control, std::function<void()> handler)
{
    const QString &name = control.name();
    state(name);
    m_userValue[name].append(std::move(handler));
}

void ControlModel::onTextChanged(const Control &control, std::function<void()> handler)
{
    const QString &name = control.name();
    state(name);
    m_textChanged[name].append(std::move(handler));
}

void ControlModel::run(const QList<std::function<void()>> &handlers)
{
    // A handler that throws stops the handlers after it in the list.
    for (const auto &h : handlers)
        h();
}

void ControlModel::click(const Control &control)
{
    const QString &name = control.name();
    state(name);
    // No enabled or visible check: the program's click runs whatever the state.
    run(m_click.value(name));
}

void ControlModel::userClick(const Control &control)
{
    const QString &name = control.name();
    const State &s = state(name);
    if (!s.enabled || !s.visible)
        return;
    runGuarded(m_messages, [&] { click(control); });
}

void ControlModel::userToggle(const Control &control)
{
    const QString &name = control.name();
    const State &s = state(name);
    if (!s.enabled || !s.visible)
        return;
    // The mark flips before the guarded click so that the handlers see the new state. The flip
    // stays even if a handler fails.
    setChecked(control, !s.checked);
    runGuarded(m_messages, [&] { click(control); });
}

void ControlModel::userSetValue(const Control &control, int value)
{
    const QString &name = control.name();
    const State &s = state(name);
    // Only enabled matters here, unlike the clicks: a hidden control still takes a user value.
    if (!s.enabled)
        return;
    if (!setValue(control, value))
        return;
    // The user-value handlers run even when the value equals the current one, since setValue()
    // still returns true then.
    runGuarded(m_messages, [&] { run(m_userValue.value(name)); });
}

void ControlModel::userSetText(const Control &control, const QString &text)
{
    const QString &name = control.name();
    // A failing text-change handler becomes an error box instead of reaching the caller, and the
    // new text stays set.
    runGuarded(m_messages, [&] { setText(control, text); });
}
