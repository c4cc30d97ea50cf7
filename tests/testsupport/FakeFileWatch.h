#pragma once

#include "store/IFileWatch.h"

// A file watch that hears what the test says it hears: emit changed().
class FakeFileWatch : public IFileWatch
{
    Q_OBJECT
public:
    void watch(const QString &file) override { watched = file; }
    QString watched;
};
