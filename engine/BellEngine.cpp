#include "engine/BellEngine.h"

#include "app/ControlModel.h"
#include "app/Errors.h"
#include "app/Guard.h"
#include "app/StartupLoad.h"
#include "audio/IMediaPlayer.h"
#include "audio/TssVolumeController.h"
#include "engine/ClockTick.h"
#include "engine/IClock.h"
#include "music/BreakMusic.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString BreakVolumeSlider = QStringLiteral("JvTracker2");
const QString StopMusicButton = QStringLiteral("JvXPButton17");
const QString GoToPageButton = QStringLiteral("JvXPButton25");
const QString ExitBellMinuteLabel = QStringLiteral("Label3");
const QString StudentVolumeBox = QStringLiteral("Edit2");

using Bell = BellEngine::Bell;
constexpr Bell RingingBells[] = {Bell::Student, Bell::Teacher, Bell::Exit};

ControlState withText(const QString &text, bool enabled = true)
{
    ControlState s;
    s.text = text;
    s.enabled = enabled;
    return s;
}

ControlState hidden()
{
    ControlState s;
    s.visible = false;
    return s;
}

} // namespace

struct BellEngine::BellInfo
{
    QString play;
    QString stop;
    QString slider;
    QString fileColumn;
    QString durationColumn;
    QString announcement; // relative to the program's folder; empty: none
    QString scrollBar;    // the bell sound page's scroll bar and its volume box
    QString volumeBox;
    QString infoLine;
};

const BellEngine::BellInfo &BellEngine::info(Bell bell)
{
    static const BellInfo student{"JvXPButton18", "JvXPButton19", "JvTracker3",
                                  "ogrzili",      "ogrgiris",     "muzikler/anons1.mp3",
                                  "ScrollBar1",   "Edit2",        "Label17"};
    static const BellInfo teacher{"JvXPButton20", "JvXPButton22", "JvTracker4",
                                  "ogretzili",    "ogretgiris",   "muzikler/anons2.mp3",
                                  "ScrollBar2",   "Edit3",        "Label20"};
    static const BellInfo exit{"JvXPButton23", "JvXPButton24", "JvTracker5",
                               "derscikzili",  "derscikis",    QString(),
                               "ScrollBar3",   "Edit4",        "Label22"};
    // The assembly bell has no controls of its own; it borrows the student
    // bell's file, duration and volume box.
    static const BellInfo assembly{QString(), QString(), QString(), "ogrzili", "ogrgiris",
                                   QString(), QString(), "Edit2",   QString()};
    switch (bell) {
    case Bell::Student:
        return student;
    case Bell::Teacher:
        return teacher;
    case Bell::Exit:
        return exit;
    case Bell::Assembly:
        break;
    }
    return assembly;
}

BellEngine::BellEngine(ControlModel &controls, Store &store, const ClockTick &clockTick,
                       ITimerFactory &timers, IMediaPlayer &bellPlayer, TssVolumeController &volume,
                       BreakMusic &music, IMessages &messages, const QString &folder,
                       QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_clockTick(clockTick),
      m_player(bellPlayer), m_volume(volume), m_music(music), m_messages(messages), m_folder(folder)
{
    m_controls.declare(QStringLiteral("Label15"), withText(QStringLiteral("Öğrenci Zili")));
    m_controls.declare(QStringLiteral("Label19"), withText(QStringLiteral("Öğretmen Zili")));
    m_controls.declare(QStringLiteral("Label21"), withText(QStringLiteral("Çıkış Zili")));
    m_controls.declare(QStringLiteral("JvXPButton18"), withText(QStringLiteral("  Çal")));
    m_controls.declare(QStringLiteral("JvXPButton20"), withText(QStringLiteral("Çal")));
    m_controls.declare(QStringLiteral("JvXPButton23"), withText(QStringLiteral("Çal")));
    for (Bell bell : RingingBells) {
        const BellInfo &b = info(bell);
        m_controls.declare(b.infoLine, withText(QStringLiteral("Süre")));
        m_controls.declare(b.stop, withText(QStringLiteral("Durdur"), false));
        m_controls.declare(b.slider);
        m_controls.declare(b.scrollBar);
        m_controls.declare(b.volumeBox);
    }
    for (const char *caption : {"Label33", "Label34", "Label35"})
        m_controls.declare(QString::fromLatin1(caption), withText(QStringLiteral("Ses")));
    m_controls.declare(BreakVolumeSlider);
    m_controls.declare(StopMusicButton, withText(QStringLiteral("Müziği Durdur")));
    m_controls.declare(GoToPageButton, withText(QStringLiteral("Sayfaya Git")));
    m_controls.declare(QStringLiteral("Button3"), hidden());
    m_controls.declare(QStringLiteral("Button4"), hidden());
    m_controls.declare(ExitBellMinuteLabel, hidden());

    m_controls.onClick(QStringLiteral("JvXPButton18"), [this] { JvXPButton18Click(); });
    m_controls.onClick(QStringLiteral("JvXPButton20"), [this] { JvXPButton20Click(); });
    m_controls.onClick(QStringLiteral("JvXPButton23"), [this] { JvXPButton23Click(); });
    m_controls.onClick(QStringLiteral("Button3"), [this] { Button3Click(); });
    m_controls.onClick(QStringLiteral("JvXPButton19"), [this] { JvXPButton19Click(); });
    m_controls.onClick(QStringLiteral("JvXPButton22"), [this] { JvXPButton22Click(); });
    m_controls.onClick(QStringLiteral("JvXPButton24"), [this] { JvXPButton24Click(); });
    m_controls.onUserValue(QStringLiteral("JvTracker3"), [this] { JvTracker3ChangedValue(); });
    m_controls.onUserValue(QStringLiteral("JvTracker4"), [this] { JvTracker4ChangedValue(); });
    m_controls.onUserValue(QStringLiteral("JvTracker5"), [this] { JvTracker5ChangedValue(); });

    // Each timer counts from the start of its bell, so a bell lasts its
    // duration to the millisecond of the timer, whatever the wall clock does.
    for (auto &t : m_timers)
        t = timers.createTimer(TimerKind::Interval, 1000);
    const auto guarded = [this](void (BellEngine::*tick)()) {
        return [this, tick] { runGuarded(m_messages, [this, tick] { (this->*tick)(); }); };
    };
    connect(&timer(Bell::Student), &ITimer::timeout, this, guarded(&BellEngine::Timer3Timer));
    connect(&timer(Bell::Teacher), &ITimer::timeout, this, guarded(&BellEngine::Timer4Timer));
    connect(&timer(Bell::Exit), &ITimer::timeout, this, guarded(&BellEngine::Timer5Timer));
    connect(&timer(Bell::Assembly), &ITimer::timeout, this, guarded(&BellEngine::Timer6Timer));
}

BellEngine::~BellEngine() = default;

void BellEngine::registerStartupSteps(StartupLoad &load)
{
    load.addStep(15, QStringLiteral("bell information lines"), [this] {
        for (Bell bell : RingingBells) {
            const BellInfo &b = info(bell);
            m_controls.setText(b.infoLine, infoLine(m_store.setting(b.fileColumn),
                                                    m_store.setting(b.durationColumn)));
        }
    });
}

QString BellEngine::infoLine(const QString &path, const QString &duration)
{
    return QFileInfo(path).fileName() + QStringLiteral("     ") + duration + QStringLiteral(" sn ");
}

ITimer &BellEngine::timer(Bell bell) const
{
    return *m_timers.at(static_cast<size_t>(bell));
}

bool BellEngine::isCounting(Bell bell) const
{
    return timer(bell).isActive();
}

QString BellEngine::exitBellMinute() const
{
    return m_controls.text(ExitBellMinuteLabel);
}

void BellEngine::stopBellTimers()
{
    for (auto &t : m_timers)
        t->stop();
}

void BellEngine::Edit10Change()
{
    struct Slot
    {
        QString column;
        Bell bell;
    };
    // Assembly, then student, teacher and exit slots: when several hold the
    // same minute the bell started last, the one heard, is the later kind.
    static const QList<Slot> order = [] {
        using Schema::BellKind;
        QList<Slot> list{{Schema::slotColumn(1, BellKind::StudentEntry), Bell::Assembly}};
        for (int lesson = 2; lesson <= Schema::LessonCount; ++lesson)
            list.append({Schema::slotColumn(lesson, BellKind::StudentEntry), Bell::Student});
        for (int lesson = 1; lesson <= Schema::LessonCount; ++lesson)
            list.append({Schema::slotColumn(lesson, BellKind::TeacherEntry), Bell::Teacher});
        for (int lesson = 1; lesson <= Schema::LessonCount; ++lesson)
            list.append({Schema::slotColumn(lesson, BellKind::LessonExit), Bell::Exit});
        return list;
    }();

    const QString minute = m_clockTick.currentMinuteText();
    for (const Slot &slot : order) {
        if (m_store.today().value(slot.column) != minute)
            continue;
        switch (slot.bell) {
        case Bell::Assembly:
            Button3Click();
            break;
        case Bell::Student:
            JvXPButton18Click();
            break;
        case Bell::Teacher:
            JvXPButton20Click();
            break;
        case Bell::Exit:
            JvXPButton23Click();
            break;
        }
    }
}

void BellEngine::switchTimerOn(Bell bell)
{
    for (auto &t : m_timers) {
        if (t.get() != &timer(bell))
            t->stop();
    }
    timer(bell).start(); // restarts the count of a bell started again
}

void BellEngine::openAndPlay()
{
    // A file that cannot be opened is reported, and the bell counts and ends
    // as usual: its announcement and the break music still follow in time.
    try {
        m_player.open();
        m_player.play();
    } catch (const VelorinError &e) {
        m_messages.error(e.text());
    }
}

void BellEngine::startBell(Bell bell)
{
    const BellInfo &b = info(bell);
    if (bell == Bell::Exit)
        m_controls.setText(ExitBellMinuteLabel, m_clockTick.currentMinuteText());
    m_music.StopBreakMusic();
    m_counter = 0;
    m_durationErrorShown = false;
    switchTimerOn(bell);

    // This bell's own slider stays as it is, so that it can still change the
    // loudness of the bell while it plays.
    m_controls.setEnabled(BreakVolumeSlider, false);
    for (Bell other : RingingBells) {
        if (other != bell)
            m_controls.setEnabled(info(other).slider, false);
    }
    for (Bell other : RingingBells) {
        m_controls.setEnabled(info(other).stop, other == bell);
        m_controls.setEnabled(info(other).play, false);
    }
    m_controls.setEnabled(StopMusicButton, false);
    m_controls.setEnabled(GoToPageButton, false);

    m_player.setFileName(m_store.setting(b.fileColumn));
    SetMasterVolume(m_volume, m_controls.value(b.slider));
    openAndPlay();
}

void BellEngine::JvXPButton18Click()
{
    startBell(Bell::Student);
}

void BellEngine::JvXPButton20Click()
{
    startBell(Bell::Teacher);
}

void BellEngine::JvXPButton23Click()
{
    startBell(Bell::Exit);
}

void BellEngine::Button3Click()
{
    // Break music plays on under the assembly bell, and the sliders and the
    // music buttons stay as they are.
    m_counter = 0;
    m_durationErrorShown = false;
    switchTimerOn(Bell::Assembly);
    m_controls.setEnabled(QStringLiteral("JvXPButton19"), true);
    for (const char *button :
         {"JvXPButton18", "JvXPButton22", "JvXPButton20", "JvXPButton23", "JvXPButton24"})
        m_controls.setEnabled(QString::fromLatin1(button), false);

    m_player.setFileName(m_store.setting(info(Bell::Assembly).fileColumn));
    SetMasterVolume(m_volume, toWholeNumber(m_controls.text(StudentVolumeBox)));
    openAndPlay();
}

void BellEngine::tick(Bell bell)
{
    ++m_counter;
    int duration = 0;
    try {
        duration = toWholeNumber(m_store.setting(info(bell).durationColumn));
    } catch (const ConversionError &) {
        // Read anew every second: shown once per bell, and a corrected
        // duration still ends the bell.
        if (m_durationErrorShown)
            return;
        m_durationErrorShown = true;
        throw;
    }
    if (duration == m_counter)
        endBell(bell);
}

void BellEngine::Timer3Timer()
{
    tick(Bell::Student);
}

void BellEngine::Timer4Timer()
{
    tick(Bell::Teacher);
}

void BellEngine::Timer5Timer()
{
    tick(Bell::Exit);
}

void BellEngine::Timer6Timer()
{
    tick(Bell::Assembly);
}

void BellEngine::endBell(Bell bell)
{
    // The count has done its job; left running it would end the bell again
    // if the duration were later changed to the count reached by then.
    timer(bell).stop();
    if (m_player.isOpen()) // nothing is open when the bell's file could not be
        m_player.stop();

    QString announcementError;
    const QString announcement = info(bell).announcement;
    if (!announcement.isEmpty()) {
        try {
            m_player.setFileName(QDir(m_folder).filePath(announcement));
            m_player.open();
            m_player.play();
        } catch (const VelorinError &e) {
            announcementError = e.text();
        }
    }

    if (bell == Bell::Assembly) {
        showIdleButtons(false);
    } else {
        enableSlidersAfter(bell);
        showIdleButtons(true);
    }
    if (bell == Bell::Exit)
        m_controls.click(QStringLiteral("Button4"));
    if (!announcementError.isEmpty())
        m_messages.error(announcementError);
}

void BellEngine::enableSlidersAfter(Bell bell)
{
    m_controls.setEnabled(BreakVolumeSlider, true);
    for (Bell other : RingingBells) {
        if (other != bell)
            m_controls.setEnabled(info(other).slider, true);
    }
}

void BellEngine::showIdleButtons(bool withMusicButton)
{
    for (Bell bell : RingingBells) {
        m_controls.setEnabled(info(bell).stop, false);
        m_controls.setEnabled(info(bell).play, true);
    }
    if (withMusicButton)
        m_controls.setEnabled(StopMusicButton, true);
    m_controls.setEnabled(GoToPageButton, true);
}

void BellEngine::stopByHand(Bell bell)
{
    timer(bell).stop();
    if (bell == Bell::Student)
        timer(Bell::Assembly).stop();
    if (m_player.isOpen()) {
        m_player.stop();
        m_player.close();
    }
    enableSlidersAfter(bell);
    showIdleButtons(true);
}

void BellEngine::JvXPButton19Click()
{
    stopByHand(Bell::Student);
}

void BellEngine::JvXPButton22Click()
{
    stopByHand(Bell::Teacher);
}

void BellEngine::JvXPButton24Click()
{
    stopByHand(Bell::Exit);
}

void BellEngine::moveSlider(Bell bell)
{
    const BellInfo &b = info(bell);
    const int value = m_controls.value(b.slider);
    // The bell sound page's scroll bar follows; a new position shows in its
    // volume box, whose change handler stores the volume.
    if (m_controls.value(b.scrollBar) != value) {
        m_controls.setValue(b.scrollBar, value);
        m_controls.setText(b.volumeBox, QString::number(value));
    }
    SetMasterVolume(m_volume, value);
}

void BellEngine::JvTracker3ChangedValue()
{
    moveSlider(Bell::Student);
}

void BellEngine::JvTracker4ChangedValue()
{
    moveSlider(Bell::Teacher);
}

void BellEngine::JvTracker5ChangedValue()
{
    moveSlider(Bell::Exit);
}
