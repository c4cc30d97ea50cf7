#pragma once

#include <QObject>

class BreakMusic;
class QWidget;

// Which region of the window is shown: the main page, one of the four
// large pages (timetable, calendar, bell sounds, break music) over it, and the title
// editor over the banner. Opening a large page hides the other two, so at
// most one is shown; the title editor is independent of them. Closing a
// page only hides it: nothing is saved or dropped.
//
// The large pages stay siblings of the main page's widgets instead of
// sitting in a stacked widget: the caption pages may be dragged anywhere in
// the window, and what covers what (the left column's check box, slider and
// clock, the bell-test panel, the notices) follows their stacking.
class PageNavigator : public QObject
{
    Q_OBJECT
public:
    struct Pages
    {
        QWidget *timetable = nullptr;
        QWidget *calendar = nullptr;
        QWidget *bellSounds = nullptr;
        QWidget *breakMusic = nullptr;
        QWidget *title = nullptr;
        QWidget *titleBanner = nullptr;
    };

    PageNavigator(const Pages &pages, BreakMusic &breakMusic, QObject *parent = nullptr);

    // Shown and raised over everything.
    void openTimetablePage();
    void openCalendarPage();
    void openBellSoundsPage();
    void openBreakMusicPage();
    // "Sayfaya Git": the break-music page lies above the bell-test panel
    // already, so it is shown without raising it.
    void goToBreakMusicPage();
    void closeTimetablePage();
    void closeCalendarPage();
    void closeBellSoundsPage();
    // The music plays on.
    void closeBreakMusicPage();
    void stopBreakMusicAndClosePage();
    // Title editor: opens over the banner; its close button shows the banner.
    void openTitlePage();
    void closeTitlePage();
    // The main page alone: the large pages and the title editor hidden.
    void showMainPage();

    // The large page shown; none while the main page is.
    QWidget *shownPage() const;

signals:
    // The timetable page has been opened: today's day is to be loaded into it.
    void timetableOpened();
    // The calendar page has been opened: the calendar is to be shown afresh.
    void calendarOpened();

private:
    void showOnly(QWidget *page, bool raise);

    Pages m_pages;
    BreakMusic &m_breakMusic;
};
