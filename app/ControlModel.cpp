/*
 * Keeps each declared control's state in a hash keyed by name, with the declaration order in a
 * separate list, and three hashes of handler lists for clicks, user value changes and text
 * changes. The setters emit stateChanged only when a field actually changes; setRange is the
 * exception and always emits. Looking up an undeclared name throws std::logic_error, so a control
 * must be declared before any query, setter or handler registration for it. The user* entry points
 * check the control's state, apply the change and then run the handlers through runGuarded with
 * the message sink.
 */
#include "app/ControlModel.h"

#include "app/Guard.h"

#include <stdexcept>

ControlModel::ControlModel(IMessages &messages, QObject *parent)
    : QObject(parent), m_messages(messages)
{
}

void ControlModel::declare(const QString &name, const State &initial)
{
    // A repeat leaves both the state and m_order unchanged, so names() lists each control once, in
    // the order it was first declared.
    if (m_states.contains(name))
        return;
    m_states.insert(name, initial);
    m_order.append(name);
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

void ControlModel::setEnabled(const QString &name, bool enabled)
{
    State &s = mutableState(name);
    if (s.enabled == enabled)
        return;
    s.enabled = enabled;
    emit stateChanged(name);
}

void ControlModel::setVisible(const QString &name, bool visible)
{
    State &s = mutableState(name);
    if (s.visible == visible)
        return;
    s.visible = visible;
    emit stateChanged(name);
}

void ControlModel::setChecked(const QString &name, bool checked)
{
    State &s = mutableState(name);
    if (s.checked == checked)
        return;
    s.checked = checked;
    emit stateChanged(name);
}

bool ControlModel::setValue(const QString &name, int value)
{
    State &s = mutableState(name);
    // An out-of-range value changes nothing and emits nothing. An in-range value equal to the
    // current one returns true without a signal.
    if (value < s.minimum || value > s.maximum)
        return false;
    if (s.value != value) {
        s.value = value;
        emit stateChanged(name);
    }
    return true;
}

void ControlModel::setRange(const QString &name, int minimum, int maximum)
{
    // A maximum given below the minimum is raised to it, and the value is clamped into the new
    // range: setRange(n, 10, 5) on value 0 gives 10..10 with value 10. The signal is emitted even
    // when nothing changed.
    State &s = mutableState(name);
    s.minimum = minimum;
    s.maximum = qMax(minimum, maximum);
    s.value = qBound(s.minimum, s.value, s.maximum);
    emit stateChanged(name);
}

void ControlModel::setText(const QString &name, const QString &text)
{
    State &s = mutableState(name);
    if (s.text == text)
        return;
    s.text = text;
    emit stateChanged(name);
    // value() returns a copy of the list, so a handler that registers another text handler does
    // not change this run.
    run(m_textChanged.value(name));
}

void ControlModel::raise(const QString &name)
{
    // Called only for its check: an undeclared name throws before the signal is emitted.
    state(name);
    emit raised(name);
}

void ControlModel::onClick(const QString &name, std::function<void()> handler)
{
    state(name);
    m_click[name].append(std::move(handler));
}

void ControlModel::onUserValue(const QString &name, std::function<void()> handler)
{
    state(name);
    m_userValue[name].append(std::move(handler));
}

void ControlModel::onTextChanged(const QString &name, std::function<void()> handler)
{
    state(name);
    m_textChanged[name].append(std::move(handler));
}

void ControlModel::run(const QList<std::function<void()>> &handlers)
{
    for (const auto &h : handlers)
        h();
}

void ControlModel::click(const QString &name)
{
    state(name);
    run(m_click.value(name));
}

void ControlModel::userClick(const QString &name)
{
    const State &s = state(name);
    if (!s.enabled || !s.visible)
        return;
    runGuarded(m_messages, [&] { click(name); });
}

void ControlModel::userToggle(const QString &name)
{
    const State &s = state(name);
    if (!s.enabled || !s.visible)
        return;
    // The mark is flipped before the click handlers run, so they read the new state.
    setChecked(name, !s.checked);
    runGuarded(m_messages, [&] { click(name); });
}

void ControlModel::userSetValue(const QString &name, int value)
{
    // Only enabled is checked here, not visible. An equal in-range value still runs the user-value
    // handlers, since setValue returns true for it.
    const State &s = state(name);
    if (!s.enabled)
        return;
    if (!setValue(name, value))
        return;
    runGuarded(m_messages, [&] { run(m_userValue.value(name)); });
}

void ControlModel::userSetText(const QString &name, const QString &text)
{
    // No enabled or visible check is made here; setText runs the text-change handlers inside the
    // guard.
    runGuarded(m_messages, [&] { setText(name, text); });
}
