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

bool QtMessages::question(const QString &text)
{
    QMessageBox box(QMessageBox::Question, Title, text, QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    return box.exec() == QMessageBox::Yes;
}
