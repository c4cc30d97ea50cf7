/*
 * The main window binds the shell's control model to its widgets. Its exit entry and any other way
 * of closing it both end the event loop.
 */
#include "app/TForm1.h"

#include "app/ControlBinder.h"
#include "app/Shell.h"

#include <QApplication>
#include <QCloseEvent>

static void initPictures()
{
    // The pictures live in the GUI library, a static library.
    Q_INIT_RESOURCE(pictures);
}

TForm1::TForm1(Shell &shell, QWidget *parent) : QMainWindow(parent), m_shell(shell)
{
    initPictures();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Velorin"));
    resize(650, 572);
    setCentralWidget(new QWidget(this));
    m_binder = new ControlBinder(shell.controls(), this, this);
    m_binder->bindAll();
}

TForm1::~TForm1() = default;

void TForm1::k1Click()
{
    // The flag keeps closeEvent from calling quit a second time while close() runs.
    m_quitting = true;
    close();
    QCoreApplication::quit();
}

void TForm1::bringToFront()
{
    if (!isVisible() || isMinimized())
        return;
    raise();
    activateWindow();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_quitting)
        return;
    // The application does not quit when its last window closes, so a close from the title bar
    // ends the program here.
    QCoreApplication::quit();
}
