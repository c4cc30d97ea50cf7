#include "app/CeremonyPanel.h"

#include "app/GradientTrackBar.h"
#include "app/PictureBox.h"

#include <QPushButton>

namespace {

QPushButton *button(const char *name, const QString &caption, const QRect &place, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    return b;
}

} // namespace

CeremonyPanel::CeremonyPanel(const QString &objectName, QWidget *parent)
    : OverlayPanel(objectName, QRect(194, 129, 424, 384), parent)
{
    auto *score = new PictureBox(QStringLiteral("score"), this);
    score->setObjectName(QStringLiteral("anthemScoreImage"));
    score->setGeometry(12, 14, 400, 120);

    // The siren's signs share the score's place; the ceremony shows one or the other.
    auto *siren = new PictureBox(QStringLiteral("warning-siren"), this);
    siren->setObjectName(QStringLiteral("sirenSignLeftImage"));
    siren->setGeometry(52, 12, 150, 126);
    siren->hide();
    auto *alarm = new PictureBox(QStringLiteral("warning-alarm"), this);
    alarm->setObjectName(QStringLiteral("sirenSignRightImage"));
    alarm->setGeometry(222, 12, 150, 126);
    alarm->hide();

    auto *progress = new GradientTrackBar(this);
    progress->setObjectName(QStringLiteral("ceremonyProgressBar"));
    progress->setGeometry(22, 232, 380, 28);

    button("ceremonyPauseButton", QStringLiteral("Marşı Durdur"), QRect(22, 276, 184, 36), this);
    button("ceremonyResumeButton", QStringLiteral("Devam Ettir"), QRect(218, 276, 184, 36), this);
    for (const char *finish : {"anthemFinishButton", "silenceFinishButton", "sirenFinishButton"})
        button(finish, QStringLiteral("Bitir"), QRect(22, 324, 380, 40), this);
}
