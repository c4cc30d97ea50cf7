#pragma once

#include <QString>

// Sound files shipped with the program are stored relative to its folder
// ("muzikler/zil-cikis.mp3"), so the folder works wherever it is copied;
// files a user chose are stored by full path. Gives the path to open: a
// relative one joined to programFolder, any other unchanged (empty stays
// empty).
QString resolveProgramFile(const QString &programFolder, const QString &stored);
