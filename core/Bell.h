#pragma once

#include <QString>

#include <array>

// The bells the program rings. The assembly bell is the first student-entry
// slot of a day; it rings the student bell's file for the student bell's time.
enum class Bell
{
    Student,
    Teacher,
    Exit,
    Assembly
};

// The bells with a sound, a duration and a volume of their own.
inline constexpr std::array<Bell, 3> RingingBells{Bell::Student, Bell::Teacher, Bell::Exit};

// The bell whose file, duration and volume a bell uses.
constexpr Bell ownSettingsOf(Bell bell)
{
    return bell == Bell::Assembly ? Bell::Student : bell;
}

// The announcement that follows a bell, relative to the program's folder;
// empty for a bell that has none.
inline QString announcementOf(Bell bell)
{
    switch (bell) {
    case Bell::Student:
        return QStringLiteral("muzikler/anons1.mp3");
    case Bell::Teacher:
        return QStringLiteral("muzikler/anons2.mp3");
    case Bell::Exit:
    case Bell::Assembly:
        break;
    }
    return {};
}
