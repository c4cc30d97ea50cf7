#pragma once

#include "core/ControlModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class IFileDialogs;
class IMediaPlayer;
class ITimer;
class ITimerFactory;
class StartupLoad;
class Store;
class MasterVolume;

// The break-music playlist and its player. The playlist holds full paths; its
// view shows their file names. The current index and the view highlight are
// kept apart: syncFromView copies the highlight to the current index,
// advanceToNext and the start-up load copy the current index to the highlight.
//
// In the control model the view's text is its rows joined by "\n" and its
// value is the highlight (-1 for none); its range is -1..row count - 1. A user
// selection of a row (userSetValue) runs syncFromView; a click operation on
// the view is its double click.
//
// Player and settings failures are swallowed here: break music never shows a
// message of its own.
//
// Also the controls of the break-music page: choosing the playlist's files,
// and the page's volume (column tmuzikses) in a number box and a slider.
class BreakMusic : public QObject
{
    Q_OBJECT
public:
    BreakMusic(ControlModel &controls, Store &store, ITimerFactory &timers, IMediaPlayer &player,
               MasterVolume &volume, IFileDialogs &fileDialogs, const QString &folder,
               QObject *parent = nullptr);
    ~BreakMusic() override;

    // Start-up load: the page's volume box from tmuzikses, the playlist from
    // its file, the view, the current index from marsses, and the view highlight.
    void registerStartupSteps(StartupLoad &load);

    // The playlist file, muzikler/teneffus.txt in the program's folder.
    QString playlistPath() const;
    // Reads the playlist file into the playlist; afterwards no entry is current.
    // Throws VelorinError when the file cannot be read.
    void loadPlaylist();
    // Splits the file's text into entries: a line ends at CR, LF or CR LF, an
    // empty line is an empty entry, a NUL ends the text.
    static QStringList parsePlaylist(const QByteArray &bytes);
    // Writes the entries to the playlist file in UTF-8, each line ended by
    // CR LF. The file is replaced whole or not at all: on failure the old
    // file stays as it was, and VelorinError is thrown.
    void writePlaylistFile(const QStringList &entries) const;
    // The playlist becomes exactly these files: written, read back, view
    // rebuilt. A track that is playing plays on; no entry is current.
    // When the file cannot be written, nothing changes and VelorinError is thrown.
    void replacePlaylist(const QStringList &files);
    // "Aç": the multi-file dialog; the files chosen replace the playlist.
    void choosePlaylistFiles();
    // The filters of the playlist's file dialog.
    static QStringList fileFilters();

    const QStringList &playlist() const { return m_playlist; }
    int currentIndex() const { return m_currentIndex; }
    // Makes an entry current; an index naming no entry leaves none current.
    void setCurrentIndex(int index);
    QStringList viewItems() const { return m_viewItems; }
    int viewHighlight() const;
    // Highlights a row of the view; an index naming no row highlights none.
    void setViewHighlight(int row);
    bool isTickActive() const;

    // Opens and plays the current entry at the break volume; falls back
    // to the first entry once. Returns whether something started.
    bool playSelected();
    void advanceToNext();
    void syncFromView();
    // Stops the player, remembers the current index in marsses, stops the tick.
    void stopBreakMusic();
    // Plays the remembered entry (marsses), or the first one when it names
    // none. Throws ConversionError when marsses is not a whole number.
    void resumeBreakMusic();
    // Prepares on the player the entry resumeBreakMusic would play first, so
    // that the music follows a lesson-exit bell without a gap. Never throws.
    void prepareRemembered();
    // The player failed after the music was opened or played: the tick stops,
    // as when the music cannot be opened at all.
    void playerFailed();
    // The playlist tick: progress, and at a track's end the next track. While
    // the player is still loading a track it waits.
    void checkTrackProgress();
    // Refills the view from the playlist.
    void rebuildPlaylistView();
    // A double click on a row of the view.
    void playDoubleClickedTrack();
    void playPlaylistNow();
    void stopPlaylist();

    // The page's volume box changed: empty puts the page slider to 0 and
    // stores nothing; otherwise the number, limited to 0..100, is shown,
    // stored and taken by both break-music sliders. The master volume is
    // left alone. Throws ConversionError for a text that is no whole number.
    void storePlaylistVolume();
    // The user moved the page's slider: number box (which stores it), master
    // volume and the bell-test panel's break slider follow.
    void applyPlaylistVolume();

    const Control &playlistView() const { return m_playlistView; }
    const Control &playlistProgressBar() const { return m_playlistProgressBar; }
    const Control &playlistProgressLabel() const { return m_playlistProgressLabel; }
    const Control &playlistPlayButton() const { return m_playlistPlayButton; }
    const Control &playlistStopButton() const { return m_playlistStopButton; }
    const Control &playlistVolumeSlider() const { return m_playlistVolumeSlider; }
    const Control &playlistVolumeEdit() const { return m_playlistVolumeEdit; }
    const Control &playlistVolumeCaption() const { return m_playlistVolumeCaption; }
    const Control &playlistOpenButton() const { return m_playlistOpenButton; }
    const Control &playlistFilesCaption() const { return m_playlistFilesCaption; }
    // The break volume on the bell-test panel, at which break music plays.
    const Control &breakMusicVolumeSlider() const { return m_breakMusicVolumeSlider; }

private:
    bool openAndPlay(int index);
    // The entry resumeBreakMusic tries first.
    int resumeIndex() const;
    // Stores the entry in marsses when it differs; a failed write is dropped.
    void remember(int index);
    int breakVolume() const;
    int pageVolume() const;
    void setProgress(int maximum, int value);

    ControlModel &m_controls;
    Store &m_store;
    IMediaPlayer &m_musicPlayer;
    MasterVolume &m_masterVolume;
    IFileDialogs &m_fileDialogs;
    QString m_folder;
    std::unique_ptr<ITimer> m_playlistTimer;
    QStringList m_playlist;
    int m_currentIndex = -1;
    QStringList m_viewItems;
    Control m_playlistView;
    Control m_playlistProgressBar;
    Control m_playlistProgressLabel;
    Control m_playlistPlayButton;
    Control m_playlistStopButton;
    Control m_playlistVolumeSlider;
    Control m_playlistVolumeEdit;
    Control m_playlistVolumeCaption;
    Control m_playlistOpenButton;
    Control m_playlistFilesCaption;
    Control m_breakMusicVolumeSlider;
};
