#pragma once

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
class Store;
class MasterVolume;

// The break-music playlist and its player. The playlist holds full paths; its
// view shows their file names. The current index and the view's highlighted
// row are kept apart: syncFromView copies the highlight to the current index,
// advanceToNext and the start-up load copy the current index to the highlight.
//
// Player and settings failures are swallowed here: break music never shows a
// message of its own. What the player could not do goes to the bell log.
//
// Music plays unless no entry of the playlist can. An entry whose file cannot
// be played (open() throws, or the player reports later that the file failed)
// is skipped for the rest of the run, logged once, and the next entry plays
// (an entry chosen by hand that cannot start gives way to the first entry
// instead); only when every entry has failed does the music stop, logged
// once. A run lasts from a start (a break, "Şimdi Çal", a double click) to
// the stop.
// A lost sound output is not the file's fault: the entry stays open and the
// playlist goes on while the player tries to reach the output again. The loss
// is logged, and then either that it was heard again or, when the music is
// stopped first, that it was not. A run's start is logged, with its entry,
// once it is heard, and its end with what stopped it.
//
// Also what the break-music page shows: the progress of the playing track,
// and the page's volume (column tmuzikses) as the text of its number box and
// the position of its slider; and the break volume, at which break music
// plays, shown by the bell-test panel's break slider. Volumes are 0..100; a
// volume set outside that range is ignored.
class BreakMusic : public QObject
{
    Q_OBJECT
public:
    BreakMusic(Store &store, ITimerFactory &timers, IMediaPlayer &player, MasterVolume &volume,
               IFileDialogs &fileDialogs, const QString &folder, QObject *parent = nullptr);
    ~BreakMusic() override;

    // Start-up load: the page's volume box from the break volume, the
    // playlist from its file, the view, the current entry from the
    // remembered one, and the view's highlight.
    void loadPageVolume();
    void loadRememberedEntry();
    void loadViewHighlight();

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
    // The rows of the view: the entries' file names.
    const QStringList &viewItems() const { return m_viewItems; }
    // The highlighted row of the view, -1 for none.
    int viewHighlight() const { return m_viewHighlight; }
    // Highlights a row of the view; an index naming no row highlights none.
    void setViewHighlight(int row);
    // The user selects a row of the view: it is highlighted and made current.
    void selectRow(int row);
    // Whether the music plays: the playlist tick runs from a start to the stop.
    bool isPlaying() const;
    bool isTickActive() const { return isPlaying(); }

    // What stops the music, for the log.
    enum class StopBy
    {
        Hand,
        Bell,
        Ceremony,
        BroadcastStop,
    };

    // Opens and plays the current entry (the first when none is current) at
    // the break volume; an entry that cannot be played gives way to the next.
    // Returns whether something started.
    bool playSelected();
    void advanceToNext();
    void syncFromView();
    // Stops the player, remembers the current index, stops the tick; music
    // that was playing logs its end.
    void stopBreakMusic(StopBy by);
    // "Müziği Durdur" on the bell-test panel: stopBreakMusic, and the
    // progress label says the music is idle; the bar stays as it was.
    void stopBreakMusicByHand();
    // Plays the remembered entry, or the first one when it names none; an
    // entry that cannot be played gives way to the next. slot names the
    // break in the log ("hand" when empty); a break's start is logged, with
    // its entry, when that is heard. Throws ConversionError when the
    // remembered entry is not a whole number.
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
    // The playlist tick shows the progress of the playing track; with nothing
    // open it starts the highlighted entry. While the player is still loading
    // a track it waits.
    void checkTrackProgress();
    // The player played the track to its end: the next entry plays.
    void trackFinished();
    // Refills the view from the playlist; no row is highlighted.
    void rebuildPlaylistView();
    // A double click on a row of the view.
    void playDoubleClickedTrack();
    // "Şimdi Çal": the page's volume, then the current entry plays.
    void playPlaylistNow();
    // "Durdur" on the page: stopBreakMusic, and the progress is cleared.
    void stopPlaylist();

    // The progress of the playing track in milliseconds, as its bar shows
    // it (0..progressLength()), and its label: " % n" while a track plays,
    // "Velorin" when idle.
    int progressPosition() const { return m_progressPosition; }
    int progressLength() const { return m_progressLength; }
    const QString &progressText() const { return m_progressText; }

    // The text of the page's volume box.
    const QString &pageVolumeText() const { return m_pageVolumeText; }
    // The page's volume box changed. Nothing happens when the text is the
    // same. Empty puts the page's volume to 0 and stores nothing; otherwise
    // the number, limited to 0..100, becomes the box's text, is stored and
    // taken as the page's and the break volume. The master volume is left
    // alone. Throws ConversionError for a text that is no whole number.
    void storePlaylistVolume(const QString &text);
    // The page's volume, where its slider stands.
    int pageVolume() const { return m_pageVolume; }
    void setPageVolume(int volume);
    // The user moved the page's slider: number box (which stores it), master
    // volume and break volume follow.
    void applyPlaylistVolume(int volume);
    // The volume break music plays at.
    int breakVolume() const { return m_breakVolume; }
    void setBreakVolume(int volume);

signals:
    // The playlist was read or replaced: the view's rows changed.
    void playlistChanged();
    void viewHighlightChanged(int row);
    void playingChanged(bool playing);
    void progressChanged(int position, int length);
    void progressTextChanged(const QString &text);
    void pageVolumeTextChanged(const QString &text);
    void pageVolumeChanged(int volume);
    void breakVolumeChanged(int volume);

private:
    // Starts (again) or stops the playlist tick.
    void setPlaying(bool playing);
    // Opens and plays one entry. A file that cannot be played is marked and
    // logged, and false returned; a lost output still counts as started.
    bool openAndPlay(int index);
    // A new run: entries that failed before are tried again, and its start
    // is logged once heard. A run still playing ends, stopped by hand.
    void beginRun(const QString &slot);
    // The lines of a run that ends: its start if still unheard, an output
    // still lost, and its end.
    void recordRunEnd(const QString &why);
    // Plays the first entry from index on, wrapping, that has not failed in
    // this run. Returns whether one started.
    bool playFrom(int index);
    // Plays the entry chosen by hand (the current one, else the first); one
    // that cannot be played gives way to the first entry that can.
    bool playChosen();
    void markUnplayable(int index, const QString &why);
    // The current entry failed late: the next one that can play takes over.
    void skipCurrent(const QString &why);
    // No entry of the playlist can play: stopped and logged.
    void stopAsUnplayable(int current);
    void outputLost(const QString &text);
    void record(const QString &what, const QString &file, const QString &outcome);
    // The entry resumeBreakMusic tries first.
    int resumeIndex() const;
    // Stores the entry as the one to resume from when it differs; a failed
    // write is dropped.
    void remember(int index);
    void setProgress(int position, int length);
    void setProgressText(const QString &text);

    Store &m_store;
    IMediaPlayer &m_musicPlayer;
    MasterVolume &m_masterVolume;
    IFileDialogs &m_fileDialogs;
    QString m_folder;
    std::unique_ptr<ITimer> m_playlistTimer;
    QStringList m_playlist;
    int m_currentIndex = -1;
    QStringList m_viewItems;
    int m_viewHighlight = -1;
    BellLog *m_log = nullptr;
    QString m_runSlot;
    // Entries of the playlist whose file failed in this run.
    QSet<int> m_unplayable;
    bool m_outputLost = false;
    QString m_outputLostText;
    // A run is logged as started once its first entry is heard.
    bool m_startUnheard = false;
    int m_progressPosition = 0;
    int m_progressLength = 100;
    QString m_progressText;
    QString m_pageVolumeText;
    int m_pageVolume = 0;
    int m_breakVolume = 0;
};
