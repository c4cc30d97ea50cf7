#include "app/WindowMenus.h"

#include "app/Pictures.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction *entry(QMenu *menu, const Control &control, const QString &caption,
               const char *picture = nullptr, bool checkable = false)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(control.name());
    if (picture)
        action->setIcon(Pictures::icon(QString::fromLatin1(picture)));
    action->setCheckable(checkable);
    return action;
}

// The menu's entry in the bar carries the control's name; disabling it keeps
// the menu from opening.
QMenu *topMenu(QMenuBar *bar, const Control &control, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    menu->menuAction()->setObjectName(control.name());
    return menu;
}

} // namespace

WindowMenus::WindowMenus(QMainWindow &window, const PageNavigator::Menus &controls)
{
    QMenuBar *bar = window.menuBar();
    bar->setObjectName(QStringLiteral("mainMenuBar"));
    // A locked menu bar looks as usual; its menus just do not open.
    QPalette palette = bar->palette();
    for (const auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    bar->setPalette(palette);

    QMenu *info = topMenu(bar, controls.dataEntryMenu, QStringLiteral("Bilgi Girişi"));
    entry(info, controls.titleMenuAction, QStringLiteral("Başlık"), "menu-title");
    entry(info, controls.timetableMenuAction, QStringLiteral("Saat Girişi"), "menu-clock");
    entry(info, controls.exitMenuAction, QStringLiteral("Çıkış"), "menu-exit");

    QMenu *music = topMenu(bar, controls.musicMenu, QStringLiteral("Müzikler "));
    entry(music, controls.bellSoundsMenuAction, QStringLiteral("Müzik Seçimi"), "menu-music");
    entry(music, controls.breakMusicMenuAction, QStringLiteral("Teneffüs Müzik Seçimi"),
          "menu-break-music");

    QMenu *settings = topMenu(bar, controls.settingsMenu, QStringLiteral("Ayarlar"));
    entry(settings, controls.autostartMenuAction,
          QStringLiteral("Sistem Açılışında Program Çalışsın"), nullptr, true);
    entry(settings, controls.startHiddenMenuAction,
          QStringLiteral("İlk Açılışta Program Sistem Tepsisinde Çalışsın"), nullptr, true);
    entry(settings, controls.shortcutsMenuAction,
          QStringLiteral("Masaüstüne ve Başlata Kısayol Ekle"));
    entry(settings, controls.aboutMenuAction, QStringLiteral("Hakkında"));

    m_popup = new QMenu(&window);
    m_popup->setObjectName(QStringLiteral("windowPopupMenu"));
    entry(m_popup, controls.timetablePopupAction, QStringLiteral("Saat Girişi"), "menu-clock");
    entry(m_popup, controls.bellSoundsPopupAction, QStringLiteral("Müzik Seç"), "menu-music");
    entry(m_popup, controls.breakMusicPopupAction, QStringLiteral("Teneffüs İçin Müzik Seç"),
          "menu-break-music");
}
