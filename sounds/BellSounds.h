#pragma once

#include "core/Bell.h"
#include "store/Settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class IFileDialogs;
class IMessages;
class Store;

// The bell sound settings: per bell its file, its duration in seconds and
// its volume, and the anthem's file.
//
// A chosen bell file and a typed duration wait in the settings row until it
// is next written, by saveBellSound() or by any other change that writes the
// row; the bells read the row as it stands. Only a whole number of seconds
// from 1 to 3600 ever reaches the row: a bell must be able to end by itself.
// The anthem file is stored at once.
//
// A volume has a position (0..100, what the bells ring at) and the text it
// was typed as; the text of the student bell is what the assembly bell rings
// at. A new position is announced before it is stored, so that the bells
// take it even when the file cannot be written; its column is written
// without waiting, and later when the file is locked or may not be written
// just then.
//
// The operations named for what the user does show an error they meet in
// the general error box and carry on.
class BellSounds : public QObject
{
    Q_OBJECT
public:
    static constexpr int LongestDuration = 3600;

    BellSounds(Store &store, IFileDialogs &fileDialogs, IMessages &messages,
               QObject *parent = nullptr);

    // Takes the stored volumes as typed texts (so an out-of-range one is
    // limited and stored back), then the file names and the durations.
    void loadVolume(Bell bell);
    void loadFiles();

    // The filters of the page's four file dialogs.
    static QStringList fileFilters();
    // A duration as the bells need it: a whole number of seconds from 1 to
    // LongestDuration; 0 for any other text.
    static int durationSeconds(const QString &text);
    // The message shown when a band is saved with a duration the bells cannot use.
    static QString badDurationMessage(Bell bell);

    // A bell's sound as the page shows it: the chosen file's path, the
    // duration and the volume as typed.
    const Settings::BellSound &sound(Bell bell) const;
    // The volume position of a bell, 0..100.
    int volume(Bell bell) const;
    QString anthemFile() const { return m_anthemFile; }

    // "Müzik Seç": the one-file dialog; a chosen file waits in the settings row.
    void chooseBellFile(Bell bell);
    // "Aç" of the anthem: the chosen file is stored at once.
    void chooseAnthemFile();
    // A typed duration; a usable one waits in the settings row.
    void typeDuration(Bell bell, const QString &text);
    // "Kaydet": writes the settings row; a duration the bells cannot use
    // stores nothing and says so.
    void saveBellSound(Bell bell);
    // The scroll bar moved to percent: the volume takes it as its text.
    void moveVolume(Bell bell, int percent);
    // A typed volume: empty means 0, a number is limited to 0..100, any
    // other text is refused and the volume stays.
    void typeVolume(Bell bell, const QString &text);
    // The user chose a volume on the bell-test panel: the position follows
    // and, when it moved, is stored.
    void followChosenVolume(Bell bell, int percent);

signals:
    void fileChanged(Bell bell, const QString &path);
    void durationTextChanged(Bell bell, const QString &text);
    // The position moved: the bells ring at it from now on.
    void volumeChanged(Bell bell, int percent);
    void volumeTextChanged(Bell bell, const QString &text);
    // The text the assembly bell rings at (the student volume's, as typed).
    void assemblyVolumeTextChanged(const QString &text);
    void anthemFileChanged(const QString &path);
    // A band was saved: the bell-test panel shows it on its information line.
    void bellSoundSaved(Bell bell);

private:
    Settings::BellSound &soundOf(Bell bell);
    void takeDurationText(Bell bell, const QString &text);
    void takeVolumeText(Bell bell, const QString &text);
    void setVolumePosition(Bell bell, int percent);
    void guarded(const std::function<void()> &operation);

    Store &m_store;
    IFileDialogs &m_fileDialogs;
    IMessages &m_messages;
    std::array<Settings::BellSound, RingingBells.size()> m_sounds;
    std::array<int, RingingBells.size()> m_volumes{};
    QString m_anthemFile;
};
