#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class IMessages;

// The start-up load: copies the stored settings into the state of the other
// parts of the program, once per run. The program lists its steps in their
// order, in one place. Each step stands on its own: a step that fails is
// reported once and the later steps still run. Nothing is played.
class StartupLoad
{
public:
    explicit StartupLoad(IMessages &messages) : m_messages(messages) {}

    // Steps run in the order they were added.
    void addStep(const QString &name, std::function<void()> step);
    QStringList stepNames() const;

    // Runs every step once; later calls do nothing.
    void run();
    // Runs every step again: after the store, missing at start, has opened.
    void runAgain();
    bool hasRun() const { return m_hasRun; }

private:
    void runSteps();
    struct Step
    {
        QString name;
        std::function<void()> run;
    };
    IMessages &m_messages;
    std::vector<Step> m_steps;
    bool m_hasRun = false;
};
