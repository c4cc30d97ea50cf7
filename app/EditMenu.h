#pragma once

#include <QMenu>

class QAction;

// The edit menu of the editing pages: cut, copy, paste and select all on the
// focused text field. Its shortcuts (Ctrl+X, C, V, A) work anywhere in the
// window. Each entry is offered only when it can act on the focused field:
// a selection to cut (in a writable field) or copy, a writable field and
// text on the clipboard to paste, text to select.
class EditMenu : public QMenu
{
    Q_OBJECT
public:
    // window: the shortcuts are added to it.
    explicit EditMenu(QWidget *window);

    QAction *cutAction() const { return m_cut; }
    QAction *copyAction() const { return m_copy; }
    QAction *pasteAction() const { return m_paste; }
    QAction *selectAllAction() const { return m_selectAll; }

    // Enables each entry by what it can do on the focused text field now.
    void updateEntries();

private:
    enum class Edit
    {
        Cut,
        Copy,
        Paste,
        SelectAll
    };
    QAction *add(const char *name, const QString &caption, const QKeySequence &keys, Edit edit);
    void run(Edit edit);
    bool canRun(Edit edit) const;

    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_selectAll;
};
