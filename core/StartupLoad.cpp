/*
 * Steps are kept in insertion order and all pass through runSteps(). run() allows one first pass
 * through m_hasRun; runAgain() ignores that flag, and rereadSettings() runs only the
 * StoredSettings steps. Each step's error is caught and reported, so the later steps still run.
 */
#include "core/StartupLoad.h"

#include "core/Errors.h"
#include "core/IMessages.h"

#include <QSet>

void StartupLoad::addStep(const QString &name, std::function<void()> step, Copies copies)
{
    m_steps.push_back(Step{name, std::move(step), copies});
}

QStringList StartupLoad::stepNames() const
{
    QStringList names;
    for (const Step &step : m_steps)
        names << step.name;
    return names;
}

void StartupLoad::run()
{
    if (m_hasRun)
        return;
    m_hasRun = true;
    runSteps(false);
}

void StartupLoad::runAgain()
{
    m_hasRun = true;
    runSteps(false);
}

void StartupLoad::rereadSettings()
{
    runSteps(true);
}

void StartupLoad::runSteps(bool settingsOnly)
{
    // When the store cannot be opened every step that reads it fails with the
    // same text; the user is told once.
    QSet<QString> reported;
    // The set lives for one pass: the same text is reported again in a later runAgain() or reread.
    const auto report = [&](const QString &text) {
        if (!reported.contains(text)) {
            reported.insert(text);
            m_messages.report(text);
        }
    };
    for (const Step &step : m_steps) {
        // On a reread the StartState steps are skipped, so the window's start state is not reset.
        if (settingsOnly && step.copies != Copies::StoredSettings)
            continue;
        try {
            step.run();
        } catch (const VelorinError &e) {
            report(e.text());
        } catch (const std::exception &e) {
            report(QString::fromLocal8Bit(e.what()));
        }
    }
}
