#pragma once

#include "core/Bell.h"

#include <QString>

#include <array>

// The one row of settings (table calmasuresi) as a typed value. The store
// reads it whole and writes back the fields that differ; the columns are
// spelt in store/ only, so a misspelt setting does not compile.
//
// Numbers stay in the text they were stored as: a reader converts them with
// toWholeNumber() where it uses them, so a damaged number is reported where
// it matters and does not spoil every other setting.
struct Settings
{
    static constexpr int BreakCount = 11;

    struct BellSound
    {
        QString file;    // absolute path, or a name in the program's folder
        QString seconds; // how long the bell rings
        QString volume;  // 0..100

        bool operator==(const BellSound &) const = default;
    };

    std::array<BellSound, 3> bells; // by Bell::Student, Teacher, Exit
    QString anthemFile;
    QString breakVolume;     // 0..100
    QString rememberedEntry; // playlist index the break music resumes from
    QString mainVolume;      // the main page's volume, 0..100
    bool musicInBreaks = false;
    std::array<bool, BreakCount> musicAfterBreak{}; // after exit bell k = 1..11 at [k-1]
    bool autostart = false;
    bool startHidden = false;
    bool weekendLessons = false;

    BellSound &bell(Bell b) { return bells[static_cast<int>(ownSettingsOf(b))]; }
    const BellSound &bell(Bell b) const { return bells[static_cast<int>(ownSettingsOf(b))]; }
    bool &musicAfter(int k) { return musicAfterBreak[k - 1]; }
    bool musicAfter(int k) const { return musicAfterBreak[k - 1]; }

    bool operator==(const Settings &) const = default;
};
