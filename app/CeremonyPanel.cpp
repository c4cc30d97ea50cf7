#include "app/CeremonyPanel.h"

#include "app/GradientTrackBar.h"
#include "app/PictureBox.h"
#include "ceremony/Ceremonies.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QPushButton *button(const QString &name, const QString &caption, const QRect &place,
                    QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

// Turns a click on the progress bar into a seek to the point the user chose.
// The point is taken from the pointer itself, since the progress poll may
// move the bar between the press and the release.
class SeekOnClick : public QObject
{
public:
    SeekOnClick(GradientTrackBar *bar, Ceremonies &ceremonies) : QObject(bar), m_bar(bar)
    {
        bar->installEventFilter(this);
        connect(bar, &GradientTrackBar::clicked, this,
                [this, &ceremonies] { ceremonies.seekCeremony(m_chosen); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
            type == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (type == QEvent::MouseButtonPress ? mouse->button() == Qt::LeftButton
                                                 : (mouse->buttons() & Qt::LeftButton) != 0)
                m_chosen = m_bar->valueAt(mouse->position().toPoint().x());
        }
        return false;
    }

private:
    GradientTrackBar *m_bar;
    int m_chosen = 0;
};

} // namespace

CeremonyPanel::CeremonyPanel(Ceremonies &ceremonies, QWidget *parent)
    : OverlayPanel(QStringLiteral("ceremonyPanel"), QRect(194, 129, 424, 384), parent)
{
    m_anthemScoreImage = new PictureBox(QStringLiteral("score"), this);
    m_anthemScoreImage->setObjectName(QStringLiteral("anthemScoreImage"));
    m_anthemScoreImage->setGeometry(12, 14, 400, 120);

    // The siren's signs share the score's place; the ceremony shows one or the other.
    m_sirenSignLeftImage = new PictureBox(QStringLiteral("warning-siren"), this);
    m_sirenSignLeftImage->setObjectName(QStringLiteral("sirenSignLeftImage"));
    m_sirenSignLeftImage->setGeometry(52, 12, 150, 126);
    m_sirenSignLeftImage->hide();
    m_sirenSignRightImage = new PictureBox(QStringLiteral("warning-alarm"), this);
    m_sirenSignRightImage->setObjectName(QStringLiteral("sirenSignRightImage"));
    m_sirenSignRightImage->setGeometry(222, 12, 150, 126);
    m_sirenSignRightImage->hide();

    m_progressBar = new GradientTrackBar(this);
    m_progressBar->setObjectName(QStringLiteral("ceremonyProgressBar"));
    m_progressBar->setGeometry(22, 232, 380, 28);
    showProgress(ceremonies.progressPosition(), ceremonies.progressLength());
    new SeekOnClick(m_progressBar, ceremonies);

    m_ceremonyPauseButton =
        button(QStringLiteral("ceremonyPauseButton"),
               Ceremonies::pauseCaption(CeremonyKind::Anthem), QRect(22, 276, 184, 36), this);
    m_ceremonyResumeButton = button(QStringLiteral("ceremonyResumeButton"),
                                    QStringLiteral("Devam Ettir"), QRect(218, 276, 184, 36), this);
    const QRect finishPlace(22, 324, 380, 40);
    m_finishButtons = {
        button(QStringLiteral("anthemFinishButton"), QStringLiteral("Bitir"), finishPlace, this),
        button(QStringLiteral("silenceFinishButton"), QStringLiteral("Bitir"), finishPlace, this),
        button(QStringLiteral("sirenFinishButton"), QStringLiteral("Bitir"), finishPlace, this)};
    m_ceremonyPauseButton->setEnabled(ceremonies.isPauseEnabled());
    setText(ceremonies.status());
    setVisible(ceremonies.running().has_value());

    connect(m_ceremonyPauseButton, &QPushButton::clicked, &ceremonies, &Ceremonies::pauseCeremony);
    connect(m_ceremonyResumeButton, &QPushButton::clicked, &ceremonies,
            &Ceremonies::resumeCeremony);
    for (QPushButton *finish : m_finishButtons)
        connect(finish, &QPushButton::clicked, &ceremonies, &Ceremonies::finish);

    connect(&ceremonies, &Ceremonies::started, this, &CeremonyPanel::showKind);
    connect(&ceremonies, &Ceremonies::runningChanged, this, [this](bool running) {
        setVisible(running);
        if (running)
            raise();
    });
    connect(&ceremonies, &Ceremonies::statusChanged, this, &OverlayPanel::setText);
    connect(&ceremonies, &Ceremonies::pauseEnabledChanged, m_ceremonyPauseButton,
            &QWidget::setEnabled);
    connect(&ceremonies, &Ceremonies::progressChanged, this, &CeremonyPanel::showProgress);
}

void CeremonyPanel::showKind(CeremonyKind ceremony)
{
    const bool siren = ceremony == CeremonyKind::Siren;
    m_anthemScoreImage->setVisible(!siren);
    m_sirenSignLeftImage->setVisible(siren);
    m_sirenSignRightImage->setVisible(siren);
    for (CeremonyKind each : CeremonyKinds)
        m_finishButtons[static_cast<int>(each)]->setVisible(each == ceremony);
    m_ceremonyPauseButton->setText(Ceremonies::pauseCaption(ceremony));
}

void CeremonyPanel::showProgress(qint64 positionMs, qint64 lengthMs)
{
    const QSignalBlocker block(m_progressBar);
    m_progressBar->setRange(0, int(lengthMs));
    m_progressBar->setValue(int(positionMs));
}
