#pragma once

#include <QWidget>

class BellSounds;
class Control;

// The contents of the bell sound page: one band per bell (file name and
// "Müzik Seç", duration, volume scroll bar and number box, "Kaydet"), the
// anthem's file with "Aç", and "Sayfayı Kapat". Only layout: the widgets
// carry the names of the controls they show, and the control binder drives
// them. Laid right of the page's caption strip, in the page's coordinates.
class BellSoundsPage : public QWidget
{
    Q_OBJECT
public:
    // closeButton: the page's "Sayfayı Kapat", which the page navigator owns.
    BellSoundsPage(const BellSounds &sounds, const Control &closeButton, QWidget *page);

private:
    void addBand(int top, const QString &title, const QColor &colour, int bell,
                 const BellSounds &sounds);
    // Places a widget at page coordinates.
    void place(QWidget *widget, int x, int y, int width, int height);
};
