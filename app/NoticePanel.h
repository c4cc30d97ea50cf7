#pragma once

#include "app/OverlayPanel.h"

class BroadcastStop;

// The broadcast-stopped notice over the right-hand area: a loudspeaker with
// a red cross above the red caption, and a line of explanation below it.
// Shown and raised while the broadcast is stopped.
class NoticePanel : public OverlayPanel
{
    Q_OBJECT
public:
    explicit NoticePanel(const BroadcastStop &broadcastStop, QWidget *parent = nullptr);

private:
    void showStopped(bool stopped);
};
