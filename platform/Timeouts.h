// The bound on the time-outs the database layer applies to connections and statements.
#pragma once

namespace platform {

// The longest time-out the database layer applies, in seconds (one day); a longer one is taken as
// this. PostgreSQL keeps its statement time-out in milliseconds in 32 bits (under 25 days), and no
// statement of this program is meant to run for a day.
constexpr int MaxTimeoutSeconds = 86400;

// A time-out as the layer applies it: 0 (no limit) for 0 or less, else at most MaxTimeoutSeconds.
// Connection::open and openDirect, CopyConnection::open and SqliteFile::open take theirs through it.
constexpr int boundedTimeout(int seconds) { return seconds <= 0 ? 0 : seconds > MaxTimeoutSeconds ? MaxTimeoutSeconds : seconds; }

}  // namespace platform
