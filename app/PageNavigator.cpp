#include "app/PageNavigator.h"

#include "core/IMessages.h"
#include "engine/BellTestControls.h"
#include "music/BreakMusic.h"
#include "store/Store.h"

namespace {

const QString StartHiddenOn = QStringLiteral("Velorin açılışta görünmeyecek.\n"
                                             "Sistem Tepsisinde ( Saatin Yanında ) arkaplanda "
                                             "çalışacak ");
const QString StartHiddenOff = QStringLiteral("Velorin ilk açılışta görünecek.\n"
                                              "kapat tuşuyla beraber Sistem Tepsisinde ( Saatin "
                                              "Yanında ) arkaplanda çalışacak ");

ControlState shown(bool visible)
{
    ControlState state;
    state.visible = visible;
    return state;
}

} // namespace

PageNavigator::PageNavigator(ControlModel &controls, Store &store, IMessages &messages,
                             BreakMusic &breakMusic, const BellTestControls &bellTest,
                             QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_messages(messages),
      m_breakMusic(breakMusic), m_bellTest(bellTest)
{
    declareControls();
    connectCommands();
}

void PageNavigator::declareControls()
{
    ControlModel &c = m_controls;
    // The regions as laid out; the start-up load hides the pages.
    m_timetablePage = c.declare(QStringLiteral("timetablePage"), shown(true));
    m_bellSoundsPage = c.declare(QStringLiteral("bellSoundsPage"), shown(true));
    m_breakMusicPage = c.declare(QStringLiteral("breakMusicPage"), shown(true));
    m_titlePage = c.declare(QStringLiteral("titlePage"), shown(true));
    m_bellTestPanel = c.declare(QStringLiteral("bellTestPanel"), shown(true));
    ControlState banner = shown(true);
    banner.text = QStringLiteral("Velorin"); // until the stored title is loaded
    m_titleBannerLabel = c.declare(QStringLiteral("titleBannerLabel"), banner);

    Menus &m = m_menus;
    m.dataEntryMenu = c.declare(QStringLiteral("dataEntryMenu"));
    m.titleMenuAction = c.declare(QStringLiteral("titleMenuAction"));
    m.timetableMenuAction = c.declare(QStringLiteral("timetableMenuAction"));
    m.exitMenuAction = c.declare(QStringLiteral("exitMenuAction"));
    m.musicMenu = c.declare(QStringLiteral("musicMenu"));
    m.bellSoundsMenuAction = c.declare(QStringLiteral("bellSoundsMenuAction"));
    m.breakMusicMenuAction = c.declare(QStringLiteral("breakMusicMenuAction"));
    m.settingsMenu = c.declare(QStringLiteral("settingsMenu"));
    m.autostartMenuAction = c.declare(QStringLiteral("autostartMenuAction"));
    m.startHiddenMenuAction = c.declare(QStringLiteral("startHiddenMenuAction"));
    m.shortcutsMenuAction = c.declare(QStringLiteral("shortcutsMenuAction"));
    m.aboutMenuAction = c.declare(QStringLiteral("aboutMenuAction"));
    m.timetablePopupAction = c.declare(QStringLiteral("timetablePopupAction"));
    m.bellSoundsPopupAction = c.declare(QStringLiteral("bellSoundsPopupAction"));
    m.breakMusicPopupAction = c.declare(QStringLiteral("breakMusicPopupAction"));

    CloseButtons &b = m_closeButtons;
    b.timetableStripCloseButton = c.declare(QStringLiteral("timetableStripCloseButton"));
    b.timetableBackButton = c.declare(QStringLiteral("timetableBackButton"));
    b.bellSoundsStripCloseButton = c.declare(QStringLiteral("bellSoundsStripCloseButton"));
    b.bellSoundsCloseButton = c.declare(QStringLiteral("bellSoundsCloseButton"));
    b.breakMusicStripCloseButton = c.declare(QStringLiteral("breakMusicStripCloseButton"));
    b.breakMusicCloseButton = c.declare(QStringLiteral("breakMusicCloseButton"));
    b.breakMusicStopAndCloseButton = c.declare(QStringLiteral("breakMusicStopAndCloseButton"));
    b.titleStripCloseButton = c.declare(QStringLiteral("titleStripCloseButton"));
}

void PageNavigator::connectCommands()
{
    const auto on = [this](const Control &control, void (PageNavigator::*command)()) {
        m_controls.onClick(control, [this, command] { (this->*command)(); });
    };
    const Menus &m = m_menus;
    on(m.timetableMenuAction, &PageNavigator::openTimetablePage);
    on(m.timetablePopupAction, &PageNavigator::openTimetablePage);
    on(m.bellSoundsMenuAction, &PageNavigator::openBellSoundsPage);
    on(m.bellSoundsPopupAction, &PageNavigator::openBellSoundsPage);
    on(m.breakMusicMenuAction, &PageNavigator::openBreakMusicPage);
    on(m.breakMusicPopupAction, &PageNavigator::openBreakMusicPage);
    on(m.titleMenuAction, &PageNavigator::openTitlePage);
    on(m.startHiddenMenuAction, &PageNavigator::toggleStartHidden);
    m_controls.onClick(m.exitMenuAction, [this] { emit exitRequested(); });

    const CloseButtons &b = m_closeButtons;
    on(m_bellTest.goToBreakMusicButton(), &PageNavigator::goToBreakMusicPage);
    on(b.timetableStripCloseButton, &PageNavigator::closeTimetablePage);
    on(b.timetableBackButton, &PageNavigator::closeTimetablePage);
    on(b.bellSoundsStripCloseButton, &PageNavigator::closeBellSoundsPage);
    on(b.bellSoundsCloseButton, &PageNavigator::closeBellSoundsPage);
    on(b.breakMusicStripCloseButton, &PageNavigator::closeBreakMusicPage);
    on(b.breakMusicCloseButton, &PageNavigator::closeBreakMusicPage);
    on(b.breakMusicStopAndCloseButton, &PageNavigator::stopBreakMusicAndClosePage);
    on(b.titleStripCloseButton, &PageNavigator::closeTitlePage);
}

void PageNavigator::showOnly(const Control &page, bool raise)
{
    // In the order of the pages, the one shown raised as soon as it shows.
    for (const Control *each : {&m_timetablePage, &m_bellSoundsPage, &m_breakMusicPage}) {
        m_controls.setVisible(*each, *each == page);
        if (*each == page && raise)
            m_controls.raise(page);
    }
}

void PageNavigator::openTimetablePage()
{
    showOnly(m_timetablePage, true);
    if (m_timetableOpened)
        m_timetableOpened();
}

void PageNavigator::openBellSoundsPage()
{
    showOnly(m_bellSoundsPage, true);
}

void PageNavigator::openBreakMusicPage()
{
    showOnly(m_breakMusicPage, true);
}

void PageNavigator::goToBreakMusicPage()
{
    showOnly(m_breakMusicPage, false);
}

void PageNavigator::closeTimetablePage()
{
    m_controls.setVisible(m_timetablePage, false);
}

void PageNavigator::closeBellSoundsPage()
{
    m_controls.setVisible(m_bellSoundsPage, false);
}

void PageNavigator::closeBreakMusicPage()
{
    m_controls.setVisible(m_breakMusicPage, false);
}

void PageNavigator::stopBreakMusicAndClosePage()
{
    m_breakMusic.stopBreakMusic();
    m_controls.setVisible(m_breakMusicPage, false);
}

void PageNavigator::openTitlePage()
{
    m_controls.setVisible(m_titlePage, true);
}

void PageNavigator::closeTitlePage()
{
    m_controls.setVisible(m_titlePage, false);
    m_controls.setVisible(m_titleBannerLabel, true);
}

void PageNavigator::setMainMenuEnabled(bool enabled)
{
    for (const Control *menu : {&m_menus.dataEntryMenu, &m_menus.musicMenu, &m_menus.settingsMenu})
        m_controls.setEnabled(*menu, enabled);
}

void PageNavigator::disableMainMenu()
{
    setMainMenuEnabled(false);
}

void PageNavigator::enableMainMenu()
{
    setMainMenuEnabled(true);
}

void PageNavigator::toggleStartHidden()
{
    Dataset &settings = m_store.settingsRow();
    settings.edit();
    if (settings.value(QStringLiteral("systray")) != QLatin1String("True")) {
        m_store.saveSetting(QStringLiteral("systray"), QStringLiteral("True"));
        m_messages.notice(StartHiddenOn);
    } else {
        m_store.saveSetting(QStringLiteral("systray"), QStringLiteral("False"));
        m_messages.notice(StartHiddenOff);
    }
}

void PageNavigator::hidePages()
{
    for (const Control *page :
         {&m_titlePage, &m_timetablePage, &m_bellSoundsPage, &m_breakMusicPage})
        m_controls.setVisible(*page, false);
}
