#pragma once

#include <QString>

// The text of "Hakkında": name, version, what the program is.
QString aboutText();

// The program's version, "1.0".
QString programVersion();
