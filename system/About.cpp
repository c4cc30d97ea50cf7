/*
 * Builds the about text and the version string from VELORIN_VERSION, which the build must define
 * or compilation stops.
 */
#include "system/About.h"

#ifndef VELORIN_VERSION
#error "VELORIN_VERSION must hold the project's version"
#endif

QString aboutText()
{
    return QStringLiteral("Velorin\nSürüm " VELORIN_VERSION "\n\n"
                          "Okul zili programı: haftalık ders programına göre zilleri, anonsları "
                          "ve teneffüs müziğini kendiliğinden çalar.");
}

QString programVersion()
{
    return QStringLiteral(VELORIN_VERSION);
}
