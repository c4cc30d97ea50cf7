/*
 * Runs a modal Qt file dialog for each IFileDialogs call, over the window given to
 * setParentWindow. Cancelling gives an empty result.
 */
#include "app/QtFileDialogs.h"

#include <QFileDialog>

namespace {

QStringList run(QWidget *parent, const QStringList &filters, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(mode);
    dialog.setNameFilters(filters);
    // The first filter is selected when the dialog opens.
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    // Any outcome other than accepting, such as closing the dialog, returns an empty list, which
    // openFile turns into a null QString.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

QString QtFileDialogs::openFile(const QStringList &filters)
{
    // The file need not exist: the choice is stored as made.
    const QStringList files = run(m_parent, filters, QFileDialog::AnyFile);
    return files.isEmpty() ? QString() : files.first();
}

QStringList QtFileDialogs::openFiles(const QStringList &filters)
{
    return run(m_parent, filters, QFileDialog::ExistingFiles);
}
