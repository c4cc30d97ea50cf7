#pragma once

#include "core/IFileDialogs.h"

#include <QList>

// Answers file dialogs from what the test put in; records that one was shown.
class FakeFileDialogs : public IFileDialogs
{
public:
    QString openFile(const QStringList &filters) override
    {
        shownFilters << filters;
        return nextFiles.isEmpty() ? QString() : nextFiles.takeFirst().value(0);
    }
    QStringList openFiles(const QStringList &filters) override
    {
        shownFilters << filters;
        return nextFiles.isEmpty() ? QStringList() : nextFiles.takeFirst();
    }

    QList<QStringList> nextFiles; // one entry per dialog; empty list = cancelled
    QList<QStringList> shownFilters;
};
