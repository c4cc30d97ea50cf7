/*
 * Builds four actions, each bound to one Edit value, and also adds them to the window so their
 * shortcuts fire without the menu open. Field::focused finds the focused line, plain-text or
 * rich-text editor. canRun decides from that field and from the clipboard whether an edit applies.
 * canRun serves both updateEntries, run before the menu shows, and run, which checks again at the
 * moment an entry or its shortcut fires.
 */
#include "app/EditMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The text field that has the focus, whatever kind it is.
struct Field
{
    QLineEdit *line = nullptr;
    QPlainTextEdit *plain = nullptr;
    QTextEdit *rich = nullptr;

    static Field focused()
    {
        Field f;
        QWidget *w = QApplication::focusWidget();
        // An editable combo box hands its text to its line edit. For a non-editable one lineEdit()
        // is null, so no field is found.
        if (auto *combo = qobject_cast<QComboBox *>(w))
            w = combo->lineEdit();
        // The three editor classes are separate, so at most one of these casts succeeds; with no
        // focused widget all three stay null.
        f.line = qobject_cast<QLineEdit *>(w);
        f.plain = qobject_cast<QPlainTextEdit *>(w);
        f.rich = qobject_cast<QTextEdit *>(w);
        return f;
    }
    bool exists() const { return line || plain || rich; }
    bool writable() const
    {
        return (line && !line->isReadOnly()) || (plain && !plain->isReadOnly()) ||
               (rich && !rich->isReadOnly());
    }
    bool hasSelection() const
    {
        return (line && line->hasSelectedText()) || (plain && plain->textCursor().hasSelection()) ||
               (rich && rich->textCursor().hasSelection());
    }
    bool hasText() const
    {
        return (line && !line->text().isEmpty()) || (plain && !plain->document()->isEmpty()) ||
               (rich && !rich->document()->isEmpty());
    }
};

bool clipboardHasText()
{
    // mimeData() may return null, hence the check before reading it.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

} // namespace

EditMenu::EditMenu(QWidget *window) : QMenu(window)
{
    setObjectName(QStringLiteral("editPopupMenu"));
    m_cut = add("cutAction", QStringLiteral("Ke&s"), QKeySequence(Qt::CTRL | Qt::Key_X), Edit::Cut);
    m_copy = add("copyAction", QStringLiteral("&Kopyala"), QKeySequence(Qt::CTRL | Qt::Key_C),
                 Edit::Copy);
    m_paste = add("pasteAction", QStringLiteral("&Yapıştır"), QKeySequence(Qt::CTRL | Qt::Key_V),
                  Edit::Paste);
    m_selectAll = add("selectAllAction", QStringLiteral("Hepsini &Seç"),
                      QKeySequence(Qt::CTRL | Qt::Key_A), Edit::SelectAll);
    // Done after all four entries are added, since actions() lists only what the menu holds at
    // this point.
    window->addActions(actions());
    connect(this, &QMenu::aboutToShow, this, &EditMenu::updateEntries);
    // Between menus every entry stays on, so that its shortcut is live; the
    // entry itself checks again before it acts.
    connect(this, &QMenu::aboutToHide, this, [this] {
        for (QAction *action : actions())
            action->setEnabled(true);
    });
}

QAction *EditMenu::add(const char *name, const QString &caption, const QKeySequence &keys,
                       Edit edit)
{
    QAction *action = addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    // WindowShortcut lets the keys act from any widget of the window, not only from within the
    // menu.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, edit] { run(edit); });
    return action;
}

bool EditMenu::canRun(Edit edit) const
{
    const Field f = Field::focused();
    switch (edit) {
    case Edit::Cut:
        return f.writable() && f.hasSelection();
    case Edit::Copy:
        return f.hasSelection();
    case Edit::Paste:
        return f.writable() && clipboardHasText();
    case Edit::SelectAll:
        return f.hasText();
    }
    // Reached only for a value outside the enum.
    return false;
}

void EditMenu::updateEntries()
{
    m_cut->setEnabled(canRun(Edit::Cut));
    m_copy->setEnabled(canRun(Edit::Copy));
    m_paste->setEnabled(canRun(Edit::Paste));
    m_selectAll->setEnabled(canRun(Edit::SelectAll));
}

void EditMenu::run(Edit edit)
{
    // The focus may have moved since the menu was shown, and a shortcut fires without
    // updateEntries, so the check is repeated here.
    if (!canRun(edit))
        return;
    const Field f = Field::focused();
    switch (edit) {
    case Edit::Cut:
        // canRun returns true only if one of the three fields is set, so the chain reaches rich
        // only when neither line nor plain is set.
        f.line ? f.line->cut() : f.plain ? f.plain->cut() : f.rich->cut();
        break;
    case Edit::Copy:
        f.line ? f.line->copy() : f.plain ? f.plain->copy() : f.rich->copy();
        break;
    case Edit::Paste:
        f.line ? f.line->paste() : f.plain ? f.plain->paste() : f.rich->paste();
        break;
    case Edit::SelectAll:
        f.line ? f.line->selectAll() : f.plain ? f.plain->selectAll() : f.rich->selectAll();
        break;
    }
}
