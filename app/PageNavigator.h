#pragma once

#include "core/ControlModel.h"

#include <QObject>
#include <QString>

#include <functional>

class BellTestControls;
class BreakMusic;
class IMessages;
class Store;

// Which region of the window is shown: the three large pages (timetable, bell
// sounds, break music), the title editor and the overlays, all kept as
// visibility flags in the control model. Opening a large page hides the other
// two, so at most one is shown; the title editor is independent of them.
// Also owns the menu bar, its lock during a ceremony and the start-hidden
// setting of the Settings menu.
class PageNavigator : public QObject
{
    Q_OBJECT
public:
    PageNavigator(ControlModel &controls, Store &store, IMessages &messages, BreakMusic &breakMusic,
                  const BellTestControls &bellTest, QObject *parent = nullptr);

    // Runs after the timetable page has been opened, to load today's day into it.
    void setTimetableOpened(std::function<void()> load) { m_timetableOpened = std::move(load); }

    void openTimetablePage();
    void openBellSoundsPage();
    void openBreakMusicPage();
    // "Sayfaya Git": the break-music page lies above the bell-test panel
    // already, so it is shown without raising it.
    void goToBreakMusicPage();
    // Closing a page changes only its own flag; nothing is saved or dropped.
    void closeTimetablePage();
    void closeBellSoundsPage();
    // The music plays on.
    void closeBreakMusicPage();
    void stopBreakMusicAndClosePage();
    // Title editor: opens over the banner; its close button shows the banner.
    void openTitlePage();
    void closeTitlePage();

    // The three menus of the menu bar can no longer be opened (or again).
    // Calls do not count: one enableMainMenu undoes any number of
    // disableMainMenu calls. The pop-up menus are not affected.
    void disableMainMenu();
    void enableMainMenu();

    // "İlk Açılışta Program Sistem Tepsisinde Çalışsın": toggles the stored
    // start-hidden flag and says what the next start will do.
    void toggleStartHidden();

    // Start-up load: the pages hidden.
    void hidePages();

    // The regions.
    const Control &timetablePage() const { return m_timetablePage; }
    const Control &bellSoundsPage() const { return m_bellSoundsPage; }
    const Control &breakMusicPage() const { return m_breakMusicPage; }
    const Control &titlePage() const { return m_titlePage; }
    const Control &titleBannerLabel() const { return m_titleBannerLabel; }
    const Control &bellTestPanel() const { return m_bellTestPanel; }

    // The menu bar's menus and entries, and the window's pop-up menu.
    struct Menus
    {
        Control dataEntryMenu;
        Control titleMenuAction;
        Control timetableMenuAction;
        Control exitMenuAction;
        Control musicMenu;
        Control bellSoundsMenuAction;
        Control breakMusicMenuAction;
        Control settingsMenu;
        Control autostartMenuAction;
        Control startHiddenMenuAction;
        Control shortcutsMenuAction;
        Control aboutMenuAction;
        Control timetablePopupAction;
        Control bellSoundsPopupAction;
        Control breakMusicPopupAction;
    };
    const Menus &menus() const { return m_menus; }

    // The buttons that close a page; the pages lay them out.
    struct CloseButtons
    {
        Control timetableStripCloseButton;
        Control timetableBackButton;
        Control bellSoundsStripCloseButton;
        Control bellSoundsCloseButton;
        Control breakMusicStripCloseButton;
        Control breakMusicCloseButton;
        Control breakMusicStopAndCloseButton;
        Control titleStripCloseButton;
    };
    const CloseButtons &closeButtons() const { return m_closeButtons; }

signals:
    // "Çıkış" in the menu bar: the main window closes and the program ends.
    void exitRequested();

private:
    void declareControls();
    void connectCommands();
    void showOnly(const Control &page, bool raise);
    void setMainMenuEnabled(bool enabled);

    ControlModel &m_controls;
    Store &m_store;
    IMessages &m_messages;
    BreakMusic &m_breakMusic;
    const BellTestControls &m_bellTest;
    std::function<void()> m_timetableOpened;

    Control m_timetablePage;
    Control m_bellSoundsPage;
    Control m_breakMusicPage;
    Control m_titlePage;
    Control m_titleBannerLabel;
    Control m_bellTestPanel;
    Menus m_menus;
    CloseButtons m_closeButtons;
};
