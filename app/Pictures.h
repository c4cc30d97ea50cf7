#pragma once

#include <QIcon>
#include <QString>

// The program's pictures: SVG drawings built into the GUI library.
namespace Pictures {

// Resource path of a picture by its base name, e.g. "play-green".
QString path(const QString &name);
QIcon icon(const QString &name);
// The program's icon: window, tray and caption strips.
QIcon programIcon();

} // namespace Pictures
