#pragma once

#include <QWidget>

#include <optional>

class BreakMusicSwitches;
class Control;
class QLineEdit;
class Timetable;

// The timetable page's contents, laid over the page's face under its title
// strip: the lesson grid with the 36 time fields and the break-music
// switches, the day list and the buttons. Only layout: the widgets carry the
// names of the controls they show, and the control binder drives them.
class TimetablePage : public QWidget
{
    Q_OBJECT
public:
    // breakMusicSwitches: the break-music switches, which the page places
    // beside the breaks. backButton: "ANASAYFAYA DÖN", which the page
    // navigation handles.
    TimetablePage(const Timetable &timetable, BreakMusicSwitches *breakMusicSwitches,
                  const Control &backButton, QWidget *page);

    static constexpr int PageWidth = 614;
    static constexpr int PageHeight = 370;

private:
    void showReadOnly();

    const Timetable &m_timetable;
    QList<QLineEdit *> m_timeEdits;
    std::optional<bool> m_readOnly;
};
