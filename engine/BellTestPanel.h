#pragma once

#include <QFrame>

class QAbstractButton;
class QLabel;
class QSlider;

// The bell-test panel of the main page: one row per bell (title, information
// line, play and stop buttons, volume slider), the break-music switch, the
// break volume slider, "Müziği Durdur" and "Sayfaya Git". Only layout: the
// widgets carry the control names and the control binder drives them.
class BellTestPanel : public QFrame
{
    Q_OBJECT
public:
    explicit BellTestPanel(QWidget *parent = nullptr);

    // "Sayfaya Git": its command belongs to the window.
    QAbstractButton *goToPageButton() const { return m_goToPage; }

private:
    void addBellRow(int top, const QString &accent, const QString &titleName, const QString &title,
                    const QString &infoName, const QString &playName, const QString &playText,
                    const QString &stopName, const QString &captionName, const QString &sliderName);

    QAbstractButton *m_goToPage = nullptr;
};
