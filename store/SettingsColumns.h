#pragma once

#include "store/Settings.h"

#include <QList>
#include <QPair>

#include <functional>

// The columns of calmasuresi behind each field of Settings; for the store only.
// Every field with the text it is stored as ("True"/"False" for a flag).
QList<QPair<QString, QString>> settingsColumns(const Settings &settings);
// Settings read through column(name).
Settings settingsFrom(const std::function<QString(const QString &)> &column);
