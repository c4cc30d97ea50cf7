#pragma once

#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

// The window's client area: the background picture with its header band,
// stretched over the whole area. A right click on it, or on anything on it
// that has no menu of its own, asks for the window's pop-up menu.
class MainBackground : public QWidget
{
    Q_OBJECT
public:
    explicit MainBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
    QPixmap m_cache;
};
