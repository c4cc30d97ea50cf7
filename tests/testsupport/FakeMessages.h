#pragma once

#include "core/IMessages.h"

#include <QStringList>

// Records every box instead of showing it. Questions are answered from a
// queue the test fills; an unexpected question fails loudly.
class FakeMessages : public IMessages
{
public:
    void notice(const QString &text) override { notices << text; }
    void error(const QString &text) override { errors << text; }
    bool question(const QString &text) override
    {
        questions << text;
        if (answers.isEmpty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        return answers.takeFirst();
    }

    QStringList notices;
    QStringList errors;
    QStringList questions;
    QList<bool> answers;
};
