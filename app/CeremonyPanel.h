#pragma once

#include "app/OverlayPanel.h"

#include <array>

class Ceremonies;
enum class CeremonyKind;
class GradientTrackBar;
class PictureBox;
class QPushButton;

// The ceremony panel over the right-hand area while a ceremony plays: the
// anthem's score or the siren's two warning signs at the top, the status in
// red across the middle, the progress bar, pause and resume, and the three
// "Bitir" buttons at one place (one per ceremony, the running one's shown).
// Shown and raised when a ceremony starts, hidden when it ends.
class CeremonyPanel : public OverlayPanel
{
    Q_OBJECT
public:
    explicit CeremonyPanel(Ceremonies &ceremonies, QWidget *parent = nullptr);

    GradientTrackBar *progressBar() const { return m_progressBar; }

private:
    void showKind(CeremonyKind kind);
    void showProgress(qint64 positionMs, qint64 lengthMs);

    PictureBox *m_anthemScoreImage = nullptr;
    PictureBox *m_sirenSignLeftImage = nullptr;
    PictureBox *m_sirenSignRightImage = nullptr;
    GradientTrackBar *m_progressBar = nullptr;
    QPushButton *m_ceremonyPauseButton = nullptr;
    QPushButton *m_ceremonyResumeButton = nullptr;
    std::array<QPushButton *, 3> m_finishButtons{}; // by CeremonyKind
};
