#include "music/BreakMusicBox.h"

#include "core/Guard.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

BreakMusicBox::BreakMusicBox(BreakMusic &music, BreakSchedule &schedule, IMessages &messages,
                             QWidget *parent)
    : QFrame(parent), m_music(music), m_schedule(schedule), m_messages(messages)
{
    setProperty("card", true);

    m_musicInBreaksCheckBox = new QCheckBox(QStringLiteral("Teneffüslerde müzik çalsın"), this);
    m_musicInBreaksCheckBox->setObjectName(QStringLiteral("musicInBreaksCheckBox"));
    m_musicInBreaksCheckBox->setGeometry(12, 8, 260, 24);

    auto *caption = new QLabel(QStringLiteral("Ses Ayarla"), this);
    caption->setObjectName(QStringLiteral("breakMusicVolumeCaption"));
    caption->setGeometry(12, 38, 76, 22);
    m_breakMusicVolumeSlider = new QSlider(Qt::Horizontal, this);
    m_breakMusicVolumeSlider->setObjectName(QStringLiteral("breakMusicVolumeSlider"));
    m_breakMusicVolumeSlider->setRange(0, 100);
    m_breakMusicVolumeSlider->setPageStep(10);
    m_breakMusicVolumeSlider->setFocusPolicy(Qt::StrongFocus);
    m_breakMusicVolumeSlider->setGeometry(92, 38, 300, 22);

    m_breakMusicStopButton = new QPushButton(QStringLiteral("Müziği Durdur"), this);
    m_breakMusicStopButton->setObjectName(QStringLiteral("breakMusicStopButton"));
    m_breakMusicStopButton->setProperty("role", QStringLiteral("plain"));
    m_breakMusicStopButton->setCursor(Qt::PointingHandCursor);
    m_breakMusicStopButton->setGeometry(12, 68, 186, 28);

    showMusicInBreaks(schedule.musicInBreaks());
    showBreakVolume(music.breakVolume());
    showEnabled();
    connect(&schedule, &BreakSchedule::musicInBreaksChanged, this,
            &BreakMusicBox::showMusicInBreaks);
    connect(&music, &BreakMusic::breakVolumeChanged, this, &BreakMusicBox::showBreakVolume);
    connect(&schedule, &BreakSchedule::boxStateChanged, this, &BreakMusicBox::showEnabled);

    connect(m_musicInBreaksCheckBox, &QCheckBox::clicked, this,
            [this] { act([this] { m_schedule.toggleMusicInBreaks(); }); });
    connect(m_breakMusicVolumeSlider, &QSlider::valueChanged, this, [this](int volume) {
        act([this, volume] { m_schedule.applyBreakMusicVolume(volume); });
    });
    connect(m_breakMusicStopButton, &QPushButton::clicked, this,
            [this] { act([this] { m_music.stopBreakMusicByHand(); }); });
}

void BreakMusicBox::act(const std::function<void()> &action)
{
    runGuarded(m_messages, action);
}

void BreakMusicBox::showMusicInBreaks(bool on)
{
    const QSignalBlocker block(m_musicInBreaksCheckBox);
    m_musicInBreaksCheckBox->setChecked(on);
}

void BreakMusicBox::showBreakVolume(int volume)
{
    const QSignalBlocker block(m_breakMusicVolumeSlider);
    m_breakMusicVolumeSlider->setValue(volume);
}

void BreakMusicBox::showEnabled()
{
    const BreakMusicBoxState &state = m_schedule.boxState();
    m_breakMusicVolumeSlider->setEnabled(state.volumeEnabled);
    m_breakMusicStopButton->setEnabled(state.stopEnabled);
}
