/*
 * Sets up the event handler that catches errors, and assembles the program. The shell is built
 * before the window, which is handed the shell. start prepares the shell before the window first
 * shows.
 */
#include "app/Program.h"

#include "core/Errors.h"
#include "core/IMessages.h"

#include <QTimer>

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const VelorinError &e) {
        // With no messages object set, the error is dropped without a word.
        if (messages)
            messages->error(e.text());
    } catch (const std::exception &e) {
        if (messages)
            messages->error(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after a caught error, which is reported as not handled, and the event loop goes
    // on.
    return false;
}

Program::Program(const Platform &platform, ITrayIcon &tray)
    : m_shell(platform), m_window(m_shell, tray)
{
}

void Program::start()
{
    m_shell.prepareStartup();
    m_window.setWindowTitle(QStringLiteral("Velorin"));
    m_window.showAtStart();
    // The start-up load runs once, as the event loop starts, shown or hidden.
    QTimer::singleShot(0, &m_shell, [this] { m_shell.runStartupLoad(); });
}
