#pragma once

#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Checks that the named widgets of a page lie inside room (in the page's
// coordinates) and that no two of them lie on each other. Fails the running
// test at the first that does not; the caller returns when it did.
inline void checkLaidOutApart(QWidget *page, const QStringList &names, const QRect &room)
{
    QList<QRect> taken;
    for (const QString &name : names) {
        QWidget *w = page->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable("no widget " + name));
        const QRect at(w->mapTo(page, QPoint()), w->size());
        QVERIFY2(room.contains(at), qPrintable(name));
        for (const QRect &other : taken)
            QVERIFY2(!at.intersects(other), qPrintable(name));
        taken << at;
    }
}
