/*
 * Builds the card with the break-music master switch, the break volume slider and the stop button,
 * and keeps it in step with BreakSchedule and BreakMusic. Their change signals reach the show
 * methods, which set each widget with its signals blocked, so a value shown is never taken for a
 * user's move. The user's clicks and slider moves go the other way through act, which runs them
 * under runGuarded with the messages. BreakSchedule's box state enables or disables only the
 * slider and the stop button; the check box stays usable.
 */
#include "music/BreakMusicBox.h"

#include "core/Guard.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {
constexpr int ButtonHeight = 28;
} // namespace

BreakMusicBox::BreakMusicBox(BreakMusic &music, BreakSchedule &schedule, IMessages &messages,
                             QWidget *parent)
    : QFrame(parent), m_music(music), m_schedule(schedule), m_messages(messages)
{
    // A dynamic property, so a style sheet selector such as QFrame[card="true"] can pick this
    // frame out.
    setProperty("card", true);

    m_musicInBreaksCheckBox = new QCheckBox(QStringLiteral("Teneffüslerde müzik çalsın"), this);
    m_musicInBreaksCheckBox->setObjectName(QStringLiteral("musicInBreaksCheckBox"));
    m_musicInBreaksCheckBox->setFixedHeight(24);

    auto *caption = new QLabel(QStringLiteral("Ses Ayarla"), this);
    caption->setObjectName(QStringLiteral("breakMusicVolumeCaption"));
    caption->setFixedSize(76, 22);
    m_breakMusicVolumeSlider = new QSlider(Qt::Horizontal, this);
    m_breakMusicVolumeSlider->setObjectName(QStringLiteral("breakMusicVolumeSlider"));
    // Matches the 0..100 that BreakSchedule::applyBreakMusicVolume accepts; it ignores any other
    // value.
    m_breakMusicVolumeSlider->setRange(0, 100);
    m_breakMusicVolumeSlider->setPageStep(10);
    // Takes focus by Tab and by click, so the arrow keys can move the volume.
    m_breakMusicVolumeSlider->setFocusPolicy(Qt::StrongFocus);
    m_breakMusicVolumeSlider->setFixedHeight(22);

    m_breakMusicStopButton = new QPushButton(QStringLiteral("Müziği Durdur"), this);
    m_breakMusicStopButton->setObjectName(QStringLiteral("breakMusicStopButton"));
    m_breakMusicStopButton->setProperty("role", QStringLiteral("plain"));
    m_breakMusicStopButton->setCursor(Qt::PointingHandCursor);
    m_breakMusicStopButton->setFixedHeight(ButtonHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 7, 15, 7); // inside the card's 1 px border
    layout->setSpacing(0);
    layout->addWidget(m_musicInBreaksCheckBox);
    layout->addSpacing(6);
    auto *volumeRow = new QHBoxLayout;
    volumeRow->setSpacing(4);
    volumeRow->addWidget(caption);
    volumeRow->addWidget(m_breakMusicVolumeSlider);
    layout->addLayout(volumeRow);
    layout->addSpacing(8);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(8);
    // Stretch 1, the same factor addButton gives, so the stop button and any added buttons split
    // the row evenly.
    m_buttonRow->addWidget(m_breakMusicStopButton, 1);
    layout->addLayout(m_buttonRow);
    layout->addStretch(1);

    // Shown before the user-side connections below exist, so these first values cannot reach the
    // schedule or the music as actions.
    showMusicInBreaks(schedule.musicInBreaks());
    showBreakVolume(music.breakVolume());
    showEnabled();
    connect(&schedule, &BreakSchedule::musicInBreaksChanged, this,
            &BreakMusicBox::showMusicInBreaks);
    connect(&music, &BreakMusic::breakVolumeChanged, this, &BreakMusicBox::showBreakVolume);
    connect(&schedule, &BreakSchedule::boxStateChanged, this, &BreakMusicBox::showEnabled);

    // clicked comes only from the user, never from setChecked. The schedule toggles its own flag
    // and then sends musicInBreaksChanged, which sets the box back to match.
    connect(m_musicInBreaksCheckBox, &QCheckBox::clicked, this,
            [this] { act([this] { m_schedule.toggleMusicInBreaks(); }); });
    // valueChanged also fires on setValue, which is why showBreakVolume blocks it. While the
    // slider is dragged, each step is applied.
    connect(m_breakMusicVolumeSlider, &QSlider::valueChanged, this, [this](int volume) {
        act([this, volume] { m_schedule.applyBreakMusicVolume(volume); });
    });
    connect(m_breakMusicStopButton, &QPushButton::clicked, this,
            [this] { act([this] { m_music.stopBreakMusicByHand(); }); });
}

void BreakMusicBox::addButton(QPushButton *button)
{
    // The box becomes the button's parent, so the button is deleted with the box.
    button->setParent(this);
    button->setFixedHeight(ButtonHeight);
    m_buttonRow->addWidget(button, 1);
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
    // Without the blocker, a volume reported by BreakMusic would come back through
    // applyBreakMusicVolume. It would be stored again and would set the master volume.
    m_breakMusicVolumeSlider->setValue(volume);
}

void BreakMusicBox::showEnabled()
{
    const BreakMusicBoxState &state = m_schedule.boxState();
    m_breakMusicVolumeSlider->setEnabled(state.volumeEnabled);
    m_breakMusicStopButton->setEnabled(state.stopEnabled);
}
