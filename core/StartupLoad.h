#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class IMessages;

// The start-up load: copies the stored settings into the state of the other
// parts of the program, once per run. Each part registers its steps under the
// position it takes in the load. Each step stands on its own: a step that
// fails is reported once and the later steps still run. Nothing is played.
class StartupLoad
{
public:
    explicit StartupLoad(IMessages &messages) : m_messages(messages) {}

    // position: where the step runs in the load (1 = first); several steps
    // may share a position and then run in the order they were added.
    void addStep(double position, const QString &name, std::function<void()> step);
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
    std::multimap<double, Step> m_steps;
    bool m_hasRun = false;
};
