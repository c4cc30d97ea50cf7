/*
 * Creates three 38-pixel picture buttons for each ceremony kind on the given window. Each start
 * button calls Ceremonies::start for its own kind, and both stop buttons call Ceremonies::stop.
 * The buttons then follow the CeremonyButtons state the ceremonies publish, once at construction
 * and again on each buttonsChanged.
 */
#include "app/CeremonyBoxButtons.h"

#include "app/ImageButton.h"
#include "ceremony/Ceremonies.h"

namespace {

ImageButton *imageButton(const QString &name, const char *picture, const QPoint &place,
                         QWidget *parent)
{
    auto *button = new ImageButton(QString::fromLatin1(picture), parent);
    button->setObjectName(name);
    button->setGeometry(QRect(place, QSize(38, 38)));
    return button;
}

} // namespace

CeremonyBoxButtons::CeremonyBoxButtons(Ceremonies &ceremonies, QWidget *window) : QObject(window)
{
    struct Place
    {
        CeremonyKind kind;
        const char *start;
        const char *stop;
        const char *sideStop;
        int top;
    };
    const Place places[]{
        {CeremonyKind::Anthem, "anthemStartButton", "anthemStopButton", "anthemSideStopButton",
         228},
        {CeremonyKind::SilenceThenAnthem, "silenceStartButton", "silenceStopButton",
         "silenceSideStopButton", 325},
        {CeremonyKind::Siren, "sirenStartButton", "sirenStopButton", "sirenSideStopButton", 405}};
    for (const Place &p : places) {
        // Each kind's buttons go into its own slot of m_boxes. Every kind listed in CeremonyKinds
        // needs a row in places, since show() uses all three buttons of every box.
        Box &b = m_boxes[static_cast<int>(p.kind)];
        // The stop button lies under the start button at the same place; one
        // of the two is shown at a time.
        b.stop = imageButton(QLatin1String(p.stop), "play-red", {52, p.top}, window);
        // The start button is created after the stop button, so as the later sibling it is stacked
        // above it where both are shown.
        b.start = imageButton(QLatin1String(p.start), "play-green", {52, p.top}, window);
        b.sideStop = imageButton(QLatin1String(p.sideStop), "pause-green", {110, p.top}, window);

        // The kind is captured by value, so each start button starts its own ceremony.
        connect(b.start, &ImageButton::clicked, &ceremonies,
                [&ceremonies, kind = p.kind] { ceremonies.start(kind); });
        for (ImageButton *stop : {b.stop, b.sideStop})
            connect(stop, &ImageButton::clicked, &ceremonies, &Ceremonies::stop);
    }
    show(ceremonies.buttons());
    connect(&ceremonies, &Ceremonies::buttonsChanged, this, &CeremonyBoxButtons::show);
}

void CeremonyBoxButtons::show(const CeremonyButtons &buttons)
{
    for (CeremonyKind kind : CeremonyKinds) {
        const CeremonyButtons::Box &state = buttons.box(kind);
        const Box &b = m_boxes[static_cast<int>(kind)];
        b.start->setVisible(state.startShown);
        b.start->setEnabled(state.startEnabled);
        b.stop->setVisible(state.stopShown);
        b.stop->setEnabled(state.stopEnabled);
        // For the side stop only the enabled state is followed; its visibility is never changed
        // here.
        b.sideStop->setEnabled(state.sideStopEnabled);
    }
}
