#include "music/BreakMusic.h"

#include "app/ControlModel.h"
#include "app/Errors.h"
#include "app/StartupLoad.h"
#include "audio/IMediaPlayer.h"
#include "audio/TssVolumeController.h"
#include "engine/IClock.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

const QString ListB = QStringLiteral("ListB");
const QString Bar = QStringLiteral("Bar");
const QString ProgressCaption = QStringLiteral("JvgProgress1");
const QString BreakVolumeSlider = QStringLiteral("JvTracker2");
const QString PageVolumeSlider = QStringLiteral("JvTracker1");
const QString RememberedColumn = QStringLiteral("marsses");

ControlState slider()
{
    ControlState s;
    s.minimum = 0;
    s.maximum = 100;
    return s;
}

ControlState withText(const QString &text)
{
    ControlState s;
    s.text = text;
    return s;
}

} // namespace

BreakMusic::BreakMusic(ControlModel &controls, Store &store, ITimerFactory &timers,
                       IMediaPlayer &player, TssVolumeController &volume, const QString &folder,
                       QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_player(player), m_volume(volume),
      m_folder(folder), m_timer2(timers.createTimer(TimerKind::Interval, 1000))
{
    ControlState view;
    view.minimum = -1;
    view.maximum = -1;
    view.value = -1;
    m_controls.declare(ListB, view);
    m_controls.declare(Bar, slider());
    m_controls.declare(ProgressCaption, withText(QStringLiteral("Velorin")));
    m_controls.declare(QStringLiteral("JvXPButton15"), withText(QStringLiteral("Şimdi Çal")));
    m_controls.declare(QStringLiteral("JvXPButton16"), withText(QStringLiteral("Durdur")));
    ControlState hidden;
    hidden.visible = false;
    m_controls.declare(QStringLiteral("Button1"), hidden);
    m_controls.declare(PageVolumeSlider, slider());
    m_controls.declare(BreakVolumeSlider, slider());

    m_controls.onClick(QStringLiteral("Button1"), [this] { Button1Click(); });
    m_controls.onUserValue(ListB, [this] { ListBClick(); });
    m_controls.onClick(ListB, [this] { ListBDblClick(); });
    m_controls.onClick(QStringLiteral("JvXPButton15"), [this] { JvXPButton15Click(); });
    m_controls.onClick(QStringLiteral("JvXPButton16"), [this] { JvXPButton16Click(); });
    connect(m_timer2.get(), &ITimer::timeout, this, [this] { Timer2Timer(); });
}

BreakMusic::~BreakMusic() = default;

void BreakMusic::registerStartupSteps(StartupLoad &load)
{
    load.addStep(11, QStringLiteral("break-music playlist"), [this] { loadPlaylist(); });
    load.addStep(12, QStringLiteral("playlist view"), [this] { Button1Click(); });
    load.addStep(13, QStringLiteral("current playlist entry"),
                 [this] { setCurrentIndex(toWholeNumber(m_store.setting(RememberedColumn))); });
    load.addStep(17, QStringLiteral("playlist view highlight"),
                 [this] { setViewHighlight(m_current); });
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
    m_current = -1;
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
    QSaveFile file(playlistPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw VelorinError(QStringLiteral("Teneffüs müzik listesi yazılamadı: %1\n%2")
                               .arg(QDir::toNativeSeparators(playlistPath()), file.errorString()));
}

void BreakMusic::replacePlaylist(const QStringList &files)
{
    m_playlist = files;
    m_current = -1;
    writePlaylistFile(m_playlist);
    loadPlaylist();
    Button1Click();
}

void BreakMusic::setCurrentIndex(int index)
{
    m_current = (index >= 0 && index < m_playlist.size()) ? index : -1;
}

int BreakMusic::viewHighlight() const
{
    return m_controls.value(ListB);
}

void BreakMusic::setViewHighlight(int row)
{
    if (row < 0 || row >= m_viewItems.size())
        row = -1;
    m_controls.setValue(ListB, row);
}

bool BreakMusic::isTickActive() const
{
    return m_timer2->isActive();
}

int BreakMusic::breakVolume() const
{
    return m_controls.value(BreakVolumeSlider);
}

int BreakMusic::pageVolume() const
{
    return m_controls.value(PageVolumeSlider);
}

bool BreakMusic::openAndPlay(int index)
{
    if (index < 0 || index >= m_playlist.size())
        return false;
    try {
        m_player.setFileName(m_playlist.at(index));
        m_player.open();
        m_player.play();
    } catch (const VelorinError &) {
        return false;
    }
    m_timer2->start();
    m_volume.setVolume(breakVolume());
    return true;
}

bool BreakMusic::PlaySelected()
{
    if (m_playlist.isEmpty())
        return false;
    if (openAndPlay(m_current))
        return true;
    // No current entry, or it cannot be played: the first entry instead, once.
    setCurrentIndex(0);
    m_timer2->stop();
    return openAndPlay(m_current);
}

void BreakMusic::AdvanceToNext()
{
    if (!m_playlist.isEmpty() && m_current >= 0) {
        m_current = m_current >= m_playlist.size() - 1 ? 0 : m_current + 1;
        setViewHighlight(m_current);
    } else if (m_current < 0) {
        setCurrentIndex(0);
        setViewHighlight(m_current);
    }
}

void BreakMusic::SyncFromView()
{
    setCurrentIndex(viewHighlight());
    setViewHighlight(m_current);
}

void BreakMusic::StopBreakMusic()
{
    try {
        m_player.stop(); // fails when nothing was played: then nothing is remembered
        m_store.saveSetting(RememberedColumn, QString::number(m_current));
        m_timer2->stop();
    } catch (const VelorinError &) {
    }
}

void BreakMusic::ResumeBreakMusic()
{
    const int remembered = toWholeNumber(m_store.setting(RememberedColumn));
    const int count = m_playlist.size();
    if (count == 0) {
        m_timer2->stop();
        return;
    }
    // The remembered entry, or the first when it names none (-1, or past the
    // end of a playlist that has since changed). An entry that cannot be
    // played gives way to the next one, so only a wholly unplayable playlist
    // stays silent.
    const int first = (remembered >= 0 && remembered < count) ? remembered : 0;
    for (int i = 0; i < count; ++i) {
        const int index = (first + i) % count;
        m_current = index;
        if (openAndPlay(index))
            return;
    }
    m_current = first;
    m_timer2->stop();
}

void BreakMusic::setProgress(int maximum, int value)
{
    m_controls.setRange(Bar, 0, maximum);
    m_controls.setValue(Bar, value);
}

void BreakMusic::Timer2Timer()
{
    bool progressShown = false;
    try {
        const qint64 length = m_player.length();
        const int maximum = int(qBound<qint64>(0, length, qint64(std::numeric_limits<int>::max())));
        const int value = int(qBound<qint64>(0, m_player.position(), qint64(maximum)));
        setProgress(maximum, value);
        if (maximum > 0) {
            m_controls.setText(ProgressCaption, QStringLiteral(" % ") +
                                                    QString::number(qint64(value) * 100 / maximum));
            progressShown = true;
        }
    } catch (const VelorinError &) {
    }
    if (!progressShown) {
        // Nothing open, or a file of no length: take the highlighted row anew.
        SyncFromView();
        if (!PlaySelected())
            return;
    }
    try {
        if (m_player.length() == m_controls.value(Bar)) {
            m_timer2->stop();
            m_controls.setValue(Bar, 0);
            m_player.close();
            AdvanceToNext();
            PlaySelected();
        }
    } catch (const VelorinError &) {
    }
}

void BreakMusic::Button1Click()
{
    m_viewItems.clear();
    for (const QString &entry : m_playlist)
        m_viewItems << QFileInfo(entry).fileName();
    m_controls.setValue(ListB, -1);
    m_controls.setRange(ListB, -1, m_viewItems.size() - 1);
    m_controls.setText(ListB, m_viewItems.join(QLatin1Char('\n')));
}

void BreakMusic::ListBClick()
{
    SyncFromView();
}

void BreakMusic::ListBDblClick()
{
    PlaySelected();
    m_volume.setVolume(pageVolume());
}

void BreakMusic::JvXPButton15Click()
{
    m_volume.setVolume(pageVolume());
    PlaySelected();
}

void BreakMusic::JvXPButton16Click()
{
    StopBreakMusic();
    m_controls.setText(ProgressCaption, QStringLiteral("Velorin"));
    m_controls.setValue(Bar, 0);
}
