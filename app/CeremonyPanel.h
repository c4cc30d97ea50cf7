#pragma once

#include "app/OverlayPanel.h"

// The ceremony panel over the right-hand area while a ceremony plays: the
// anthem's score or the siren's two warning signs at the top, the status in
// red across the middle, the progress bar, pause and resume, and the three
// "Bitir" buttons at one place (one per ceremony).
class CeremonyPanel : public OverlayPanel
{
    Q_OBJECT
public:
    CeremonyPanel(const QString &objectName, QWidget *parent = nullptr);
};
