#pragma once

#include "core/IMessages.h"

#include <functional>

// The general error handler: runs one handler and, when an error escapes it,
// shows the error's text (caption "Velorin", error icon, OK) and carries on
// with the state the handler's earlier steps left.
// Returns false when the handler failed.
bool runGuarded(IMessages &messages, const std::function<void()> &handler);

// The same for a timed path: the error is reported without waiting, so the
// clock and the bells go on while its box is up.
bool runReported(IMessages &messages, const std::function<void()> &handler);
