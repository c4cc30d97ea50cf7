#pragma once

class QAction;
class QMainWindow;
class QMenu;

// The window's menus: the menu bar mainMenuBar with its three menus and the
// window's pop-up menu windowPopupMenu. The window connects the entries to
// what they do and shows their state. The menus themselves are named by
// their entries in the bar (dataEntryMenu, musicMenu, settingsMenu):
// disabling such an entry keeps its menu from opening.
class WindowMenus
{
public:
    explicit WindowMenus(QMainWindow &window);

    struct Entries
    {
        QAction *dataEntryMenu;
        QAction *titleMenuAction;
        QAction *timetableMenuAction;
        QAction *calendarMenuAction;
        QAction *exitMenuAction;
        QAction *musicMenu;
        QAction *bellSoundsMenuAction;
        QAction *breakMusicMenuAction;
        QAction *settingsMenu;
        QAction *autostartMenuAction;
        QAction *startHiddenMenuAction;
        QAction *shortcutsMenuAction;
        QAction *aboutMenuAction;
        QAction *timetablePopupAction;
        QAction *bellSoundsPopupAction;
        QAction *breakMusicPopupAction;
    };
    const Entries &entries() const { return m_entries; }
    QMenu *popupMenu() const { return m_popup; }

    // The three menus of the menu bar can no longer be opened (or again).
    // Calls do not count: one enableMainMenu undoes any number of
    // disableMainMenu calls. The pop-up menus are not affected.
    void disableMainMenu();
    void enableMainMenu();

private:
    void setMainMenuEnabled(bool enabled);

    Entries m_entries{};
    QMenu *m_popup;
};
