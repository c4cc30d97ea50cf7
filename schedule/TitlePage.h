#pragma once

#include <QIcon>
#include <QWidget>

class TitleEditor;

// The title editor's contents right of its strip: the multi-line text field
// and the picture button that saves. Only layout; the binder drives them.
// Ctrl+Enter types a line break (plain Enter moves on to the next field).
class TitlePage : public QWidget
{
    Q_OBJECT
public:
    // saveIcon: the save button's picture.
    TitlePage(const TitleEditor &editor, const QIcon &saveIcon, QWidget *page);
};
