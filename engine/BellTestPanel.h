#pragma once

#include "core/Bell.h"

#include <QFrame>

#include <array>

class BellEngine;
class BreakMusicBox;
class BellTestControls;
class IMessages;
class QLabel;
class QPushButton;
class QSlider;

// The bell-test panel of the main page: one row per bell (title, information
// line, play and stop buttons, volume slider), the break-music switch, the
// break volume slider, "Müziği Durdur" and "Sayfaya Git". The rows ring and
// stop the bells and set their volumes; what can be used, and the
// information lines, follow the panel's rules in BellTestControls.
class BellTestPanel : public QFrame
{
    Q_OBJECT
public:
    // breakMusicBox: the break-music box, which the panel takes in below the
    // bell rows.
    BellTestPanel(const BellTestControls &rules, BellEngine &engine, IMessages &messages,
                  BreakMusicBox *breakMusicBox, QWidget *parent = nullptr);

signals:
    // "Sayfaya Git": the break-music page is wanted.
    void goToBreakMusicRequested();

private:
    struct Row
    {
        QLabel *infoLabel = nullptr;
        QPushButton *playButton = nullptr;
        QPushButton *stopButton = nullptr;
        QSlider *volumeSlider = nullptr;
    };
    QFrame *addBellRow(Bell bell);
    Row &row(Bell bell) { return m_rows[static_cast<int>(ownSettingsOf(bell))]; }
    void showState();
    void showVolume(Bell bell, int percent);

    const BellTestControls &m_rules;
    BellEngine &m_engine;
    IMessages &m_messages;
    std::array<Row, 3> m_rows;
    QPushButton *m_goToBreakMusicButton = nullptr;
};
