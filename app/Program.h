#pragma once

#include "app/MainWindow.h"
#include "program/Shell.h"

#include <QApplication>

class IMessages;
class ITrayIcon;
struct Platform;

// The application object with the general error handler: an error that
// escapes an event handler without having been caught on its way is shown
// with the error icon, and the program carries on.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    IMessages *messages = nullptr;

    bool notify(QObject *receiver, QEvent *event) override;
};

// The program as main() puts it together from the outside things: the shell
// on the platform, its window with the tray icon, and the start in its order.
class Program
{
public:
    Program(const Platform &platform, ITrayIcon &tray);

    Shell &shell() { return m_shell; }
    MainWindow &window() { return m_window; }

    // The store opened and the window shown (or left in the tray); the
    // start-up load runs once the event loop does.
    void start();

private:
    Shell m_shell;
    MainWindow m_window;
};
