#include "app/CeremonyPanel.h"

#include "app/GradientTrackBar.h"
#include "app/PictureBox.h"
#include "ceremony/Ceremonies.h"
#include "core/ControlModel.h"

#include <QMouseEvent>
#include <QPushButton>

namespace {

QPushButton *button(const Control &control, const QString &caption, const QRect &place,
                    QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(control.name());
    b->setGeometry(place);
    return b;
}

// Passes a click on the progress bar to the control model as a seek to the
// point the user chose. The point is taken from the pointer itself, since the
// progress poll may move the bar between the press and the release.
class SeekOnClick : public QObject
{
public:
    SeekOnClick(GradientTrackBar *bar, ControlModel &controls, const Control &control)
        : QObject(bar), m_bar(bar), m_controls(controls), m_control(control)
    {
        bar->installEventFilter(this);
        connect(bar, &GradientTrackBar::clicked, this, [this] {
            m_controls.userSetValue(m_control, m_chosen);
            m_controls.userClick(m_control);
        });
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
                m_chosen = valueAt(mouse->position().toPoint().x());
        }
        return false;
    }

private:
    // From the first pixel (0) to the last (the maximum), so that a click at
    // the far right seeks to the very end.
    int valueAt(int x) const
    {
        const int last = m_bar->width() - 1;
        if (last <= 0)
            return m_bar->minimum();
        const double share = qBound(0.0, double(x) / last, 1.0);
        return m_bar->minimum() + qRound(share * (m_bar->maximum() - m_bar->minimum()));
    }

    GradientTrackBar *m_bar;
    ControlModel &m_controls;
    Control m_control;
    int m_chosen = 0;
};

} // namespace

CeremonyPanel::CeremonyPanel(const QString &objectName, const Ceremonies &ceremonies,
                             ControlModel &controls, QWidget *parent)
    : OverlayPanel(objectName, QRect(194, 129, 424, 384), parent)
{
    auto *score = new PictureBox(QStringLiteral("score"), this);
    score->setObjectName(ceremonies.anthemScoreImage().name());
    score->setGeometry(12, 14, 400, 120);

    // The siren's signs share the score's place; the ceremony shows one or the other.
    auto *siren = new PictureBox(QStringLiteral("warning-siren"), this);
    siren->setObjectName(ceremonies.sirenSignLeftImage().name());
    siren->setGeometry(52, 12, 150, 126);
    siren->hide();
    auto *alarm = new PictureBox(QStringLiteral("warning-alarm"), this);
    alarm->setObjectName(ceremonies.sirenSignRightImage().name());
    alarm->setGeometry(222, 12, 150, 126);
    alarm->hide();

    auto *progress = new GradientTrackBar(this);
    progress->setObjectName(ceremonies.progressBar().name());
    progress->setGeometry(22, 232, 380, 28);
    new SeekOnClick(progress, controls, ceremonies.progressBar());

    button(ceremonies.pauseButton(), QStringLiteral("Marşı Durdur"), QRect(22, 276, 184, 36), this);
    button(ceremonies.resumeButton(), QStringLiteral("Devam Ettir"), QRect(218, 276, 184, 36),
           this);
    for (CeremonyKind kind :
         {CeremonyKind::Anthem, CeremonyKind::SilenceThenAnthem, CeremonyKind::Siren})
        button(ceremonies.box(kind).finishButton, QStringLiteral("Bitir"), QRect(22, 324, 380, 40),
               this);
}
