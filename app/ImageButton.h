#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QSvgRenderer>

// A picture that works as a button: the ceremony start and stop buttons of
// the main page. Pressed, it shifts by a pixel; disabled, it is greyed.
class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    // picture: base name of one of the program's pictures.
    ImageButton(const QString &picture, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {38, 38}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap rendered(bool greyed);

    QSvgRenderer m_renderer;
    bool m_hovered = false;
    QPixmap m_cache[2];
};
