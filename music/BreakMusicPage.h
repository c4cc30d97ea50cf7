#pragma once

#include <QWidget>

class BreakMusic;
class Control;

// The contents of the break-music page: the playlist's file names, "Aç" to
// choose its files, the page's volume box and slider, the progress of the
// playing track, "Şimdi Çal" and "Durdur", and the two buttons that close
// the page. Only layout: the widgets carry the names of the controls they
// show, and the control binder drives them. Laid right of the page's caption
// strip, in the page's coordinates.
class BreakMusicPage : public QWidget
{
    Q_OBJECT
public:
    // closeButton, stopAndCloseButton: "Sayfayı Kapat" and "Müziği Durdur
    // Sayfayı Kapat", which the page navigator owns.
    BreakMusicPage(const BreakMusic &music, const Control &closeButton,
                   const Control &stopAndCloseButton, QWidget *page);

private:
    // Places a widget at page coordinates.
    void place(QWidget *widget, int x, int y, int width, int height);
};
