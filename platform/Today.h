// The computer's date as the engine stamps its rows with it, read cheaply enough for every line
// of a posting.
#pragma once

#include <QDate>

namespace platform {

// Today's local date. Reading the local date makes the C library look at the time zone's file
// again (a file system call); a posting stamps every line with the date, so the date is read
// again only when the minute changes (a local day begins on a whole minute in every time zone).
QDate today();

}  // namespace platform
