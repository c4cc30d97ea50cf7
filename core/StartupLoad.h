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

    // What a step copies: stored settings, which a file read again brings
    // anew, or the window's state at start (the pages closed, the ceremony
    // buttons idle, the playlist read from its own file), set once.
    enum class Copies
    {
        StoredSettings,
        StartState,
    };
    // Steps run in the order they were added.
    void addStep(const QString &name, std::function<void()> step,
                 Copies copies = Copies::StoredSettings);
    QStringList stepNames() const;

    // Runs every step once; later calls do nothing.
    void run();
    // Runs every step again: after the store, missing at start, has opened.
    void runAgain();
    // Runs the steps that copy stored settings again, in their order: after
    // the store's file was replaced and read again.
    void rereadSettings();
    bool hasRun() const { return m_hasRun; }

private:
    void runSteps(bool settingsOnly);
    struct Step
    {
        QString name;
        std::function<void()> run;
        Copies copies;
    };
    IMessages &m_messages;
    std::vector<Step> m_steps;
    bool m_hasRun = false;
};
