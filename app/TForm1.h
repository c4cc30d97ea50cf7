#pragma once

#include <QMainWindow>

class ControlBinder;
class Shell;

// The program's one window. It shows the shell's controls; closing it with
// the menu's "Çıkış" ends the program.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(Shell &shell, QWidget *parent = nullptr);
    ~TForm1() override;

    Shell &shell() { return m_shell; }
    ControlBinder &binder() { return *m_binder; }

    // "Çıkış" under "Bilgi Girişi": closes the window, which ends the program.
    void k1Click();
    // A second copy asked us to come forward. A hidden or minimised window
    // is left as it is.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Shell &m_shell;
    ControlBinder *m_binder = nullptr;
    bool m_quitting = false;
};
