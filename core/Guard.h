#pragma once

#include "core/IMessages.h"

#include <functional>

// The general error handler: runs one handler and, when an error escapes it,
// shows the error's text (caption "Velorin", error icon, OK) and carries on
// with the state the handler's earlier steps left.
// Returns false when the handler failed.
bool runGuarded(IMessages &messages, const std::function<void()> &handler);
