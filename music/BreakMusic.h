#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ControlModel;
class IMediaPlayer;
class ITimer;
class ITimerFactory;
class StartupLoad;
class Store;
class TssVolumeController;

// The break-music playlist and its player MP. The playlist (ListA) holds full
// paths; its view ListB shows their file names. The current index (ListA's
// selection) and the view highlight (ListB's selection) are kept apart:
// SyncFromView copies the highlight to the current index, AdvanceToNext and
// the start-up load copy the current index to the highlight.
//
// In the control model ListB's text is its rows joined by "\n" and its value
// is the highlight (-1 for none); its range is -1..row count - 1. A user
// selection of a row (userSetValue) is ListBClick; a click operation on ListB
// is its double click.
//
// Player and settings failures are swallowed here: break music never shows a
// message of its own.
class BreakMusic : public QObject
{
    Q_OBJECT
public:
    BreakMusic(ControlModel &controls, Store &store, ITimerFactory &timers, IMediaPlayer &player,
               TssVolumeController &volume, const QString &folder, QObject *parent = nullptr);
    ~BreakMusic() override;

    // Start-up load: the playlist from its file, the view, the current index
    // from marsses, and the view highlight.
    void registerStartupSteps(StartupLoad &load);

    // The playlist file, muzikler/teneffus.txt in the program's folder.
    QString playlistPath() const;
    // Reads the playlist file into ListA; afterwards no entry is current.
    // Throws VelorinError when the file cannot be read.
    void loadPlaylist();
    // Splits the file's text into entries: a line ends at CR, LF or CR LF, an
    // empty line is an empty entry, a NUL ends the text.
    static QStringList parsePlaylist(const QByteArray &bytes);
    // Writes the entries to the playlist file, each line ended by CR LF,
    // replacing the file. Throws VelorinError on failure.
    void writePlaylistFile(const QStringList &entries) const;
    // The playlist becomes exactly these files: written, read back, view
    // rebuilt. A track that is playing plays on; no entry is current.
    void replacePlaylist(const QStringList &files);

    const QStringList &playlist() const { return m_playlist; }
    int currentIndex() const { return m_current; }
    // Makes an entry current; an index naming no entry leaves none current.
    void setCurrentIndex(int index);
    QStringList viewItems() const { return m_viewItems; }
    int viewHighlight() const;
    // Highlights a row of the view; an index naming no row highlights none.
    void setViewHighlight(int row);
    bool isTickActive() const;

    // Opens and plays the current entry on MP at the break volume; falls back
    // to the first entry once. Returns whether something started.
    bool PlaySelected();
    void AdvanceToNext();
    void SyncFromView();
    // Stops MP, remembers the current index in marsses, stops the tick.
    void StopBreakMusic();
    // Plays the remembered entry (marsses), or the first one when it names
    // none. Throws ConversionError when marsses is not a whole number.
    void ResumeBreakMusic();
    void Timer2Timer();
    void Button1Click();
    void ListBClick();
    void ListBDblClick();
    void JvXPButton15Click();
    void JvXPButton16Click();

private:
    bool openAndPlay(int index);
    int breakVolume() const;
    int pageVolume() const;
    void setProgress(int maximum, int value);

    ControlModel &m_controls;
    Store &m_store;
    IMediaPlayer &m_player;
    TssVolumeController &m_volume;
    QString m_folder;
    std::unique_ptr<ITimer> m_timer2;
    QStringList m_playlist;
    int m_current = -1;
    QStringList m_viewItems;
};
