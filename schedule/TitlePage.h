#pragma once

#include <QIcon>
#include <QWidget>

class IMessages;
class TitleEditor;

// The title editor's contents right of its strip: the multi-line text field
// and the picture button that saves, both handed to the title editor; a
// failure is shown in an error box. Ctrl+Enter types a line break (plain
// Enter moves on to the next field).
class TitlePage : public QWidget
{
    Q_OBJECT
public:
    // saveIcon: the save button's picture.
    TitlePage(TitleEditor &editor, IMessages &messages, const QIcon &saveIcon, QWidget *page);

signals:
    // The title was saved: the editor closes.
    void closeRequested();
};
