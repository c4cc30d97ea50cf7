#pragma once

#include "app/OverlayPanel.h"

class Ceremonies;
class ControlModel;

// The ceremony panel over the right-hand area while a ceremony plays: the
// anthem's score or the siren's two warning signs at the top, the status in
// red across the middle, the progress bar, pause and resume, and the three
// "Bitir" buttons at one place (one per ceremony).
class CeremonyPanel : public OverlayPanel
{
    Q_OBJECT
public:
    // controls: where a click on the progress bar goes.
    CeremonyPanel(const QString &objectName, const Ceremonies &ceremonies, ControlModel &controls,
                  QWidget *parent = nullptr);
};
