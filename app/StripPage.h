#pragma once

#include <QFrame>

class PageStrip;

// A page laid over the window with its title strip along the left edge and
// a small red close button at the strip's top (the schedule page and the
// title editor). The page's own controls are laid out right of the strip.
// A right click on the page outside its text fields asks for the edit menu.
class StripPage : public QFrame
{
    Q_OBJECT
public:
    StripPage(const QString &objectName, const QString &title, const QString &closeButton,
              const QSize &size, QWidget *parent = nullptr);

    PageStrip *strip() const { return m_strip; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PageStrip *m_strip;
};
