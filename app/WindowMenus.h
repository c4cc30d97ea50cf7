#pragma once

#include "app/PageNavigator.h"

class QMainWindow;
class QMenu;

// The window's menus: the menu bar mainMenuBar with its three menus and the
// window's pop-up menu windowPopupMenu. Entries carry their control names, so the
// control model enables, checks and runs them. The menus themselves are
// named by their menu entries (dataEntryMenu, musicMenu, settingsMenu): disabling
// such an entry keeps its menu from opening.
class WindowMenus
{
public:
    WindowMenus(QMainWindow &window, const PageNavigator::Menus &controls);

    QMenu *popupMenu() const { return m_popup; }

private:
    QMenu *m_popup;
};
