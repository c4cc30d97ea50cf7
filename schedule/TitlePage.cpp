/*
 * Builds the title editor's contents: a multi-line field and a save button side by side, both
 * wired to a TitleEditor. Each change to the field's text goes to the editor, the button saves
 * through it, and both run inside runGuarded with the messages sink. Text the editor sets is
 * written back into the field with the field's signals blocked. A finished save emits
 * closeRequested.
 */
#include "schedule/TitlePage.h"

#include "core/Guard.h"
#include "schedule/TitleEditor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Plain Enter moves on to the next field; Ctrl+Enter is how a user types a
// line break into the title.
class TitleTextEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Return and the keypad's Enter both count; a newline is inserted and the event kept only
    // while Ctrl is held, and every other key goes to the base class.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & Qt::ControlModifier)) {
            insertPlainText(QStringLiteral("\n"));
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

} // namespace

TitlePage::TitlePage(TitleEditor &editor, IMessages &messages, const QIcon &saveIcon, QWidget *page)
    : QWidget(page)
{
    setGeometry(0, 0, 428, 84);

    auto *text = new TitleTextEdit(this);
    text->setObjectName(QStringLiteral("titleTextEdit"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(19);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { color: #102a4c; background: white; border: 1px solid #8aa3c6;"
        " border-radius: 3px; }"));
    text->setPlainText(editor.editedText());

    auto *save = new QPushButton(this);
    save->setObjectName(QStringLiteral("titleSaveButton"));
    save->setFixedSize(56, 72);
    save->setIcon(saveIcon);
    save->setIconSize(QSize(40, 40));
    save->setToolTip(QStringLiteral("Kaydet"));
    save->setCursor(Qt::PointingHandCursor);
    save->setAutoDefault(false);

    // Right of the strip's close button, the field and the button side by side.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(46, 7, 6, 5);
    row->setSpacing(6);
    row->addWidget(text);
    row->addWidget(save);

    setTabOrder(text, save);

    connect(text, &QPlainTextEdit::textChanged, this, [&editor, &messages, text] {
        runGuarded(messages, [&] { editor.setEditedText(text->toPlainText()); });
    });
    connect(save, &QPushButton::clicked, this,
            [&editor, &messages] { runGuarded(messages, [&] { editor.saveTitle(); }); });
    connect(&editor, &TitleEditor::editedTextChanged, text, [text](const QString &edited) {
        // The blocker stops the program's own text from coming back through textChanged as a new
        // edit, and the equality check leaves the field and its cursor alone when the text already
        // matches.
        const QSignalBlocker block(text);
        if (text->toPlainText() != edited)
            text->setPlainText(edited);
    });
    connect(&editor, &TitleEditor::saved, this, &TitlePage::closeRequested);
}
