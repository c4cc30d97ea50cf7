#pragma once

#include <QObject>

#include <array>

class Ceremonies;
class ImageButton;
class QWidget;
struct CeremonyButtons;

// The nine picture buttons of the left column's ceremony boxes, drawn on the
// window: per box a green start button, a red stop button at the same place
// and a green pause-like stop button beside it. They show what the
// ceremonies publish and start or stop them.
class CeremonyBoxButtons : public QObject
{
    Q_OBJECT
public:
    CeremonyBoxButtons(Ceremonies &ceremonies, QWidget *window);

private:
    void show(const CeremonyButtons &buttons);

    struct Box
    {
        ImageButton *start = nullptr;
        ImageButton *stop = nullptr;
        ImageButton *sideStop = nullptr;
    };
    std::array<Box, 3> m_boxes; // by CeremonyKind
};
