#pragma once

#include <QWidget>

#include <functional>

class BreakMusic;
class IMessages;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;

// The contents of the break-music page: the playlist's file names, "Aç" to
// choose its files, the page's volume box and slider, the progress of the
// playing track, "Şimdi Çal" and "Durdur", and the two buttons that close
// the page. It shows what BreakMusic holds and hands the user's actions to
// it; an error of an action is shown as a message. Closing the page is the
// window's business: the page only asks for it. Laid right of the page's
// caption strip, in the page's coordinates: the window scales every widget
// by itself when it is resized, which a layout would undo.
class BreakMusicPage : public QWidget
{
    Q_OBJECT
public:
    BreakMusicPage(BreakMusic &music, IMessages &messages, QWidget *page);

signals:
    // "Sayfayı Kapat": the music plays on.
    void closeRequested();
    // "Müziği Durdur Sayfayı Kapat": the music is to stop
    // (BreakMusic::stopBreakMusic), then the page to close.
    void stopAndCloseRequested();

private:
    // Runs a user's action; an error it throws is shown.
    void act(const std::function<void()> &action);
    void showPlaylist();
    void showHighlight(int row);
    void showProgress(int position, int length);
    void showPageVolumeText(const QString &text);
    void showPageVolume(int volume);

    BreakMusic &m_music;
    IMessages &m_messages;
    QListWidget *m_playlistView;
    QProgressBar *m_playlistProgressBar;
    QLabel *m_playlistProgressLabel;
    QLineEdit *m_playlistVolumeEdit;
    QSlider *m_playlistVolumeSlider;
};
