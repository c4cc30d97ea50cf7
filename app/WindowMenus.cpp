/*
 * Builds the menu bar's three menus and the window's pop-up menu, and keeps every action in
 * Entries for the window to connect. Each action and each menu's bar entry gets an object name, so
 * they can be found by name. Locking the main menu disables only the three bar entries. The bar's
 * palette has been set so those disabled entries still look enabled. The entries inside the menus
 * and the pop-up menu keep their own state.
 */
#include "app/WindowMenus.h"

#include "app/Pictures.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds one named entry. The picture argument names a program icon and is optional; checkable marks
// an on/off setting such as start-hidden.
QAction *entry(QMenu *menu, const char *name, const QString &caption, const char *picture = nullptr,
               bool checkable = false)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (picture)
        action->setIcon(Pictures::icon(QString::fromLatin1(picture)));
    action->setCheckable(checkable);
    return action;
}

// The menu's entry in the bar carries the menu's name; disabling it keeps
// the menu from opening.
QMenu *topMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

WindowMenus::WindowMenus(QMainWindow &window)
{
    QMenuBar *bar = window.menuBar();
    bar->setObjectName(QStringLiteral("mainMenuBar"));
    // A locked menu bar looks as usual; its menus just do not open.
    QPalette palette = bar->palette();
    // For the three text roles, the disabled colour is copied from the active one.
    for (const auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    bar->setPalette(palette);

    Entries &e = m_entries;
    QMenu *info = topMenu(bar, "dataEntryMenu", QStringLiteral("Bilgi Girişi"));
    // The bar entries are kept alongside the inner ones, since setMainMenuEnabled switches these.
    e.dataEntryMenu = info->menuAction();
    e.titleMenuAction = entry(info, "titleMenuAction", QStringLiteral("Başlık"), "menu-title");
    e.timetableMenuAction =
        entry(info, "timetableMenuAction", QStringLiteral("Saat Girişi"), "menu-clock");
    e.calendarMenuAction =
        entry(info, "calendarMenuAction", QStringLiteral("Tatil ve Özel Günler"), "menu-clock");
    e.exitMenuAction = entry(info, "exitMenuAction", QStringLiteral("Çıkış"), "menu-exit");

    QMenu *music = topMenu(bar, "musicMenu", QStringLiteral("Müzikler "));
    e.musicMenu = music->menuAction();
    e.bellSoundsMenuAction =
        entry(music, "bellSoundsMenuAction", QStringLiteral("Müzik Seçimi"), "menu-music");
    e.breakMusicMenuAction = entry(music, "breakMusicMenuAction",
                                   QStringLiteral("Teneffüs Müzik Seçimi"), "menu-break-music");

    QMenu *settings = topMenu(bar, "settingsMenu", QStringLiteral("Ayarlar"));
    e.settingsMenu = settings->menuAction();
    e.autostartMenuAction =
        entry(settings, "autostartMenuAction", QStringLiteral("Sistem Açılışında Program Çalışsın"),
              nullptr, true);
    e.startHiddenMenuAction =
        entry(settings, "startHiddenMenuAction",
              QStringLiteral("İlk Açılışta Program Sistem Tepsisinde Çalışsın"), nullptr, true);
    e.shortcutsMenuAction = entry(settings, "shortcutsMenuAction",
                                  QStringLiteral("Masaüstüne ve Başlata Kısayol Ekle"));
    e.aboutMenuAction = entry(settings, "aboutMenuAction", QStringLiteral("Hakkında"));

    // The pop-up menu is owned by the window and repeats three of the bar's entries with actions
    // of its own, so locking the bar leaves them usable.
    m_popup = new QMenu(&window);
    m_popup->setObjectName(QStringLiteral("windowPopupMenu"));
    e.timetablePopupAction =
        entry(m_popup, "timetablePopupAction", QStringLiteral("Saat Girişi"), "menu-clock");
    e.bellSoundsPopupAction =
        entry(m_popup, "bellSoundsPopupAction", QStringLiteral("Müzik Seç"), "menu-music");
    e.breakMusicPopupAction = entry(m_popup, "breakMusicPopupAction",
                                    QStringLiteral("Teneffüs İçin Müzik Seç"), "menu-break-music");
}

void WindowMenus::setMainMenuEnabled(bool enabled)
{
    // Only the bar entries change. The actions inside keep their own enabled state, so unlocking
    // restores them as they were.
    for (QAction *menu : {m_entries.dataEntryMenu, m_entries.musicMenu, m_entries.settingsMenu})
        menu->setEnabled(enabled);
}

void WindowMenus::disableMainMenu()
{
    setMainMenuEnabled(false);
}

void WindowMenus::enableMainMenu()
{
    setMainMenuEnabled(true);
}
