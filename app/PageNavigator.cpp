#include "app/PageNavigator.h"

#include "app/ControlModel.h"
#include "app/IMessages.h"
#include "store/Store.h"

namespace {

const QString SchedulePage = QStringLiteral("Panel1");
const QString BellSoundPage = QStringLiteral("JvCaptionPanel1");
const QString BreakMusicPage = QStringLiteral("JvCaptionPanel2");
const QString TitleEditor = QStringLiteral("Panel10");
const QString Banner = QStringLiteral("Label1");
const QString NoticePanel = QStringLiteral("Panel2");
const QString CeremonyPanel = QStringLiteral("Panel4");
const QString BellTestPanel = QStringLiteral("Panel3");
const QString StartHiddenEntry = QStringLiteral("lkAltaProgramSistemTraydeSaatinYanndaalsn1");

// The three menus of the menu bar, in their order.
const QStringList MainMenus = {QStringLiteral("BilgiGirii1"), QStringLiteral("Mzikler1"),
                               QStringLiteral("Ayarlar1")};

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
                             QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_messages(messages)
{
    declareControls();
    connectCommands();
}

void PageNavigator::declareControls()
{
    // The regions as laid out; the start-up load hides the pages.
    for (const QString &page :
         {SchedulePage, BellSoundPage, BreakMusicPage, TitleEditor, NoticePanel, BellTestPanel})
        m_controls.declare(page, shown(true));
    ControlState banner = shown(true);
    banner.text = QStringLiteral("Velorin"); // until the stored title is loaded
    m_controls.declare(Banner, banner);
    // Panel5 and Panel6 hold state only (today's row, the break switches).
    for (const QString &hidden :
         {CeremonyPanel, QStringLiteral("Panel5"), QStringLiteral("Panel6")})
        m_controls.declare(hidden, shown(false));

    for (const QString &menu : MainMenus)
        m_controls.declare(menu);
    for (const char *entry :
         {"Balk1", "SaatGirii1", "k1", "MzikSeimi1", "eneffsMzikSeimi1", "SistemalndaZilialtr1",
          "lkAltaProgramSistemTraydeSaatinYanndaalsn1", "MasastneksayolEkle1", "Hakknda1",
          "SaatGirii2", "MzikSe1", "eneffsiinmzikse1"})
        m_controls.declare(QString::fromLatin1(entry));

    // The buttons that open or close a page. The pages that hold them lay
    // them out; their page commands live here.
    for (const char *button :
         {"JvXPButton25", "JvXPToolButton1", "JvXPButton4", "JvCaptionPanel1Button", "JvXPButton13",
          "JvCaptionPanel2Button", "JvXPButton21", "JvXPButton31", "JvXPToolButton2"})
        m_controls.declare(QString::fromLatin1(button));
}

void PageNavigator::connectCommands()
{
    const auto on = [this](const char *name, void (PageNavigator::*command)()) {
        m_controls.onClick(QString::fromLatin1(name), [this, command] { (this->*command)(); });
    };
    on("SaatGirii1", &PageNavigator::SaatGirii1Click);
    on("SaatGirii2", &PageNavigator::SaatGirii2Click);
    on("MzikSeimi1", &PageNavigator::MzikSeimi1Click);
    on("MzikSe1", &PageNavigator::MzikSe1Click);
    on("eneffsMzikSeimi1", &PageNavigator::eneffsMzikSeimi1Click);
    on("eneffsiinmzikse1", &PageNavigator::eneffsiinmzikse1Click);
    on("JvXPButton25", &PageNavigator::JvXPButton25Click);
    on("JvXPToolButton1", &PageNavigator::JvXPToolButton1Click);
    on("JvXPButton4", &PageNavigator::JvXPButton4Click);
    on("JvCaptionPanel1Button", &PageNavigator::JvCaptionPanel1ButtonClick);
    on("JvXPButton13", &PageNavigator::JvXPButton13Click);
    on("JvCaptionPanel2Button", &PageNavigator::JvCaptionPanel2ButtonClick);
    on("JvXPButton21", &PageNavigator::JvXPButton21Click);
    on("JvXPButton31", &PageNavigator::JvXPButton31Click);
    on("Balk1", &PageNavigator::Balk1Click);
    on("JvXPToolButton2", &PageNavigator::JvXPToolButton2Click);
    on("lkAltaProgramSistemTraydeSaatinYanndaalsn1",
       &PageNavigator::lkAltaProgramSistemTraydeSaatinYanndaalsn1Click);
    m_controls.onClick(QStringLiteral("k1"), [this] { emit exitRequested(); });
}

void PageNavigator::openSchedulePage()
{
    m_controls.setVisible(SchedulePage, true);
    m_controls.raise(SchedulePage);
    m_controls.setVisible(BellSoundPage, false);
    m_controls.setVisible(BreakMusicPage, false);
    if (m_scheduleOpened)
        m_scheduleOpened();
}

void PageNavigator::openBellSoundPage()
{
    m_controls.setVisible(SchedulePage, false);
    m_controls.setVisible(BellSoundPage, true);
    m_controls.raise(BellSoundPage);
    m_controls.setVisible(BreakMusicPage, false);
}

void PageNavigator::openBreakMusicPage()
{
    m_controls.setVisible(SchedulePage, false);
    m_controls.setVisible(BellSoundPage, false);
    m_controls.setVisible(BreakMusicPage, true);
    m_controls.raise(BreakMusicPage);
}

void PageNavigator::SaatGirii1Click()
{
    openSchedulePage();
}
void PageNavigator::SaatGirii2Click()
{
    openSchedulePage();
}
void PageNavigator::MzikSeimi1Click()
{
    openBellSoundPage();
}
void PageNavigator::MzikSe1Click()
{
    openBellSoundPage();
}
void PageNavigator::eneffsMzikSeimi1Click()
{
    openBreakMusicPage();
}
void PageNavigator::eneffsiinmzikse1Click()
{
    openBreakMusicPage();
}

void PageNavigator::JvXPButton25Click()
{
    // The break-music page lies above the bell-test panel already; no raise.
    m_controls.setVisible(SchedulePage, false);
    m_controls.setVisible(BellSoundPage, false);
    m_controls.setVisible(BreakMusicPage, true);
}

void PageNavigator::JvXPToolButton1Click()
{
    m_controls.setVisible(SchedulePage, false);
}
void PageNavigator::JvXPButton4Click()
{
    m_controls.setVisible(SchedulePage, false);
}
void PageNavigator::JvCaptionPanel1ButtonClick()
{
    m_controls.setVisible(BellSoundPage, false);
}
void PageNavigator::JvXPButton13Click()
{
    m_controls.setVisible(BellSoundPage, false);
}
void PageNavigator::JvCaptionPanel2ButtonClick()
{
    m_controls.setVisible(BreakMusicPage, false);
}
void PageNavigator::JvXPButton21Click()
{
    m_controls.setVisible(BreakMusicPage, false);
}

void PageNavigator::JvXPButton31Click()
{
    if (m_stopBreakMusic)
        m_stopBreakMusic();
    m_controls.setVisible(BreakMusicPage, false);
}

void PageNavigator::Balk1Click()
{
    m_controls.setVisible(TitleEditor, true);
}

void PageNavigator::JvXPToolButton2Click()
{
    m_controls.setVisible(TitleEditor, false);
    m_controls.setVisible(Banner, true);
}

void PageNavigator::setMainMenuEnabled(bool enabled)
{
    for (const QString &menu : MainMenus)
        m_controls.setEnabled(menu, enabled);
}

void PageNavigator::DisableMainMenu()
{
    setMainMenuEnabled(false);
}
void PageNavigator::EnableMainMenu()
{
    setMainMenuEnabled(true);
}

void PageNavigator::lkAltaProgramSistemTraydeSaatinYanndaalsn1Click()
{
    Dataset &settings = m_store.settings();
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
    for (const QString &page :
         {TitleEditor, SchedulePage, CeremonyPanel, BellSoundPage, BreakMusicPage})
        m_controls.setVisible(page, false);
}

void PageNavigator::hideNotice()
{
    m_controls.setVisible(NoticePanel, false);
}
