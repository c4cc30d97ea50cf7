#pragma once

#include <QSvgRenderer>
#include <QWidget>

// A picture drawn to fit its box, keeping its proportions, centred.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    // picture: base name of one of the program's pictures.
    PictureBox(const QString &picture, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
};
