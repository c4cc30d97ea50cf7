#pragma once

#include <QString>

// Flags are stored as the text "True" or "False". Exactly "True" means on;
// anything else, the empty text included, is off.
inline bool isOn(const QString &flag)
{
    return flag == QLatin1String("True");
}

// The text a toggle writes: "False" when the flag is on, "True" otherwise.
inline QString toggled(const QString &flag)
{
    return isOn(flag) ? QStringLiteral("False") : QStringLiteral("True");
}
