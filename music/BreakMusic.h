#pragma once

#include "core/ControlModel.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class BellLog;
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
// message of its own. What the player could not do goes to the bell log.
//
// Music plays unless no entry of the playlist can. An entry whose file cannot
// be played (open() throws, or the player reports later that the file failed)
// is skipped for the rest of the run, logged once, and the next entry plays;
// only when every entry has failed does the music stop, logged once. A run
// lasts from a start (a break, "Şimdi Çal", a double click) to the stop.
// A lost sound output is not the file's fault: the entry stays open and the
// playlist goes on while the player tries to reach the output again. The loss
// is logged, and then either that it was heard again or, when the music is
// stopped first, that it was not.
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

    // Where skipped entries and the sound output's trouble are written; the
    // log must outlive this object. Without one nothing is written.
    void setLog(BellLog *log) { m_log = log; }

    const QStringList &playlist() const { return m_playlist; }
    int currentIndex() const { return m_currentIndex; }
    // Makes an entry current; an index naming no entry leaves none current.
    void setCurrentIndex(int index);
    QStringList viewItems() const { return m_viewItems; }
    int viewHighlight() const;
    // Highlights a row of the view; an index naming no row highlights none.
    void setViewHighlight(int row);
    bool isTickActive() const;

    // Opens and plays the current entry (the first when none is current) at
    // the break volume; an entry that cannot be played gives way to the next.
    // Returns whether something started.
    bool playSelected();
    void advanceToNext();
    void syncFromView();
    // Stops the player, remembers the current index in marsses, stops the tick.
    void stopBreakMusic();
    // Plays the remembered entry (marsses), or the first one when it names
    // none; an entry that cannot be played gives way to the next. slot names
    // the break in the log ("hand" when empty); a break's start is logged,
    // with its entry, when that is heard. Throws ConversionError when
    // marsses is not a whole number.
    void resumeBreakMusic(const QString &slot = QString());
    // Prepares on the player the entry resumeBreakMusic would play first, so
    // that the music follows a lesson-exit bell without a gap. Never throws.
    void prepareRemembered();
    // The player failed after the music was opened or played. With the file
    // still open the sound output went away: the same entry stays, the
    // playlist goes on, and the player says when it is heard again. With the
    // file closed the entry cannot be played: it is skipped. Ignored while
    // the music is stopped.
    void playerFailed(const QString &text);
    // The player's sound reached the output.
    void playerStarted();
    // The output was lost and has not been heard again since.
    bool isWaitingForOutput() const { return m_outputLost; }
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
    // Opens and plays one entry. A file that cannot be played is marked and
    // logged, and false returned; a lost output still counts as started.
    bool openAndPlay(int index);
    // A new run: entries that failed before are tried again.
    void beginRun(const QString &slot);
    // Plays the first entry from index on, wrapping, that has not failed in
    // this run. Returns whether one started.
    bool playFrom(int index);
    void markUnplayable(int index, const QString &why);
    // The current entry failed late: the next one that can play takes over.
    void skipCurrent(const QString &why);
    // No entry of the playlist can play: stopped and logged.
    void stopAsUnplayable(int current);
    void outputLost(const QString &text);
    void record(const QString &what, const QString &file, const QString &outcome);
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
    BellLog *m_log = nullptr;
    QString m_runSlot;
    // Entries of the playlist whose file failed in this run.
    QSet<int> m_unplayable;
    bool m_outputLost = false;
    QString m_outputLostText;
    // A break's music is logged as started once its first entry is heard.
    bool m_startUnheard = false;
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
