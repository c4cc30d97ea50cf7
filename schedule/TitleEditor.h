#pragma once

#include <QObject>
#include <QString>

class Store;

// The school's title on the banner, and the editor laid over it that edits
// the stored title (the first row of baslik). The banner takes the stored
// title only at start and after a save, so an edit that was closed without
// saving waits in the title row, shows again when the editor is reopened,
// and is stored by the next save.
class TitleEditor : public QObject
{
    Q_OBJECT
public:
    explicit TitleEditor(Store &store, QObject *parent = nullptr);

    // Start-up load: the banner and the editor's text from the stored title.
    void loadTitle();
    void loadEditedText();

    // What the banner shows.
    QString title() const { return m_title; }
    // What the editor's text field holds.
    QString editedText() const { return m_editedText; }

    // The user typed: the text waits in the title row until saved.
    void setEditedText(const QString &text);
    // Writes the edited text as the title (adding the row when the table has
    // none) and puts it on the banner; throws StoreError when it cannot be
    // written, and the banner stays as it was.
    void saveTitle();

signals:
    void titleChanged(const QString &title);
    // The program set the editor's text.
    void editedTextChanged(const QString &text);
    // The title was written; the editor has done its job.
    void saved();

private:
    Store &m_store;
    QString m_title = QStringLiteral("Velorin"); // until the stored title is loaded
    QString m_editedText;
};
