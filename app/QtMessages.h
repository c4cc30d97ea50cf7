#pragma once

#include "core/IMessages.h"

#include <QSet>

class QWidget;

// The real message boxes, owned by the main window once it exists.
class QtMessages : public IMessages
{
public:
    void setParentWindow(QWidget *window) { m_parent = window; }
    void notice(const QString &text) override;
    void error(const QString &text) override;
    bool question(const QString &text) override;
    bool questionDefaultNo(const QString &text) override;
    void report(const QString &text) override;
    void reportNotice(const QString &text) override;

private:
    bool ask(const QString &text, int defaultButton);
    void openWithoutWaiting(int icon, const QString &text);

    QWidget *m_parent = nullptr;
    QSet<QString> m_reportsShown; // texts of the reports whose box is up
};
