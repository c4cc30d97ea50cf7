// Saves settings and day rows through the store without end, so that the
// crash test can kill it at any moment of a write.
//
//   store_writer_probe FOLDER [BASE]
//
// Prints "open" once the store is open; without BASE it then only waits to be
// killed. With BASE, write j (from 0) belongs to step k = j / 2 + 1 and stores
// the text of BASE + k: an even j in every settings column (cpders set first
// and left pending, as the weekend switch leaves it, so that the save carries
// it), an odd j in every slot of the day Schema::dayNames()[k % 7]. After a
// write returns it prints "settings N" or "day I N": a printed write has been
// committed.
#include "core/Errors.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>

#include <cstdio>
#include <thread>

namespace {

void report(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void writeForever(Store &store, qint64 base)
{
    QStringList saved = Schema::settingsColumns();
    saved.removeAll(QStringLiteral("cpders"));

    for (qint64 k = 1;; ++k) {
        const QString text = QString::number(base + k);

        store.settingsRow().setValue(QStringLiteral("cpders"), text);
        QList<QPair<QString, QString>> changes;
        for (const QString &column : saved)
            changes.append({column, text});
        store.saveSettings(changes);
        report("settings " + text.toUtf8());

        const int day = int(k % 7);
        store.selectDayRow(store.editedDayRow(), Schema::dayNames().at(day));
        for (const QString &slot : Schema::slotColumns())
            store.editedDayRow().setValue(slot, text);
        store.post(store.editedDayRow());
        report("day " + QByteArray::number(day) + ' ' + text.toUtf8());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: store_writer_probe FOLDER [BASE]\n", stderr);
        return 2;
    }
    try {
        Store store(args.at(1));
        store.openStore();
        report("open");
        if (args.size() == 3)
            writeForever(store, args.at(2).toLongLong());
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    } catch (const VelorinError &e) {
        std::fputs(e.text().toUtf8().constData(), stderr);
        std::fputc('\n', stderr);
        return 1;
    }
}
