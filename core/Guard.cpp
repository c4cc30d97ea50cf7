#include "core/Guard.h"

#include "core/Errors.h"

bool runGuarded(IMessages &messages, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const VelorinError &e) {
        messages.error(e.text());
    } catch (const std::exception &e) {
        messages.error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
