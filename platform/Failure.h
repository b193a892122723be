// The project's exception type: a failure with a number and a description, as the
// foundation routines raise them to callers whose handlers catch them.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Failure numbers: fixed values that the error window and the error log show beside the
// description, and that callers and tests compare to tell one kind of failure from another.
enum FailureNumber : long {
    ErrOverflow = 6,
    ErrSubscriptOutOfRange = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrObjectNotSet = 91,  // an object (a connection) used before the caller set it
    ErrDatabase = 3146,  // a statement or connection failed (ODBC call failed)
};

class Failure : public std::runtime_error {
public:
    Failure(long number, const QString& description, const QString& sqlState = QString())
        : std::runtime_error(description.toStdString()), Number(number), Description(description), SqlState(sqlState) {}
    long Number;
    QString Description;
    // The server's five-character code of a statement it refused, where the connection gives it
    // (the direct connection does); empty otherwise.
    QString SqlState;
};

// A value the server refused as past the range of its column or type (SQLSTATE 22003: an amount
// beyond NUMERIC(19,4), a whole number beyond its integer type).
inline bool valorForaDoAlcance(const Failure& f) { return f.SqlState == QLatin1String("22003"); }

[[noreturn]] inline void raiseOverflow() { throw Failure(ErrOverflow, QStringLiteral("Overflow")); }
[[noreturn]] inline void raiseDivisionByZero() { throw Failure(ErrDivisionByZero, QStringLiteral("Division by zero")); }
[[noreturn]] inline void raiseTypeMismatch() { throw Failure(ErrTypeMismatch, QStringLiteral("Type mismatch")); }
[[noreturn]] inline void raiseSubscript() { throw Failure(ErrSubscriptOutOfRange, QStringLiteral("Subscript out of range")); }

// A whole number that must fit a 16-bit (Integer) or 32-bit (Long) field.
inline short toInteger16(long long v) {
    if (v < -32768 || v > 32767) raiseOverflow();
    return static_cast<short>(v);
}
inline int toLong32(long long v) {
    if (v < -2147483648LL || v > 2147483647LL) raiseOverflow();
    return static_cast<int>(v);
}

}  // namespace platform
