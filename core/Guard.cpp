/*
 * Both entry points share run(), which calls the handler and catches what it throws; only the
 * showing differs. error() may wait for OK, while report() returns at once.
 */
#include "core/Guard.h"

#include "core/Errors.h"

namespace {

bool run(const std::function<void()> &handler, const std::function<void(const QString &)> &show)
{
    try {
        handler();
        return true;
    } catch (const VelorinError &e) {
        show(e.text());
    } catch (const std::exception &e) {
        show(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace

bool runGuarded(IMessages &messages, const std::function<void()> &handler)
{
    return run(handler, [&](const QString &text) { messages.error(text); });
}

bool runReported(IMessages &messages, const std::function<void()> &handler)
{
    return run(handler, [&](const QString &text) { messages.report(text); });
}
