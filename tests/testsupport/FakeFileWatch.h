#pragma once

#include "core/IFileWatch.h"

// A file watch the test drives: it keeps the files it was given, and says
// changed() when the test says a file changed.
class FakeFileWatch : public IFileWatch
{
    Q_OBJECT
public:
    void watch(const QStringList &paths) override { watched = paths; }
    void change() { emit changed(); }

    QStringList watched;
};
