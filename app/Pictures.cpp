#include "app/Pictures.h"

static void initPictureResources()
{
    // The pictures live in a static library; their resources must be
    // registered by hand before the first use.
    Q_INIT_RESOURCE(pictures);
}

namespace Pictures {

QString path(const QString &name)
{
    static const bool registered = (initPictureResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/pictures/%1.svg").arg(name);
}

QIcon icon(const QString &name)
{
    return QIcon(path(name));
}

QIcon programIcon()
{
    return icon(QStringLiteral("velorin"));
}

} // namespace Pictures
