#pragma once

#include "core/IMessages.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Records every box instead of showing it. Questions are answered from a
// queue the test fills, and their default buttons recorded; an unexpected
// question fails loudly.
//
// Like the real boxes, notice, error and question wait for the user. A test
// can make that wait visible: whileWaiting runs inside each of them, as the
// event loop of a real box runs timers while it waits for OK (a test sets it
// to move the fake clock on). A report never waits; its text also lands in
// errors, since it is the same box. A reported notice never waits either; it
// lands in reports, not in errors: its box has no icon. With keepReportsOpen, a report's box
// stays up until closeReports(), and the same text is not shown twice
// meanwhile, as on screen.
class FakeMessages : public IMessages
{
public:
    void notice(const QString &text) override
    {
        notices << text;
        wait();
    }
    void error(const QString &text) override
    {
        errors << text;
        wait();
    }
    bool question(const QString &text) override { return ask(text, QStringLiteral("Evet")); }
    bool questionDefaultNo(const QString &text) override
    {
        return ask(text, QStringLiteral("Hayır"));
    }
    void report(const QString &text) override
    {
        if (m_openReports.contains(text))
            return;
        if (keepReportsOpen)
            m_openReports.insert(text);
        reports << text;
        errors << text;
    }
    void reportNotice(const QString &text) override
    {
        if (m_openReports.contains(text))
            return;
        if (keepReportsOpen)
            m_openReports.insert(text);
        reports << text;
    }
    void closeReports() { m_openReports.clear(); }

    QStringList notices;
    QStringList errors;
    QStringList questions;
    // The default button of each question, as the box names it: "Evet" or
    // "Hayır".
    QStringList defaultButtons;
    QStringList reports;
    QList<bool> answers;
    std::function<void()> whileWaiting;
    bool keepReportsOpen = false;

private:
    bool ask(const QString &text, const QString &defaultButton)
    {
        questions << text;
        defaultButtons << defaultButton;
        if (answers.isEmpty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        wait();
        return answers.takeFirst();
    }
    void wait()
    {
        if (whileWaiting) {
            const auto run = std::move(whileWaiting); // one wait at a time
            whileWaiting = nullptr;
            run();
            whileWaiting = run;
        }
    }
    QSet<QString> m_openReports;
};
