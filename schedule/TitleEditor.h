#pragma once

#include "core/ControlModel.h"

#include <QObject>

class StartupLoad;
class Store;

// The title editor laid over the banner: its text field edits the stored
// title (the first row of baslik); saving stores it and puts it on the
// banner. The banner is copied from the title row only at start and after a
// save, so an edit that was closed without saving waits in the title row,
// shows again when the editor is reopened, and is stored by the next save.
class TitleEditor : public QObject
{
    Q_OBJECT
public:
    // titleBannerLabel and titlePage: the banner and the editor's region,
    // owned by the page navigation.
    TitleEditor(ControlModel &controls, Store &store, const Control &titleBannerLabel,
                const Control &titlePage, QObject *parent = nullptr);

    // Start-up load: the text field from the stored title.
    void registerStartupSteps(StartupLoad &load);

    // Writes the text field's text as the title (adding the row when the
    // table has none), shows it on the banner and hides the editor.
    void saveTitle();

    const Control &titleTextEdit() const { return m_titleTextEdit; }
    const Control &titleSaveButton() const { return m_titleSaveButton; }

private:
    ControlModel &m_controls;
    Store &m_store;
    Control m_titleBannerLabel;
    Control m_titlePage;
    Control m_titleTextEdit;
    Control m_titleSaveButton;
    bool m_programSets = false;
};
