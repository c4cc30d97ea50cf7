#pragma once

#include <QString>

// Every message box of the program goes through this, so that no test ever
// blocks on a modal box. Caption is always the application title "Velorin".
class IMessages
{
public:
    virtual ~IMessages() = default;
    // Plain notice: no icon, one OK button.
    virtual void notice(const QString &text) = 0;
    // The general error handler's box: error icon, one OK button. It may wait
    // for OK, so only what the user started by a click reports through it.
    virtual void error(const QString &text) = 0;
    // The same box for an error of a timed path (a bell, a tick, a poll, the
    // start-up load): returns at once, the box stays up on its own, and a
    // text already on screen is not shown a second time.
    virtual void report(const QString &text) = 0;
    // The plain notice (no icon, one OK button) for a timed path: returns at
    // once like report(), and a text already on screen is not shown again.
    virtual void reportNotice(const QString &text) = 0;
    // Question with a question-mark icon, Yes and No; true for Yes. Enter
    // answers Yes.
    virtual bool question(const QString &text) = 0;
    // The same question for what cannot be undone: No is the default button,
    // so that a stray Enter keeps what the user has.
    virtual bool questionDefaultNo(const QString &text) = 0;
};
