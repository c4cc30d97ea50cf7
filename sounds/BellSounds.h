#pragma once

#include <QString>

class ControlModel;
class StartupLoad;
class Store;

// The bell sound settings: per bell the volume, shown three ways (the scroll
// bar and the number box of the bell sound page, and the bell's slider on the
// bell-test panel) and stored at once in its column.
class BellSounds
{
public:
    BellSounds(ControlModel &controls, Store &store);

    // Fills the three volume boxes from the stored volumes; each change runs
    // the box's chain, so the scroll bars and the bell sliders follow.
    void registerStartupSteps(StartupLoad &load);

    // The chain of one band (0 student, 1 teacher, 2 exit).
    void scrollBarChange(int band);
    void volumeBoxChange(int band);

private:
    struct Band
    {
        QString scrollBar;
        QString volumeBox;
        QString volumeColumn;
        QString bellSlider;
    };
    static const Band &band(int index);

    ControlModel &m_controls;
    Store &m_store;
};
