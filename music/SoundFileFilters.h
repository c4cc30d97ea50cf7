#pragma once

#include <QString>
#include <QStringList>

// The filters of the program's sound-file dialogs: the sound files first
// (preselected), under the given title, then every file.
inline QStringList soundFileFilters(const QString &soundFilesTitle)
{
    return {soundFilesTitle +
                QStringLiteral(
                    " (*.wav *.snd *.au *.aif *.aifc *.aiff *.wma *.mp2 *.mp3 *.adts *.adt *.aac)"),
            QStringLiteral("Tüm Dosyalar (*)")};
}
