/*
 * Shows the program's message boxes, all with the same title and over the window set by
 * setParentWindow. notice, error and the questions wait in a loop of their own until answered.
 * report and reportNotice open a box and return at once, and they drop a text while a box showing
 * that text is still up.
 */
#include "app/QtMessages.h"

#include <QMessageBox>

namespace {
const QString Title = QStringLiteral("Velorin");
}

void QtMessages::notice(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, Title, text, QMessageBox::Ok, m_parent);
    box.exec();
}

void QtMessages::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, Title, text, QMessageBox::Ok, m_parent);
    box.exec();
}

void QtMessages::report(const QString &text)
{
    openWithoutWaiting(QMessageBox::Critical, text);
}

void QtMessages::reportNotice(const QString &text)
{
    openWithoutWaiting(QMessageBox::NoIcon, text);
}

void QtMessages::openWithoutWaiting(int icon, const QString &text)
{
    // Keyed by text alone, so a report and a notice with equal text share one entry.
    if (m_reportsShown.contains(text))
        return;
    m_reportsShown.insert(text);
    // Window-modal and opened without a loop of its own: the caller goes on,
    // and so do the clock and the bells while the box waits for OK.
    auto *box = new QMessageBox(QMessageBox::Icon(icon), Title, text, QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(m_parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The text is released however the box closes, so the same report can appear again later.
    QObject::connect(box, &QMessageBox::finished, box,
                     [this, text] { m_reportsShown.remove(text); });
    box->open();
}

bool QtMessages::question(const QString &text)
{
    return ask(text, QMessageBox::Yes);
}

bool QtMessages::questionDefaultNo(const QString &text)
{
    return ask(text, QMessageBox::No);
}

bool QtMessages::ask(const QString &text, int defaultButton)
{
    QMessageBox box(QMessageBox::Question, Title, text, QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    // Any answer other than Yes, however the box is closed, returns false.
    return box.exec() == QMessageBox::Yes;
}
