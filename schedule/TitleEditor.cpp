/*
 * Keeps the banner's title and the editor's text apart: typing only hands the text to the store as
 * the pending title, and saveTitle writes it before moving it onto the banner.
 */
#include "schedule/TitleEditor.h"

#include "store/Store.h"

TitleEditor::TitleEditor(Store &store, QObject *parent) : QObject(parent), m_store(store) {}

void TitleEditor::loadTitle()
{
    m_title = m_store.title();
    emit titleChanged(m_title);
}

void TitleEditor::loadEditedText()
{
    m_editedText = m_store.title();
    emit editedTextChanged(m_editedText);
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
