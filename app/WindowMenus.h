#pragma once

class QMainWindow;
class QMenu;

// The window's menus: the menu bar MainMenu1 with its three menus and the
// window's pop-up menu PopupMenu2. Entries carry their control names, so the
// control model enables, checks and runs them. The menus themselves are
// named by their menu entries (BilgiGirii1, Mzikler1, Ayarlar1): disabling
// such an entry keeps its menu from opening.
class WindowMenus
{
public:
    explicit WindowMenus(QMainWindow &window);

    QMenu *popupMenu() const { return m_popup; }

private:
    QMenu *m_popup;
};
