/*
 * File dialogs that open over the window given to setParentWindow, or with no parent until then.
 */
#pragma once

#include "core/IFileDialogs.h"

class QWidget;

class QtFileDialogs : public IFileDialogs
{
public:
    void setParentWindow(QWidget *window) { m_parent = window; }
    QString openFile(const QStringList &filters) override;
    QStringList openFiles(const QStringList &filters) override;

private:
    QWidget *m_parent = nullptr;
};
