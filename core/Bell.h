#pragma once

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
