#include "schedule/TitleEditor.h"

#include "core/StartupLoad.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QScopedValueRollback>

namespace {
const QString TitleColumn = QStringLiteral("baslik");
}

TitleEditor::TitleEditor(ControlModel &controls, Store &store, const Control &titleBannerLabel,
                         const Control &titlePage, QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_titleBannerLabel(titleBannerLabel),
      m_titlePage(titlePage)
{
    m_titleTextEdit = controls.declare(QStringLiteral("titleTextEdit"));
    ControlState save;
    save.text = QString(); // a picture without caption
    m_titleSaveButton = controls.declare(QStringLiteral("titleSaveButton"), save);

    // Typing leaves the new title pending in the title row.
    controls.onTextChanged(m_titleTextEdit, [this] {
        if (m_programSets || !m_store.titleRow().isOpen())
            return;
        m_store.titleRow().setValue(TitleColumn, m_controls.text(m_titleTextEdit));
    });
    controls.onClick(m_titleSaveButton, [this] { saveTitle(); });
}

void TitleEditor::registerStartupSteps(StartupLoad &load)
{
    load.addStep(8, QStringLiteral("title text"), [this] {
        const QScopedValueRollback<bool> programSets(m_programSets, true);
        m_controls.setText(m_titleTextEdit, m_store.title());
    });
}

void TitleEditor::saveTitle()
{
    const QString text = m_controls.text(m_titleTextEdit);
    Dataset &title = m_store.titleRow();
    title.edit();
    title.setValue(TitleColumn, text);
    m_store.post(title, true);
    m_controls.setText(m_titleBannerLabel, text);
    m_controls.setVisible(m_titlePage, false);
}
