#pragma once

#include <QObject>
#include <QString>

#include <functional>

class ControlModel;
class IMessages;
class Store;

// Which region of the window is shown: the three large pages (schedule, bell
// sound, break music), the title editor and the overlays, all kept as
// visibility flags in the control model. Opening a large page hides the other
// two, so at most one is shown; the title editor is independent of them.
// Also owns the menu bar's lock during a ceremony and the start-hidden
// setting of the Settings menu.
class PageNavigator : public QObject
{
    Q_OBJECT
public:
    PageNavigator(ControlModel &controls, Store &store, IMessages &messages,
                  QObject *parent = nullptr);

    // Runs after the schedule page has been opened, to load today's day into it.
    void setScheduleOpened(std::function<void()> load) { m_scheduleOpened = std::move(load); }
    // Stops the break music; "Müziği Durdur Sayfayı Kapat" runs it before
    // hiding its page.
    void setStopBreakMusic(std::function<void()> stop) { m_stopBreakMusic = std::move(stop); }

    // Schedule page, from the menu bar and from the window's pop-up menu.
    void SaatGirii1Click();
    void SaatGirii2Click();
    // Bell sound page.
    void MzikSeimi1Click();
    void MzikSe1Click();
    // Break-music page, and "Sayfaya Git" which opens it without raising it.
    void eneffsMzikSeimi1Click();
    void eneffsiinmzikse1Click();
    void JvXPButton25Click();
    // Closing a page changes only its own flag; nothing is saved or dropped.
    void JvXPToolButton1Click();
    void JvXPButton4Click();
    void JvCaptionPanel1ButtonClick();
    void JvXPButton13Click();
    void JvCaptionPanel2ButtonClick();
    void JvXPButton21Click();
    void JvXPButton31Click();
    // Title editor: opens over the banner; its close button shows the banner.
    void Balk1Click();
    void JvXPToolButton2Click();

    // The three menus of the menu bar can no longer be opened (or again).
    // Calls do not count: one EnableMainMenu undoes any number of
    // DisableMainMenu calls. The pop-up menus are not affected.
    void DisableMainMenu();
    void EnableMainMenu();

    // "İlk Açılışta Program Sistem Tepsisinde Çalışsın": toggles the stored
    // start-hidden flag and says what the next start will do.
    void lkAltaProgramSistemTraydeSaatinYanndaalsn1Click();

    // Start-up load: the pages and the ceremony panel hidden.
    void hidePages();
    // Start-up load: the broadcast-stopped notice hidden.
    void hideNotice();

signals:
    // "Çıkış" in the menu bar: the main window closes and the program ends.
    void exitRequested();

private:
    void declareControls();
    void connectCommands();
    void openSchedulePage();
    void openBellSoundPage();
    void openBreakMusicPage();
    void setMainMenuEnabled(bool enabled);

    ControlModel &m_controls;
    Store &m_store;
    IMessages &m_messages;
    std::function<void()> m_scheduleOpened;
    std::function<void()> m_stopBreakMusic;
};
