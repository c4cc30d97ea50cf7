#pragma once

#include <QString>
#include <QStringList>

// File-open dialogs behind an interface so tests answer them without a window.
class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;
    // filters: entries like "Ses Dosyaları (*.wav *.mp3)"; the first is preselected.
    // Returns the chosen full path, or an empty string when cancelled.
    virtual QString openFile(const QStringList &filters) = 0;
    // Several files at once, in the order the dialog returns them; empty when cancelled.
    virtual QStringList openFiles(const QStringList &filters) = 0;
};
