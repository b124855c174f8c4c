#include "calvora/tree/QVariantConversion.h"

#include <cstdint>
#include <limits>

#include <QDateTime>
#include <QTime>

#include "base/core/AssertionChecker.h"
#include "base/text/storableText.h"
#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "calvora/Logging.h"
#include "calvora/GlobalConfiguration.h"
#include "drawer/VisualizationConfiguration.h"
#include "scheduler/model/ConstructionHeuristicParameters.h"
#include "scheduler/model/HillClimbingParameters.h"
#include "scheduler/model/Parameters.h"
#include "scheduler/model/ResponseType.h"
#include "zqAdapter/Parameters.h"

namespace calvora {

namespace QVariantConversion {

namespace {

bool useRawSeconds() { return GlobalConfiguration::instance().useRawSeconds(); }

// "INF" for the infinite point, otherwise the text of its displayed form: the
// seconds, or the date-time in the tree's own format.
QString boundText(base::PointInTime a_point) {
    if (a_point.isInfinite()) {
        return QStringLiteral("INF");
    }
    QVariant const shown = toQVariant(a_point);
    if (shown.userType() == QMetaType::QDateTime) {
        return shown.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return shown.toString();
}

}  // namespace

namespace detail {

QVariant toTextVariant(std::string const& a_text) {
    std::size_t const end = a_text.find('\0');
    std::size_t const length = end == std::string::npos ? a_text.size() : end;
    return QString::fromUtf8(a_text.data(), static_cast<int>(length));
}

int toEnumeratorValue(QVariant const& a_value, unsigned a_nmbValues) {
    int const i = a_value.toInt();
    BASE_ASSERT(i > -1);
    unsigned const d = a_nmbValues;
    BASE_ASSERT(i < static_cast<int>(d));
    return i;
}

}  // namespace detail

QVariant toQVariant(base::PointInTime const& a_value) {
    if (useRawSeconds()) {
        return QVariant(a_value.getSeconds());
    }
    return QDateTime::fromMSecsSinceEpoch(std::int64_t{a_value.getSeconds()} * 1000);
}

QVariant toQVariant(base::Duration const& a_value) {
    if (useRawSeconds() || a_value.getSeconds() > 86399) {
        return QVariant(a_value.getSeconds());
    }
    return QTime(0, 0).addSecs(a_value.getSeconds());
}

QVariant toQVariant(base::Interval const& a_value) {
    return QString("[%1, %2]").arg(boundText(a_value.getBegin()), boundText(a_value.getEnd()));
}

bool fromQVariant(QVariant const& a_value, base::PointInTime& a_field) {
    if (a_value.canConvert<QDateTime>()) {
        QDateTime const dateTime = a_value.toDateTime();
        if (!dateTime.isValid()) {
            return false;
        }
        std::int64_t const seconds = dateTime.toMSecsSinceEpoch() / 1000;
        // Beyond 2038-01-19 03:14:07 UTC or before 1901-12-13 20:45:52 UTC.
        if (seconds < std::numeric_limits<base::PointInTime::Rep>::min() ||
            seconds > std::numeric_limits<base::PointInTime::Rep>::max()) {
            return false;
        }
        a_field = base::PointInTime(static_cast<base::PointInTime::Rep>(seconds));
        return true;
    }
    if (a_value.canConvert<int>()) {
        a_field = base::PointInTime(a_value.toInt());
        return true;
    }
    return false;
}

bool fromQVariant(QVariant const& a_value, base::Duration& a_field) {
    int seconds = 0;
    if (a_value.canConvert<QTime>()) {
        QTime const time = a_value.toTime();
        // A text such as 25:00:00 is no time of day.
        if (!time.isValid()) {
            return false;
        }
        static QTime const midnight(0, 0);
        seconds = midnight.secsTo(time);
    } else if (a_value.canConvert<int>()) {
        seconds = a_value.toInt();
    } else {
        return false;
    }
    a_field = base::Duration(seconds);
    return true;
}

bool fromQVariant(QVariant const& a_value, std::string& a_field) {
    if (!a_value.canConvert<QString>()) {
        return false;
    }
    std::string const text = a_value.toString().toStdString();
    // What is typed or pasted is saved in documents: characters XML cannot
    // hold become U+FFFD.
    a_field = base::toStorableText(text);
    if (a_field != text) {
        BASE_LOG(getLogger(), warning) << "Characters XML cannot hold replaced by U+FFFD in '" << a_field << "'";
    }
    return true;
}

}  // namespace QVariantConversion

namespace detail {

namespace {

// The first value the tree lists: the enumeration's first, but Invalid of the
// response type is never shown.
template <typename E>
constexpr int FIRST_LISTED = 0;
template <>
constexpr int FIRST_LISTED<scheduler::ResponseType> = static_cast<int>(scheduler::ResponseType::Incomplete);

// The texts from the first listed value up to the first value the stream
// output operator writes nothing for, as each of these operators does outside
// its enumeration: every enumerator with a text, a new one as well.
template <typename E>
QStringList const& enumeratorTexts() {
    static QStringList const texts = []() {
        QStringList result;
        for (int value = FIRST_LISTED<E>;; ++value) {
            std::ostringstream stream;
            stream << static_cast<E>(value);
            if (stream.str().empty()) {
                return result;
            }
            result.append(QString::fromUtf8(stream.str().c_str()));
        }
    }();
    return texts;
}

}  // namespace

template <typename E>
QStringList getEnumValues() {
    return enumeratorTexts<E>();
}

template <typename E>
unsigned getEnumCount() {
    return static_cast<unsigned>(enumeratorTexts<E>().size());
}

#define CALVORA_ENUMERATION(E)               \
    template QStringList getEnumValues<E>(); \
    template unsigned getEnumCount<E>();

CALVORA_ENUMERATION(drawer::VisualizationConfiguration::ColorCriterion)
CALVORA_ENUMERATION(drawer::VisualizationConfiguration::OperationHeight)
CALVORA_ENUMERATION(drawer::VisualizationConfiguration::SortingCriterion)
CALVORA_ENUMERATION(drawer::VisualizationConfiguration::Mode)
CALVORA_ENUMERATION(scheduler::Parameters::StartDatePolicy)
CALVORA_ENUMERATION(scheduler::ResponseType)
CALVORA_ENUMERATION(scheduler::HillClimbingParameters::Strategy)
CALVORA_ENUMERATION(scheduler::ConstructionHeuristicParameters::Method)
CALVORA_ENUMERATION(zqAdapter::Parameters::Model)

#undef CALVORA_ENUMERATION

}  // namespace detail

}  // namespace calvora
