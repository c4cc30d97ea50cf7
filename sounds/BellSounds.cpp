/*
 * Holds, per bell slot, the path, duration text and volume text the page shows, plus a volume
 * position of 0..100, and keeps the store's settings row in step with them. Slots are indexed by
 * ownSettingsOf(bell), so bells with the same own-settings bell share one slot. Files and
 * durations are staged, saveBellSound writes the row, the anthem file goes through save, and
 * volumes go through saveNowOrLater. Operations the page calls run inside runGuarded with the
 * messages sink.
 */
#include "sounds/BellSounds.h"

#include "core/Errors.h"
#include "core/Guard.h"
#include "core/IFileDialogs.h"
#include "music/SoundFileFilters.h"
#include "store/Store.h"

namespace {

// The slot is the numeric value of the bell whose settings this bell uses; the callers' at()
// throws when that value is outside the arrays.
size_t indexOf(Bell bell)
{
    return size_t(ownSettingsOf(bell));
}

} // namespace

BellSounds::BellSounds(Store &store, IFileDialogs &fileDialogs, IMessages &messages,
                       QObject *parent)
    : QObject(parent), m_store(store), m_fileDialogs(fileDialogs), m_messages(messages)
{
}

void BellSounds::loadVolume(Bell bell)
{
    takeVolumeText(bell, m_store.settings().bell(bell).volume);
}

void BellSounds::loadFiles()
{
    const Settings stored = m_store.settings();
    for (Bell bell : RingingBells) {
        soundOf(bell).file = stored.bell(bell).file;
        emit fileChanged(bell, stored.bell(bell).file);
        // Going through takeDurationText tells the box and restages the row, putting the written
        // duration back where the stored text is unusable.
        takeDurationText(bell, stored.bell(bell).seconds);
    }
    m_anthemFile = stored.anthemFile;
    emit anthemFileChanged(m_anthemFile);
}

QStringList BellSounds::fileFilters()
{
    return soundFileFilters(QStringLiteral("Ses Dosyası"));
}

int BellSounds::durationSeconds(const QString &text)
{
    bool ok = false;
    // Trimming accepts padded text such as " 30 ", and a text holding a zero character is refused.
    // For example, "45" gives 45, while "0", "3601" and "4.5" each give 0.
    const int seconds = text.trimmed().toInt(&ok);
    return ok && !text.contains(QChar(0)) && seconds >= 1 && seconds <= LongestDuration ? seconds
                                                                                        : 0;
}

QString BellSounds::badDurationMessage(Bell bell)
{
    QString caption;
    switch (ownSettingsOf(bell)) {
    case Bell::Teacher:
        caption = QStringLiteral("Öğretmen Zili");
        break;
    case Bell::Exit:
        caption = QStringLiteral("Çıkış Zili");
        break;
    case Bell::Student:
    case Bell::Assembly:
        caption = QStringLiteral("Öğrenci Zili");
        break;
    }
    return QStringLiteral("%1 kaydedilmedi.\n"
                          "Süre, 1 ile %2 arasında tam sayı olarak saniye cinsinden girilmelidir.")
        .arg(caption)
        .arg(LongestDuration);
}

const Settings::BellSound &BellSounds::sound(Bell bell) const
{
    return m_sounds.at(indexOf(bell));
}

Settings::BellSound &BellSounds::soundOf(Bell bell)
{
    return m_sounds.at(indexOf(bell));
}

int BellSounds::volume(Bell bell) const
{
    return m_volumes.at(indexOf(bell));
}

void BellSounds::guarded(const std::function<void()> &operation)
{
    runGuarded(m_messages, operation);
}

void BellSounds::chooseBellFile(Bell bell)
{
    guarded([this, bell] {
        const QString path = m_fileDialogs.openFile(fileFilters());
        if (path.isEmpty())
            return; // cancelled
        // Waits in the row; the information line keeps the old name until "Kaydet".
        Settings settings = m_store.settings();
        settings.bell(bell).file = path;
        m_store.stage(settings);
        soundOf(bell).file = path;
        emit fileChanged(bell, path);
    });
}

void BellSounds::chooseAnthemFile()
{
    guarded([this] {
        const QString path = m_fileDialogs.openFile(fileFilters());
        if (path.isEmpty())
            return;
        Settings settings = m_store.settings();
        settings.anthemFile = path;
        // The path is kept and announced before save runs, so if save throws, the page already
        // shows the new path.
        m_anthemFile = path;
        emit anthemFileChanged(path);
        m_store.save(settings);
    });
}

void BellSounds::typeDuration(Bell bell, const QString &text)
{
    guarded([this, bell, &text] { takeDurationText(bell, text); });
}

void BellSounds::takeDurationText(Bell bell, const QString &text)
{
    if (soundOf(bell).seconds == text)
        return;
    soundOf(bell).seconds = text;
    emit durationTextChanged(bell, text);
    // The bells read the row as it stands, and any write stores it: a text
    // they cannot use leaves the written duration in place.
    const int seconds = durationSeconds(text);
    Settings settings = m_store.settings();
    // For example, the text "abc" stages the duration last written to the file, while "20" stages
    // "20".
    settings.bell(bell).seconds =
        seconds > 0 ? QString::number(seconds) : m_store.writtenSettings().bell(bell).seconds;
    m_store.stage(settings);
}

void BellSounds::saveBellSound(Bell bell)
{
    guarded([this, bell] {
        const int seconds = durationSeconds(sound(bell).seconds);
        if (seconds == 0) {
            m_messages.notice(badDurationMessage(bell));
            return;
        }
        Settings settings = m_store.settings();
        settings.bell(bell).seconds = QString::number(seconds);
        m_store.save(settings);
        emit bellSoundSaved(ownSettingsOf(bell));
    });
}

void BellSounds::moveVolume(Bell bell, int percent)
{
    if (percent < 0 || percent > 100)
        return; // beyond the scroll bar's ends
    guarded([this, bell, percent] {
        setVolumePosition(bell, percent);
        takeVolumeText(bell, QString::number(percent));
    });
}

void BellSounds::typeVolume(Bell bell, const QString &text)
{
    guarded([this, bell, &text] { takeVolumeText(bell, text); });
}

void BellSounds::setVolumePosition(Bell bell, int percent)
{
    int &volume = m_volumes.at(indexOf(bell));
    if (volume == percent)
        return;
    volume = percent;
    emit volumeChanged(ownSettingsOf(bell), percent);
}

void BellSounds::takeVolumeText(Bell bell, const QString &text)
{
    // Normalised first, so the slot, the Student check and the emitted bell all refer to the bell
    // whose settings are edited.
    bell = ownSettingsOf(bell);
    if (soundOf(bell).volume == text)
        return;
    soundOf(bell).volume = text;
    emit volumeTextChanged(bell, text);
    // The assembly bell rings at the student's text, whatever it holds.
    if (bell == Bell::Student)
        emit assemblyVolumeTextChanged(text);

    if (text.isEmpty()) {
        // The position goes to 0; when it moved, it shows as the text "0",
        // and that text stores it.
        if (volume(bell) != 0) {
            // For example, clearing a box at 40 moves the position to 0 and recurses with "0",
            // which passes the checks below and is stored. At position 0, an empty text stays
            // shown and nothing is stored.
            setVolumePosition(bell, 0);
            takeVolumeText(bell, QStringLiteral("0"));
        }
        return;
    }
    // The position limits the number; the text then shows the limited number.
    const int percent = qBound(0, toWholeNumber(text), 100);
    setVolumePosition(bell, percent);
    if (text != QString::number(percent)) {
        takeVolumeText(bell, QString::number(percent));
        return;
    }
    // Only a text equal to its bounded number gets here, so the stored column matches the position
    // just set.
    Settings settings = m_store.settings();
    settings.bell(bell).volume = text;
    m_store.saveNowOrLater(settings);
}

void BellSounds::followChosenVolume(Bell bell, int percent)
{
    // A new position shows as the volume's text, which stores it.
    if (percent >= 0 && percent <= 100 && volume(bell) != percent) {
        setVolumePosition(bell, percent);
        takeVolumeText(bell, QString::number(percent));
    }
}
