#include "schedule/TitleEditor.h"

#include "core/StartupLoad.h"
#include "store/Store.h"

TitleEditor::TitleEditor(Store &store, QObject *parent) : QObject(parent), m_store(store) {}

void TitleEditor::registerStartupSteps(StartupLoad &load)
{
    load.addStep(8, QStringLiteral("title banner"), [this] {
        m_title = m_store.title();
        emit titleChanged(m_title);
    });
    load.addStep(8, QStringLiteral("title text"), [this] {
        m_editedText = m_store.title();
        emit editedTextChanged(m_editedText);
    });
}

void TitleEditor::setEditedText(const QString &text)
{
    m_editedText = text;
    m_store.setPendingTitle(text);
}

void TitleEditor::saveTitle()
{
    m_store.saveTitle(m_editedText);
    m_title = m_editedText;
    emit titleChanged(m_title);
    emit saved();
}
