#include "core/Errors.h"

int toWholeNumber(const QString &text)
{
    bool ok = false;
    // toInt() stops reading at a NUL and would take "12<NUL>anything" as 12.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || text.contains(QChar(0)))
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
