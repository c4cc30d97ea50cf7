// Holds the single-instance lock under the key given as argument, as velorin
// does, and reports on standard output what happens.
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    SingleInstance instance(app.arguments().value(1));
    if (!instance.start()) {
        out << "second" << Qt::endl;
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested,
                     [&out] { out << "activated" << Qt::endl; });
    out << "first" << Qt::endl;
    return app.exec();
}
