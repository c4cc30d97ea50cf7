#include "app/WindowMenus.h"

#include "app/Pictures.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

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

QMenu *topMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

WindowMenus::WindowMenus(QMainWindow &window)
{
    QMenuBar *bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // A locked menu bar looks as usual; its menus just do not open.
    QPalette palette = bar->palette();
    for (const auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    bar->setPalette(palette);

    QMenu *info = topMenu(bar, "BilgiGirii1", QStringLiteral("Bilgi Girişi"));
    entry(info, "Balk1", QStringLiteral("Başlık"), "menu-title");
    entry(info, "SaatGirii1", QStringLiteral("Saat Girişi"), "menu-clock");
    entry(info, "k1", QStringLiteral("Çıkış"), "menu-exit");

    QMenu *music = topMenu(bar, "Mzikler1", QStringLiteral("Müzikler "));
    entry(music, "MzikSeimi1", QStringLiteral("Müzik Seçimi"), "menu-music");
    entry(music, "eneffsMzikSeimi1", QStringLiteral("Teneffüs Müzik Seçimi"), "menu-break-music");

    QMenu *settings = topMenu(bar, "Ayarlar1", QStringLiteral("Ayarlar"));
    entry(settings, "SistemalndaZilialtr1", QStringLiteral("Sistem Açılışında Program Çalışsın"),
          nullptr, true);
    entry(settings, "lkAltaProgramSistemTraydeSaatinYanndaalsn1",
          QStringLiteral("İlk Açılışta Program Sistem Tepsisinde Çalışsın"), nullptr, true);
    entry(settings, "MasastneksayolEkle1", QStringLiteral("Masaüstüne ve Başlata Kısayol Ekle"));
    entry(settings, "Hakknda1", QStringLiteral("Hakkında"));

    m_popup = new QMenu(&window);
    m_popup->setObjectName(QStringLiteral("PopupMenu2"));
    entry(m_popup, "SaatGirii2", QStringLiteral("Saat Girişi"), "menu-clock");
    entry(m_popup, "MzikSe1", QStringLiteral("Müzik Seç"), "menu-music");
    entry(m_popup, "eneffsiinmzikse1", QStringLiteral("Teneffüs İçin Müzik Seç"),
          "menu-break-music");
}
