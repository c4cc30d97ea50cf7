#pragma once

#include <QFrame>
#include <QPoint>

class PageStrip;

// A page with a 28-pixel caption strip along its left edge, carrying the
// close button at its top and the program's icon at its foot (the bell sound
// page and the break-music page). Pressing the mouse on the strip raises the
// page; dragging moves it within the window, and it keeps its place when it
// is hidden and shown again. A right click on the page outside its text fields asks
// for the edit menu.
class CaptionPanel : public QFrame
{
    Q_OBJECT
public:
    // titleLabel: objectName of the title written along the strip, if it has one.
    CaptionPanel(const QString &objectName, const QString &title, const QString &titleLabel,
                 const QString &closeButton, const QSize &size, QWidget *parent = nullptr);

    PageStrip *strip() const { return m_strip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PageStrip *m_strip;
    bool m_dragging = false;
    QPoint m_grab; // where the strip was grabbed, in the page
};
