#pragma once

#include <sstream>
#include <string>
#include <type_traits>

#include <boost/optional/optional.hpp>

#include <QStringList>
#include <QVariant>

namespace base {
class Duration;
class Interval;
class PointInTime;
}  // namespace base

namespace calvora {

// Between model field values and the values of the tree's views and editors.
// Points in time and durations follow GlobalConfiguration::useRawSeconds.
namespace QVariantConversion {

namespace detail {
// The text up to its first NUL, read as UTF-8.
QVariant toTextVariant(std::string const& a_text);
// The enumerator value of a variant, checked against the number of values.
int toEnumeratorValue(QVariant const& a_value, unsigned a_nmbValues);
}  // namespace detail

// Raw seconds as int, otherwise a local QDateTime.
QVariant toQVariant(base::PointInTime const& a_value);
// Raw seconds, or more than 86399 seconds, as int; otherwise a QTime.
QVariant toQVariant(base::Duration const& a_value);
// "[<begin>, <end>]" with "INF" for the infinite point.
QVariant toQVariant(base::Interval const& a_value);

// The held value as for its type; the invalid variant when empty.
template <typename T>
QVariant toQVariant(boost::optional<T> const& a_value);

// Numbers as themselves, enumerations as their int value, other class types as
// the text their stream output operator writes.
template <typename T>
QVariant toQVariant(T const& a_value) {
    if constexpr (std::is_enum_v<T>) {
        return QVariant(static_cast<int>(a_value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QVariant::fromValue(a_value);
    } else {
        std::ostringstream stream;
        stream << a_value;
        return detail::toTextVariant(stream.str());
    }
}

template <typename T>
QVariant toQVariant(boost::optional<T> const& a_value) {
    if (!a_value) {
        return QVariant();
    }
    return toQVariant(*a_value);
}

// Each gives whether the variant could be converted; only then is the field
// written.

// A QDateTime first, else int seconds; a date-time without a 32-bit count of
// seconds is refused.
bool fromQVariant(QVariant const& a_value, base::PointInTime& a_field);
// A QTime first, else int seconds; negative seconds raise
// base::Duration::OverflowException and keep the field.
bool fromQVariant(QVariant const& a_value, base::Duration& a_field);
// The text's UTF-8 bytes; characters XML cannot hold become U+FFFD, with a
// warning.
bool fromQVariant(QVariant const& a_value, std::string& a_field);

// bool, unsigned, int, float, double: what Qt converts to the field's type.
template <typename T>
std::enable_if_t<std::is_arithmetic_v<T>, bool> fromQVariant(QVariant const& a_value, T& a_field) {
    if (!a_value.canConvert<T>()) {
        return false;
    }
    a_field = a_value.value<T>();
    return true;
}

// A null variant empties the optional; anything else converts as for T.
template <typename T>
bool fromQVariant(QVariant const& a_value, boost::optional<T>& a_field) {
    if (a_value.isNull()) {
        a_field = boost::none;
        return true;
    }
    T value{};
    if (!fromQVariant(a_value, value)) {
        return false;
    }
    a_field = value;
    return true;
}

}  // namespace QVariantConversion

namespace detail {

// The texts of the enumeration's values in ascending order, as its stream
// output operator writes them; a text's position is the enumerator's value
// (scheduler::ResponseType starts at Incomplete). Made for the nine
// enumerations the trees show.
template <typename E>
QStringList getEnumValues();

// How many values getEnumValues lists.
template <typename E>
unsigned getEnumCount();

}  // namespace detail

namespace QVariantConversion {

// The variant's int value as the enumerator; checked against the number of
// values while assertion checking is on.
template <typename E>
std::enable_if_t<std::is_enum_v<E>, bool> fromQVariant(QVariant const& a_value, E& a_field) {
    a_field = static_cast<E>(detail::toEnumeratorValue(a_value, ::calvora::detail::getEnumCount<E>()));
    return true;
}

}  // namespace QVariantConversion

}  // namespace calvora
