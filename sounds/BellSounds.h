#pragma once

#include "core/ControlModel.h"
#include "engine/BellEngine.h"

#include <QObject>
#include <QString>
#include <QStringList>

class BellTestControls;
class IFileDialogs;
class StartupLoad;
class Store;

// The bell sound settings: per bell its file, its duration in seconds and
// its volume, and the anthem's file.
//
// A chosen bell file and a typed duration wait in the settings row until it
// is next written, by the band's "Kaydet" or by any other change that writes
// the row; the bells read the row as it stands. Only a whole number of
// seconds from 1 to 3600 ever reaches the row: a bell must be able to end by
// itself. The anthem file is stored at once.
//
// A volume is shown three ways (the scroll bar and the number box of the
// bell sound page, and the bell's slider on the bell-test panel). The bells
// take it at once; its column is written without waiting, and later when
// the file is locked or may not be written just then.
class BellSounds : public QObject
{
    Q_OBJECT
public:
    using Bell = BellEngine::Bell;

    static constexpr int LongestDuration = 3600;

    BellSounds(ControlModel &controls, Store &store, BellEngine &engine, BellTestControls &bellTest,
               IFileDialogs &fileDialogs, QObject *parent = nullptr);

    // Fills the three volume boxes from the stored volumes (each change runs
    // the box's chain, so the scroll bars and the bell sliders follow), then
    // the file names and the durations.
    void registerStartupSteps(StartupLoad &load);

    // The filters of the page's four file dialogs.
    static QStringList fileFilters();
    // A duration as the bells need it: a whole number of seconds from 1 to
    // LongestDuration; 0 for any other text.
    static int durationSeconds(const QString &text);
    // The message shown when a band is saved with a duration the bells cannot use.
    static QString badDurationMessage(Bell bell);

    // "Müzik Seç": the band's one-file dialog; a chosen file waits in the
    // settings row and its name shows in the band's file box.
    void chooseStudentBellFile();
    void chooseTeacherBellFile();
    void chooseExitBellFile();
    // "Aç" of the anthem: the chosen file is stored at once.
    void chooseAnthemFile();
    // "Kaydet": writes the settings row and shows the band on its
    // information line; a duration the bells cannot use stores nothing.
    void saveStudentBellSound();
    void saveTeacherBellSound();
    void saveExitBellSound();

    // The scroll bar moved: its position goes into the volume box.
    void showStudentBellVolume();
    void showTeacherBellVolume();
    void showExitBellVolume();
    // The volume box changed: limited to 0..100, scroll bar moved, stored,
    // bell slider moved.
    void storeStudentBellVolume();
    void storeTeacherBellVolume();
    void storeExitBellVolume();

    struct Band
    {
        Control fileEdit;
        Control fileButton;
        Control durationEdit;
        Control volumeScrollBar;
        Control volumeEdit;
        Control saveButton;
    };
    // The band of the student, teacher or exit bell.
    const Band &band(Bell bell) const;
    const Control &anthemFileEdit() const { return m_anthemFileEdit; }
    const Control &anthemFileButton() const { return m_anthemFileButton; }

private:
    static QString volumeColumn(Bell bell);
    Band declareBand(const QString &bell);
    void connectBand(Bell bell);
    void showFileNames();
    void chooseBellFile(Bell bell);
    void setBellFile(Bell bell, const QString &path);
    void followTypedDuration(Bell bell);
    void saveBellSound(Bell bell);
    void showVolume(Bell bell);
    void storeVolume(Bell bell);
    // The user chose a volume on the bell-test panel: the page follows.
    void followChosenVolume(Bell bell, int percent);

    ControlModel &m_controls;
    Store &m_store;
    BellEngine &m_engine;
    BellTestControls &m_bellTest;
    IFileDialogs &m_fileDialogs;
    Band m_studentBand;
    Band m_teacherBand;
    Band m_exitBand;
    Control m_anthemFileEdit;
    Control m_anthemFileButton;
};
