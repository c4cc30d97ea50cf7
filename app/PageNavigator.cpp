/*
 * Switches the window's regions by showing and hiding the page widgets held in Pages; only
 * visibility and stacking change, and no page is rebuilt. The open methods go through showOnly,
 * which hides every other large page. The timetable and calendar opens then emit a signal so their
 * contents can be refreshed. The close methods hide a single page, and shownPage reads the result
 * back by scanning the large pages in a fixed order.
 */
#include "app/PageNavigator.h"

#include "music/BreakMusic.h"

#include <QWidget>

PageNavigator::PageNavigator(const Pages &pages, BreakMusic &breakMusic, QObject *parent)
    : QObject(parent), m_pages(pages), m_breakMusic(breakMusic)
{
}

void PageNavigator::showOnly(QWidget *page, bool raise)
{
    // In the order of the pages, the one shown raised as soon as it shows.
    for (QWidget *each :
         {m_pages.timetable, m_pages.calendar, m_pages.bellSounds, m_pages.breakMusic}) {
        // Every large page but the target is hidden here, so after any open call at most one of
        // the four is visible.
        each->setVisible(each == page);
        if (each == page && raise)
            page->raise();
    }
}

void PageNavigator::openTimetablePage()
{
    showOnly(m_pages.timetable, true);
    emit timetableOpened();
}

void PageNavigator::openCalendarPage()
{
    showOnly(m_pages.calendar, true);
    emit calendarOpened();
}

void PageNavigator::openBellSoundsPage()
{
    showOnly(m_pages.bellSounds, true);
}

void PageNavigator::openBreakMusicPage()
{
    showOnly(m_pages.breakMusic, true);
}

void PageNavigator::goToBreakMusicPage()
{
    showOnly(m_pages.breakMusic, false);
}

void PageNavigator::closeTimetablePage()
{
    m_pages.timetable->hide();
}

void PageNavigator::closeCalendarPage()
{
    m_pages.calendar->hide();
}

void PageNavigator::closeBellSoundsPage()
{
    m_pages.bellSounds->hide();
}

void PageNavigator::closeBreakMusicPage()
{
    m_pages.breakMusic->hide();
}

void PageNavigator::stopBreakMusicAndClosePage()
{
    // The music is stopped before the page hides, and StopBy::Hand is passed as the reason for the
    // stop.
    m_breakMusic.stopBreakMusic(BreakMusic::StopBy::Hand);
    m_pages.breakMusic->hide();
}

void PageNavigator::openTitlePage()
{
    m_pages.title->show();
}

void PageNavigator::closeTitlePage()
{
    m_pages.title->hide();
    // openTitlePage leaves the banner as it is; closing shows the banner whether or not it was
    // hidden.
    m_pages.titleBanner->show();
}

void PageNavigator::showMainPage()
{
    // The banner is not touched here, so it keeps whatever state closeTitlePage or others left it
    // in.
    for (QWidget *page : {m_pages.title, m_pages.timetable, m_pages.calendar, m_pages.bellSounds,
                          m_pages.breakMusic})
        page->hide();
}

QWidget *PageNavigator::shownPage() const
{
    // isHidden rather than isVisible, so a page counts as shown even while the window itself is
    // hidden; if several were shown, the first in this order wins.
    for (QWidget *page :
         {m_pages.timetable, m_pages.calendar, m_pages.bellSounds, m_pages.breakMusic})
        if (!page->isHidden())
            return page;
    return nullptr;
}
