#include "sounds/BellSounds.h"

#include "core/Errors.h"
#include "core/IFileDialogs.h"
#include "core/StartupLoad.h"
#include "engine/BellTestControls.h"
#include "music/SoundFileFilters.h"
#include "store/Store.h"

#include <QFileInfo>

namespace {

const QString AnthemColumn = QStringLiteral("istmars");

ControlState withText(const QString &text)
{
    ControlState s;
    s.text = text;
    return s;
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A column's text as last written, without the change pending in the row.
QString writtenValue(const Dataset &row, const QString &column)
{
    const Dataset::Row *current = row.currentRow();
    if (!current)
        return {};
    for (int i = 0; i < row.columns().size(); ++i) {
        if (row.columns().at(i).compare(column, Qt::CaseInsensitive) == 0)
            return current->values.value(i);
    }
    return {};
}

} // namespace

BellSounds::BellSounds(ControlModel &controls, Store &store, BellEngine &engine,
                       BellTestControls &bellTest, IFileDialogs &fileDialogs, QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_engine(engine), m_bellTest(bellTest),
      m_fileDialogs(fileDialogs)
{
    m_studentBand = declareBand(QStringLiteral("student"));
    m_teacherBand = declareBand(QStringLiteral("teacher"));
    m_exitBand = declareBand(QStringLiteral("exit"));
    m_anthemFileEdit = controls.declare(QStringLiteral("anthemFileEdit"));
    m_anthemFileButton =
        controls.declare(QStringLiteral("anthemFileButton"), withText(QStringLiteral("Aç")));

    // The assembly bell rings at the student box's number, whatever it holds.
    controls.onTextChanged(m_studentBand.volumeEdit, [this] {
        m_engine.setAssemblyVolumeText(m_controls.text(m_studentBand.volumeEdit));
    });
    for (Bell bell : BellEngine::RingingBells)
        connectBand(bell);
    controls.onClick(m_anthemFileButton, [this] { chooseAnthemFile(); });

    connect(&engine, &BellEngine::bellVolumeChosen, this, &BellSounds::followChosenVolume);
}

BellSounds::Band BellSounds::declareBand(const QString &bell)
{
    const auto name = [&bell](const char *control) { return bell + QLatin1String(control); };
    return {m_controls.declare(name("BellFileEdit")),
            m_controls.declare(name("BellFileButton"), withText(QStringLiteral("Müzik Seç"))),
            m_controls.declare(name("BellDurationEdit")),
            m_controls.declare(name("BellVolumeScrollBar")),
            m_controls.declare(name("BellVolumeEdit")),
            m_controls.declare(name("BellSaveButton"), withText(QStringLiteral("Kaydet")))};
}

void BellSounds::connectBand(Bell bell)
{
    const Band &b = band(bell);
    switch (bell) {
    case Bell::Student:
        m_controls.onClick(b.fileButton, [this] { chooseStudentBellFile(); });
        m_controls.onClick(b.saveButton, [this] { saveStudentBellSound(); });
        m_controls.onUserValue(b.volumeScrollBar, [this] { showStudentBellVolume(); });
        m_controls.onTextChanged(b.volumeEdit, [this] { storeStudentBellVolume(); });
        break;
    case Bell::Teacher:
        m_controls.onClick(b.fileButton, [this] { chooseTeacherBellFile(); });
        m_controls.onClick(b.saveButton, [this] { saveTeacherBellSound(); });
        m_controls.onUserValue(b.volumeScrollBar, [this] { showTeacherBellVolume(); });
        m_controls.onTextChanged(b.volumeEdit, [this] { storeTeacherBellVolume(); });
        break;
    case Bell::Exit:
        m_controls.onClick(b.fileButton, [this] { chooseExitBellFile(); });
        m_controls.onClick(b.saveButton, [this] { saveExitBellSound(); });
        m_controls.onUserValue(b.volumeScrollBar, [this] { showExitBellVolume(); });
        m_controls.onTextChanged(b.volumeEdit, [this] { storeExitBellVolume(); });
        break;
    case Bell::Assembly:
        return;
    }
    m_controls.onTextChanged(b.durationEdit, [this, bell] { followTypedDuration(bell); });
}

const BellSounds::Band &BellSounds::band(Bell bell) const
{
    switch (bell) {
    case Bell::Teacher:
        return m_teacherBand;
    case Bell::Exit:
        return m_exitBand;
    case Bell::Student:
    case Bell::Assembly:
        break;
    }
    return m_studentBand;
}

QString BellSounds::volumeColumn(Bell bell)
{
    switch (bell) {
    case Bell::Teacher:
        return QStringLiteral("ogretgirses");
    case Bell::Exit:
        return QStringLiteral("derscikisses");
    case Bell::Student:
    case Bell::Assembly:
        break;
    }
    return QStringLiteral("ogrgirses");
}

void BellSounds::registerStartupSteps(StartupLoad &load)
{
    int i = 0;
    for (Bell bell : BellEngine::RingingBells) {
        ++i;
        load.addStep(10 + 0.1 * i, QStringLiteral("bell volume %1").arg(i), [this, bell] {
            m_controls.setText(band(bell).volumeEdit, m_store.setting(volumeColumn(bell)));
        });
    }
    load.addStep(14, QStringLiteral("bell and anthem file names"), [this] { showFileNames(); });
}

void BellSounds::showFileNames()
{
    for (Bell bell : BellEngine::RingingBells) {
        const Band &b = band(bell);
        m_controls.setText(b.fileEdit, fileName(m_store.setting(BellEngine::fileColumn(bell))));
        m_controls.setText(b.durationEdit, m_store.setting(BellEngine::durationColumn(bell)));
    }
    m_controls.setText(m_anthemFileEdit, fileName(m_store.setting(AnthemColumn)));
}

QStringList BellSounds::fileFilters()
{
    return soundFileFilters(QStringLiteral("Ses Dosyası"));
}

int BellSounds::durationSeconds(const QString &text)
{
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    return ok && !text.contains(QChar(0)) && seconds >= 1 && seconds <= LongestDuration ? seconds
                                                                                        : 0;
}

QString BellSounds::badDurationMessage(Bell bell)
{
    QString caption;
    switch (bell) {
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

void BellSounds::chooseBellFile(Bell bell)
{
    const QString path = m_fileDialogs.openFile(fileFilters());
    if (path.isEmpty())
        return; // cancelled
    setBellFile(bell, path);
}

void BellSounds::setBellFile(Bell bell, const QString &path)
{
    // Waits in the row; the information line keeps the old name until "Kaydet".
    m_store.settingsRow().setValue(BellEngine::fileColumn(bell), path);
    m_controls.setText(band(bell).fileEdit, fileName(path));
}

void BellSounds::chooseStudentBellFile()
{
    chooseBellFile(Bell::Student);
}

void BellSounds::chooseTeacherBellFile()
{
    chooseBellFile(Bell::Teacher);
}

void BellSounds::chooseExitBellFile()
{
    chooseBellFile(Bell::Exit);
}

void BellSounds::chooseAnthemFile()
{
    const QString path = m_fileDialogs.openFile(fileFilters());
    if (path.isEmpty())
        return;
    m_store.settingsRow().setValue(AnthemColumn, path);
    m_controls.setText(m_anthemFileEdit, fileName(path));
    m_store.saveSettings();
}

void BellSounds::followTypedDuration(Bell bell)
{
    // The bells read the row as it stands, and any write stores it: a text
    // they cannot use leaves the written duration in place.
    Dataset &row = m_store.settingsRow();
    const QString column = BellEngine::durationColumn(bell);
    const int seconds = durationSeconds(m_controls.text(band(bell).durationEdit));
    const QString wanted = seconds > 0 ? QString::number(seconds) : writtenValue(row, column);
    if (row.value(column) != wanted)
        row.setValue(column, wanted);
}

void BellSounds::saveBellSound(Bell bell)
{
    const int seconds = durationSeconds(m_controls.text(band(bell).durationEdit));
    if (seconds == 0) {
        m_controls.messages().notice(badDurationMessage(bell));
        return;
    }
    m_store.saveSettings({{BellEngine::durationColumn(bell), QString::number(seconds)}});
    m_bellTest.showInfoLine(bell);
}

void BellSounds::saveStudentBellSound()
{
    saveBellSound(Bell::Student);
}

void BellSounds::saveTeacherBellSound()
{
    saveBellSound(Bell::Teacher);
}

void BellSounds::saveExitBellSound()
{
    saveBellSound(Bell::Exit);
}

void BellSounds::showVolume(Bell bell)
{
    const Band &b = band(bell);
    m_controls.setText(b.volumeEdit, QString::number(m_controls.value(b.volumeScrollBar)));
}

void BellSounds::showStudentBellVolume()
{
    showVolume(Bell::Student);
}

void BellSounds::showTeacherBellVolume()
{
    showVolume(Bell::Teacher);
}

void BellSounds::showExitBellVolume()
{
    showVolume(Bell::Exit);
}

void BellSounds::storeVolume(Bell bell)
{
    const Band &b = band(bell);
    const QString text = m_controls.text(b.volumeEdit);
    if (text.isEmpty()) {
        // The scroll bar goes to 0; when it moved, it writes 0 into the box,
        // and that change stores it.
        if (m_controls.value(b.volumeScrollBar) != 0) {
            m_controls.setValue(b.volumeScrollBar, 0);
            m_controls.setText(b.volumeEdit, QStringLiteral("0"));
        }
        return;
    }
    // The scroll bar limits the number; the box then shows the limited number.
    const int volume = qBound(0, toWholeNumber(text), 100);
    m_controls.setValue(b.volumeScrollBar, volume);
    if (text != QString::number(volume)) {
        m_controls.setText(b.volumeEdit, QString::number(volume)); // runs this chain again
        return;
    }
    // The bells take the volume before the store does: a file that cannot be
    // written (or is locked just now) must not leave them at another one.
    m_engine.setBellVolume(bell, volume);
    m_store.saveSettingNowOrLater(volumeColumn(bell), QString::number(volume));
}

void BellSounds::storeStudentBellVolume()
{
    storeVolume(Bell::Student);
}

void BellSounds::storeTeacherBellVolume()
{
    storeVolume(Bell::Teacher);
}

void BellSounds::storeExitBellVolume()
{
    storeVolume(Bell::Exit);
}

void BellSounds::followChosenVolume(Bell bell, int percent)
{
    // The page's scroll bar follows; a new position shows in its volume box,
    // whose change stores the volume.
    const Band &b = band(bell);
    if (m_controls.value(b.volumeScrollBar) != percent) {
        m_controls.setValue(b.volumeScrollBar, percent);
        m_controls.setText(b.volumeEdit, QString::number(percent));
    }
}
