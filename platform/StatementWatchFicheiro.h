// The bound on calls to a file database: SQLite has no time-out of its own for a statement (a
// query that never ends, such as an endless recursive view, runs for good), so a call on a file
// connection that outlives its bound is interrupted through a spare statement of that connection,
// which the watch cancels (the SQLite driver's cancel interrupts whatever the connection runs).
#pragma once

#include "platform/StatementWatch.h"

namespace platform {

// Registers the spare statement through which the calls bounded by socket are interrupted
// (nullptr forgets it, before the statement is freed).
void setInterruptStatement(const WatchedSocket* socket, void* statement);
// The spare statement registered for socket; nullptr when none.
void* interruptStatement(const WatchedSocket* socket);

}  // namespace platform
