#include "music/BreakMusic.h"

#include "audio/IMediaPlayer.h"
#include "audio/MasterVolume.h"
#include "core/BellLog.h"
#include "core/Errors.h"
#include "core/IClock.h"
#include "core/IFileDialogs.h"
#include "music/SoundFileFilters.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "system/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

const QString IdleProgressText = QStringLiteral("Velorin");

bool isVolume(int volume)
{
    return volume >= 0 && volume <= 100;
}

} // namespace

BreakMusic::BreakMusic(Store &store, ITimerFactory &timers, IMediaPlayer &player,
                       MasterVolume &volume, IFileDialogs &fileDialogs, const QString &folder,
                       QObject *parent)
    : QObject(parent), m_store(store), m_musicPlayer(player), m_masterVolume(volume),
      m_fileDialogs(fileDialogs), m_folder(folder),
      m_playlistTimer(timers.createTimer(TimerKind::Interval, 1000)),
      m_progressText(IdleProgressText)
{
    connect(m_playlistTimer.get(), &ITimer::timeout, this, [this] { checkTrackProgress(); });
    // The player says what became of the track; nobody asks it for the end.
    connect(&m_musicPlayer, &IMediaPlayer::finished, this, &BreakMusic::trackFinished);
    connect(&m_musicPlayer, &IMediaPlayer::failed, this,
            [this](const QString &text) { playerFailed(text); });
    connect(&m_musicPlayer, &IMediaPlayer::started, this, &BreakMusic::playerStarted);
}

BreakMusic::~BreakMusic() = default;

void BreakMusic::loadPageVolume()
{
    storePlaylistVolume(m_store.settings().breakVolume);
}

void BreakMusic::loadRememberedEntry()
{
    setCurrentIndex(toWholeNumber(m_store.settings().rememberedEntry));
}

void BreakMusic::loadViewHighlight()
{
    setViewHighlight(m_currentIndex);
}

QString BreakMusic::playlistPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("muzikler/teneffus.txt"));
}

void BreakMusic::loadPlaylist()
{
    QFile file(playlistPath());
    if (!file.open(QIODevice::ReadOnly))
        throw VelorinError(QStringLiteral("Teneffüs müzik listesi okunamadı: %1\n%2")
                               .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    m_playlist = parsePlaylist(file.readAll());
    m_currentIndex = -1;
    m_unplayable.clear(); // the indexes named entries of the old list
}

QStringList BreakMusic::parsePlaylist(const QByteArray &bytes)
{
    QByteArray data = bytes;
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    QString text = QString::fromUtf8(data);
    // A file saved by a Windows editor may begin with a byte-order mark.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QStringList entries;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            entries << line;
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        entries << line;
    return entries;
}

void BreakMusic::writePlaylistFile(const QStringList &entries) const
{
    QByteArray data;
    for (const QString &entry : entries)
        data += entry.toUtf8() + "\r\n";
    // Written beside the old file and put in its place only when complete.
    // Unbuffered, so that a short write (a full disk) shows here: a buffered
    // one can be cut short at the commit without the commit failing.
    QSaveFile file(playlistPath());
    bool done = false;
    QString why;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why = file.errorString();
    } else if (file.write(data) != data.size()) {
        why = file.error() == QFileDevice::NoError ? QStringLiteral("Dosyanın tamamı yazılamadı.")
                                                   : file.errorString();
        file.cancelWriting();
    } else {
        done = file.commit();
        why = file.errorString();
    }
    if (!done)
        throw VelorinError(QStringLiteral("Teneffüs müzik listesi yazılamadı: %1\n%2")
                               .arg(QDir::toNativeSeparators(playlistPath()), why));
}

void BreakMusic::replacePlaylist(const QStringList &files)
{
    writePlaylistFile(files); // a failure leaves the playlist and its file as they were
    m_playlist = files;
    m_currentIndex = -1;
    m_unplayable.clear();
    // Read back, so that the playlist is what the next start will load.
    try {
        loadPlaylist();
    } catch (const VelorinError &) {
        rebuildPlaylistView();
        throw;
    }
    rebuildPlaylistView();
}

QStringList BreakMusic::fileFilters()
{
    return soundFileFilters(QStringLiteral("Ses Dosyaları"));
}

void BreakMusic::choosePlaylistFiles()
{
    const QStringList files = m_fileDialogs.openFiles(fileFilters());
    if (files.isEmpty())
        return; // cancelled
    replacePlaylist(files);
}

void BreakMusic::setCurrentIndex(int index)
{
    m_currentIndex = (index >= 0 && index < m_playlist.size()) ? index : -1;
}

void BreakMusic::setViewHighlight(int row)
{
    if (row < 0 || row >= m_viewItems.size())
        row = -1;
    if (row == m_viewHighlight)
        return;
    m_viewHighlight = row;
    emit viewHighlightChanged(row);
}

void BreakMusic::selectRow(int row)
{
    setViewHighlight(row);
    syncFromView();
}

bool BreakMusic::isPlaying() const
{
    return m_playlistTimer->isActive();
}

void BreakMusic::setPlaying(bool playing)
{
    const bool was = m_playlistTimer->isActive();
    if (playing)
        m_playlistTimer->start(); // a new track's tick counts from its start
    else
        m_playlistTimer->stop();
    if (was != playing)
        emit playingChanged(playing);
}

bool BreakMusic::openAndPlay(int index)
{
    if (index < 0 || index >= m_playlist.size())
        return false;
    try {
        m_musicPlayer.setFileName(resolveProgramFile(m_folder, m_playlist.at(index)));
        m_musicPlayer.open();
    } catch (const VelorinError &e) {
        markUnplayable(index, e.text());
        return false;
    }
    try {
        m_musicPlayer.play();
    } catch (const VelorinError &e) {
        // As with a late failure: a file still open means the output failed.
        if (!m_musicPlayer.isOpen()) {
            markUnplayable(index, e.text());
            return false;
        }
        outputLost(e.text());
    }
    setPlaying(true);
    m_masterVolume.setVolume(m_breakVolume);
    remember(index);
    return true;
}

void BreakMusic::beginRun(const QString &slot)
{
    if (isPlaying())
        recordRunEnd(QStringLiteral("stopped by hand"));
    m_runSlot = slot.isEmpty() ? QStringLiteral("hand") : slot;
    m_unplayable.clear();
    // Said by the player when heard, which may be from within play().
    m_startUnheard = !m_playlist.isEmpty();
}

void BreakMusic::recordRunEnd(const QString &why)
{
    if (m_startUnheard)
        record(QStringLiteral("break music start"), m_musicPlayer.fileName(),
               m_outputLost ? m_outputLostText
                            : QStringLiteral("not heard before the music was stopped"));
    else if (m_outputLost)
        record(QStringLiteral("break music not resumed"), m_musicPlayer.fileName(),
               m_outputLostText);
    record(QStringLiteral("break music end"), m_musicPlayer.fileName(), why);
    m_outputLost = false;
    m_startUnheard = false;
}

bool BreakMusic::playFrom(int index)
{
    const int count = m_playlist.size();
    for (int i = 0; i < count; ++i) {
        const int candidate = (index + i) % count;
        if (m_unplayable.contains(candidate))
            continue;
        m_currentIndex = candidate;
        if (openAndPlay(candidate))
            return true;
    }
    return false;
}

void BreakMusic::markUnplayable(int index, const QString &why)
{
    if (index < 0 || index >= m_playlist.size() || m_unplayable.contains(index))
        return;
    m_unplayable.insert(index);
    record(QStringLiteral("break music entry skipped"),
           resolveProgramFile(m_folder, m_playlist.at(index)), why);
}

void BreakMusic::skipCurrent(const QString &why)
{
    const int failed = m_currentIndex;
    // The highlight moves on with the music only when it was on the entry.
    const bool highlightFollows = failed >= 0 && viewHighlight() == failed;
    markUnplayable(failed, why);
    // What the page showed belonged to the entry that failed.
    setProgress(0, m_progressLength);
    setProgressText(QStringLiteral(" % 0"));
    if (m_playlist.isEmpty()) {
        stopAsUnplayable(-1);
        return;
    }
    // A track of a playlist since replaced (no entry current) gives way to
    // the first entry.
    const int next = failed < 0 ? 0 : (failed + 1) % m_playlist.size();
    if (!playFrom(next)) {
        stopAsUnplayable(failed < 0 ? next : failed);
        return;
    }
    if (highlightFollows)
        setViewHighlight(m_currentIndex);
}

void BreakMusic::stopAsUnplayable(int current)
{
    setPlaying(false);
    m_outputLost = false;
    m_startUnheard = false;
    setCurrentIndex(current);
    setProgress(0, m_progressLength);
    setProgressText(IdleProgressText);
    record(QStringLiteral("break music end"), QString(),
           QStringLiteral("no entry of the playlist can be played"));
}

void BreakMusic::outputLost(const QString &text)
{
    // A track change while the output is away says so again: one line.
    if (!m_outputLost)
        record(QStringLiteral("break music output lost"), m_musicPlayer.fileName(), text);
    m_outputLost = true;
    m_outputLostText = text;
}

void BreakMusic::record(const QString &what, const QString &file, const QString &outcome)
{
    if (m_log)
        m_log->record(what, m_runSlot.isEmpty() ? QStringLiteral("hand") : m_runSlot, file,
                      outcome);
}

void BreakMusic::remember(int index)
{
    // Written when the entry playing changes, so that a bell's start, which
    // stops the music, normally has nothing to write.
    try {
        Settings settings = m_store.settings();
        if (settings.rememberedEntry != QString::number(index)) {
            settings.rememberedEntry = QString::number(index);
            m_store.saveNowOrLater(settings);
        }
    } catch (const VelorinError &) {
    }
}

bool BreakMusic::playSelected()
{
    if (m_playlist.isEmpty())
        return false;
    const int first = m_currentIndex >= 0 ? m_currentIndex : 0;
    if (playFrom(first))
        return true;
    stopAsUnplayable(first);
    return false;
}

void BreakMusic::advanceToNext()
{
    if (!m_playlist.isEmpty() && m_currentIndex >= 0) {
        m_currentIndex = m_currentIndex >= m_playlist.size() - 1 ? 0 : m_currentIndex + 1;
        setViewHighlight(m_currentIndex);
    } else if (m_currentIndex < 0) {
        setCurrentIndex(0);
        setViewHighlight(m_currentIndex);
    }
}

void BreakMusic::syncFromView()
{
    setCurrentIndex(viewHighlight());
    setViewHighlight(m_currentIndex);
}

void BreakMusic::stopBreakMusic(StopBy by)
{
    // The tick stops first: whatever fails below, it does not run on.
    const bool wasPlaying = isPlaying();
    setPlaying(false);
    if (wasPlaying) {
        switch (by) {
        case StopBy::Hand:
            recordRunEnd(QStringLiteral("stopped by hand"));
            break;
        case StopBy::Bell:
            recordRunEnd(QStringLiteral("stopped by the bell"));
            break;
        case StopBy::Ceremony:
            recordRunEnd(QStringLiteral("stopped by a ceremony"));
            break;
        case StopBy::BroadcastStop:
            recordRunEnd(QStringLiteral("stopped by the broadcast stop"));
            break;
        }
    }
    m_outputLost = false;
    m_startUnheard = false;
    try {
        m_musicPlayer.stop();
    } catch (const VelorinError &) {
        return; // nothing was played: nothing to remember
    }
    remember(m_currentIndex);
}

int BreakMusic::resumeIndex() const
{
    // The remembered entry, or the first when it names none (-1, or past the
    // end of a playlist that has since changed).
    const int remembered = toWholeNumber(m_store.settings().rememberedEntry);
    return (remembered >= 0 && remembered < m_playlist.size()) ? remembered : 0;
}

void BreakMusic::prepareRemembered()
{
    if (m_playlist.isEmpty())
        return;
    try {
        m_musicPlayer.prepare(resolveProgramFile(m_folder, m_playlist.at(resumeIndex())));
    } catch (const VelorinError &) {
        // resumeBreakMusic meets the same bad value and says so
    }
}

void BreakMusic::playerFailed(const QString &text)
{
    // Stopped music wants nothing of the player; a skip now would also set
    // the break volume over a bell.
    if (!isPlaying())
        return;
    if (m_musicPlayer.isOpen())
        outputLost(text);
    else
        skipCurrent(text);
}

void BreakMusic::playerStarted()
{
    if (m_startUnheard) {
        m_startUnheard = false;
        m_outputLost = false;
        record(QStringLiteral("break music start"), m_musicPlayer.fileName(), QStringLiteral("ok"));
        return;
    }
    // Only running music waits for its output (a stop forgets the loss). Not
    // asked of the tick: a player may say it from within play(), before the
    // tick of a new track runs again.
    if (!m_outputLost)
        return;
    m_outputLost = false;
    record(QStringLiteral("break music resumed"), m_musicPlayer.fileName(), QStringLiteral("ok"));
}

void BreakMusic::resumeBreakMusic(const QString &slot)
{
    const int first = resumeIndex();
    beginRun(slot);
    if (m_playlist.isEmpty()) {
        setPlaying(false);
        return;
    }
    // An entry that cannot be played gives way to the next one, so only a
    // wholly unplayable playlist stays silent.
    if (!playFrom(first))
        stopAsUnplayable(first);
}

void BreakMusic::setProgress(int position, int length)
{
    if (position == m_progressPosition && length == m_progressLength)
        return;
    m_progressPosition = position;
    m_progressLength = length;
    emit progressChanged(position, length);
}

void BreakMusic::setProgressText(const QString &text)
{
    if (text == m_progressText)
        return;
    m_progressText = text;
    emit progressTextChanged(text);
}

void BreakMusic::checkTrackProgress()
{
    // A track still loading has no length yet: that is not "nothing open".
    if (m_musicPlayer.isLoading())
        return;
    bool progressShown = false;
    try {
        const qint64 length = m_musicPlayer.length();
        const int maximum = int(qBound<qint64>(0, length, qint64(std::numeric_limits<int>::max())));
        const int value = int(qBound<qint64>(0, m_musicPlayer.position(), qint64(maximum)));
        setProgress(value, maximum);
        if (maximum > 0) {
            setProgressText(QStringLiteral(" % ") + QString::number(qint64(value) * 100 / maximum));
            progressShown = true;
        }
    } catch (const VelorinError &) {
    }
    if (!progressShown) {
        // Nothing open, or a file of no length: take the highlighted row anew.
        syncFromView();
        playSelected();
    }
}

void BreakMusic::trackFinished()
{
    if (!isPlaying())
        return; // a track stopped by hand has no end to follow
    setPlaying(false);
    setProgress(0, m_progressLength);
    m_musicPlayer.close();
    advanceToNext();
    // The highlight follows past entries that cannot be played.
    if (playSelected())
        setViewHighlight(m_currentIndex);
}

void BreakMusic::rebuildPlaylistView()
{
    m_viewItems.clear();
    for (const QString &entry : m_playlist)
        m_viewItems << QFileInfo(entry).fileName();
    m_viewHighlight = -1;
    emit playlistChanged();
    emit viewHighlightChanged(-1);
}

bool BreakMusic::playChosen()
{
    if (m_playlist.isEmpty())
        return false;
    const int chosen = m_currentIndex >= 0 ? m_currentIndex : 0;
    m_currentIndex = chosen;
    if (openAndPlay(chosen))
        return true;
    // The user asked for music: what cannot be played gives way to the top
    // of the list, and the list goes on from there as in a break.
    if (playFrom(0))
        return true;
    stopAsUnplayable(chosen);
    return false;
}

void BreakMusic::playDoubleClickedTrack()
{
    beginRun(QString());
    playChosen();
    m_masterVolume.setVolume(m_pageVolume);
}

void BreakMusic::playPlaylistNow()
{
    m_masterVolume.setVolume(m_pageVolume);
    beginRun(QString());
    playChosen();
}

void BreakMusic::stopPlaylist()
{
    stopBreakMusic(StopBy::Hand);
    setProgressText(IdleProgressText);
    setProgress(0, m_progressLength);
}

void BreakMusic::stopBreakMusicByHand()
{
    stopBreakMusic(StopBy::Hand);
    setProgressText(IdleProgressText);
}

void BreakMusic::storePlaylistVolume(const QString &text)
{
    if (text == m_pageVolumeText)
        return;
    m_pageVolumeText = text;
    emit pageVolumeTextChanged(text);
    if (text.isEmpty()) {
        setPageVolume(0);
        return;
    }
    // Limited like the sliders, so that what is stored is what the break
    // volume takes at the next start: a stored 150 would be refused there,
    // and the music would play silent after a restart.
    const int volume = qBound(0, toWholeNumber(text), 100);
    if (text != QString::number(volume)) {
        storePlaylistVolume(QString::number(volume));
        return;
    }
    setPageVolume(volume);
    // The break volume follows what is stored: the next track plays at it,
    // and the main page's break slider, which shows it, moves with the box
    // rather than go on showing a level that is no longer stored.
    setBreakVolume(volume);
    Settings settings = m_store.settings();
    settings.breakVolume = text;
    m_store.saveNowOrLater(settings);
}

void BreakMusic::setPageVolume(int volume)
{
    if (!isVolume(volume) || volume == m_pageVolume)
        return;
    m_pageVolume = volume;
    emit pageVolumeChanged(volume);
}

void BreakMusic::applyPlaylistVolume(int volume)
{
    if (!isVolume(volume))
        return;
    setPageVolume(volume);
    storePlaylistVolume(QString::number(volume));
    setMasterVolume(m_masterVolume, volume);
    setBreakVolume(volume);
}

void BreakMusic::setBreakVolume(int volume)
{
    if (!isVolume(volume) || volume == m_breakVolume)
        return;
    m_breakVolume = volume;
    emit breakVolumeChanged(volume);
}
