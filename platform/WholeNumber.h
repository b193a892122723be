// Qt's kinds of a whole number, in one list for every place the data layer writes a value by its kind.
#pragma once

#include <QMetaType>

namespace platform {

// A whole number a 64-bit signed integer holds whatever its value (a truth value not included).
inline bool fitsInt64(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong: return true;
    default: return false;
    }
}

// An unsigned 64-bit whole number, which may lie beyond a signed one's range.
inline bool isUnsigned64(int typeId) { return typeId == QMetaType::ULong || typeId == QMetaType::ULongLong; }

}  // namespace platform
