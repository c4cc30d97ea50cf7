/*
 * Lays out the ceremony panel and keeps it in step with Ceremonies. The initial state is read once
 * in the constructor. After that, started, runningChanged, statusChanged, pauseEnabledChanged and
 * progressChanged update the pictures, visibility, text, pause button and bar. The buttons only
 * forward clicks to Ceremonies. A click on the progress bar becomes a seek through SeekOnClick,
 * which records the value under the pointer before the bar reports the click.
 */
#include "app/CeremonyPanel.h"

#include "app/GradientTrackBar.h"
#include "app/PictureBox.h"
#include "ceremony/Ceremonies.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QPushButton *button(const QString &name, const QString &caption, int height, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFixedHeight(height);
    return b;
}

// The controls below the pictures stand in a little from the panel's sides.
QHBoxLayout *inset()
{
    auto *row = new QHBoxLayout;
    // Ten pixels on each side and none above or below, so rows built with it line up under one
    // another.
    row->setContentsMargins(10, 0, 10, 0);
    return row;
}

// Turns a click on the progress bar into a seek to the point the user chose.
// The point is taken from the pointer itself, since the progress poll may
// move the bar between the press and the release.
class SeekOnClick : public QObject
{
public:
    // The filter is parented to the bar, so it is deleted with it. The lambda keeps a reference to
    // ceremonies, so those must outlive the bar.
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
            // On a press, the pressed button decides; on moves and releases, the held buttons do.
            // A release no longer lists the button let go, so the value kept is the one from the
            // press or from the last move with the left button held.
            if (type == QEvent::MouseButtonPress ? mouse->button() == Qt::LeftButton
                                                 : (mouse->buttons() & Qt::LeftButton) != 0)
                m_chosen = m_bar->valueAt(mouse->position().toPoint().x());
        }
        // Returning false lets the bar handle every event itself, including the click it then
        // reports.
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
    m_anthemScoreImage->setFixedHeight(120);

    // The siren's signs share the score's place; the ceremony shows one or the other.
    m_sirenSignLeftImage = new PictureBox(QStringLiteral("warning-siren"), this);
    m_sirenSignLeftImage->setObjectName(QStringLiteral("sirenSignLeftImage"));
    m_sirenSignLeftImage->setFixedHeight(126);
    m_sirenSignLeftImage->hide();
    m_sirenSignRightImage = new PictureBox(QStringLiteral("warning-alarm"), this);
    m_sirenSignRightImage->setObjectName(QStringLiteral("sirenSignRightImage"));
    m_sirenSignRightImage->setFixedHeight(126);
    m_sirenSignRightImage->hide();

    m_progressBar = new GradientTrackBar(this);
    m_progressBar->setObjectName(QStringLiteral("ceremonyProgressBar"));
    m_progressBar->setFixedHeight(28);
    showProgress(ceremonies.progressPosition(), ceremonies.progressLength());
    new SeekOnClick(m_progressBar, ceremonies);

    m_ceremonyPauseButton = button(QStringLiteral("ceremonyPauseButton"),
                                   Ceremonies::pauseCaption(CeremonyKind::Anthem), 36, this);
    m_ceremonyResumeButton =
        button(QStringLiteral("ceremonyResumeButton"), QStringLiteral("Devam Ettir"), 36, this);
    m_finishButtons = {
        button(QStringLiteral("anthemFinishButton"), QStringLiteral("Bitir"), 40, this),
        button(QStringLiteral("silenceFinishButton"), QStringLiteral("Bitir"), 40, this),
        button(QStringLiteral("sirenFinishButton"), QStringLiteral("Bitir"), 40, this)};

    // Pictures on top, the status text (painted by the panel) in the
    // middle, the controls at the bottom. The pictures of a kind, and the
    // finish buttons, share one place each: only one is shown.
    auto *score = new QVBoxLayout;
    score->setContentsMargins(0, 2, 0, 4);
    score->addWidget(m_anthemScoreImage);
    auto *signs = new QHBoxLayout;
    signs->setContentsMargins(40, 0, 40, 0);
    signs->setSpacing(20);
    signs->addWidget(m_sirenSignLeftImage);
    signs->addWidget(m_sirenSignRightImage);
    // Both picture layouts sit in cell 0,0 of one grid, so they overlap, and showKind decides
    // which of their widgets are visible.
    auto *pictures = new QGridLayout;
    pictures->addLayout(score, 0, 0);
    pictures->addLayout(signs, 0, 0);
    QHBoxLayout *progress = inset();
    progress->addWidget(m_progressBar);
    QHBoxLayout *pauseAndResume = inset();
    pauseAndResume->setSpacing(12);
    pauseAndResume->addWidget(m_ceremonyPauseButton);
    pauseAndResume->addWidget(m_ceremonyResumeButton);
    auto *finish = new QGridLayout;
    finish->setContentsMargins(10, 0, 10, 0);
    for (QPushButton *each : m_finishButtons)
        finish->addWidget(each, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 20);
    layout->setSpacing(0);
    layout->addLayout(pictures);
    // The stretch takes all spare height, pushing the progress, pause and finish rows down to the
    // bottom margin of 20 pixels.
    layout->addStretch(1);
    layout->addLayout(progress);
    layout->addSpacing(16);
    layout->addLayout(pauseAndResume);
    layout->addSpacing(12);
    layout->addLayout(finish);
    layout->activate(); // in place before the panel is first shown

    m_ceremonyPauseButton->setEnabled(ceremonies.isPauseEnabled());
    setText(ceremonies.status());
    // The panel starts out shown only if a ceremony is already running when it is built.
    setVisible(ceremonies.running().has_value());

    connect(m_ceremonyPauseButton, &QPushButton::clicked, &ceremonies, &Ceremonies::pauseCeremony);
    connect(m_ceremonyResumeButton, &QPushButton::clicked, &ceremonies,
            &Ceremonies::resumeCeremony);
    for (QPushButton *finish : m_finishButtons)
        connect(finish, &QPushButton::clicked, &ceremonies, &Ceremonies::finish);

    connect(&ceremonies, &Ceremonies::started, this, &CeremonyPanel::showKind);
    connect(&ceremonies, &Ceremonies::runningChanged, this, [this](bool running) {
        // When a ceremony starts, the panel is raised as well as shown, so it comes above other
        // widgets sharing its parent; when one ends, it is only hidden.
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
    // A siren shows the two signs and hides the score; every other kind shows the score and hides
    // the signs.
    const bool siren = ceremony == CeremonyKind::Siren;
    m_anthemScoreImage->setVisible(!siren);
    m_sirenSignLeftImage->setVisible(siren);
    m_sirenSignRightImage->setVisible(siren);
    for (CeremonyKind each : CeremonyKinds)
        m_finishButtons[static_cast<int>(each)]->setVisible(each == ceremony);
    // The pause caption depends on the kind, so it is set again on each start.
    m_ceremonyPauseButton->setText(Ceremonies::pauseCaption(ceremony));
}

void CeremonyPanel::showProgress(qint64 positionMs, qint64 lengthMs)
{
    // The bar's signals are blocked while the program moves it, so a progress update is never
    // reported as something the user did.
    const QSignalBlocker block(m_progressBar);
    // Milliseconds are the bar's units: a 90000 ms ceremony at 30000 ms gives a range of 0..90000
    // with the value at 30000.
    m_progressBar->setRange(0, int(lengthMs));
    m_progressBar->setValue(int(positionMs));
}
