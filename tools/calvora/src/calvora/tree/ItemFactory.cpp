/*
 * Builds the rows for one min/max range of the generator configuration. The public overloads, one
 * per value type, forward to a single template, which makes a row for the whole range and hangs
 * the two bounds below it. The rows hold references into the configuration passed in, so that
 * object must outlive them and stay at its address.
 */
#include "calvora/tree/ItemFactory.h"

#include <limits>
#include <type_traits>

#include "calvora/tree/itemRows.h"
#include "generator/RandomRequestGeneratorConfiguration.h"

namespace calvora {

// The generator configuration's range rows.
namespace ItemFactory {

using namespace rows;

namespace {

// T is deduced from the member pointer, and it decides at compile time how the bounds are limited:
// unsigned counts get a range on both rows, other types at most one on "min".
template <typename T>
void rangeItems(Item const& a_parent, std::string const& a_caption,
                generator::RandomRequestGeneratorConfiguration const& a_configuration,
                generator::RandomRequestGeneratorConfiguration::Range<T>
                    generator::RandomRequestGeneratorConfiguration::*a_member,
                std::optional<NumberRange> const& a_minRange) {
    using Range = generator::RandomRequestGeneratorConfiguration::Range<T>;
    // The rows write through the const root into the model's configuration.
    using Root = ObjectReference<generator::RandomRequestGeneratorConfiguration const>;
    // The path runs from the configuration to the range member; extending it by m_min or m_max
    // below gives each child a reference to its own bound, while the parent row refers to the
    // range as a whole.
    auto const range = member(Root(a_configuration), a_member);
    Item const row = value(a_parent, a_caption.c_str(), range);
    Item const min = field(row, "min", member(range, &Range::m_min));
    Item const max = field(row, "max", member(range, &Range::m_max));
    if constexpr (std::is_same_v<T, unsigned>) {
        // An unsigned can hold 4294967295, but the limit here is the largest int, 2147483647. With
        // a_minRange starting at 1, "min" takes 1 to 2147483647 while "max" still takes 0 on.
        NumberRange const drawn = NumberRange::from(0.0, std::numeric_limits<int>::max());
        min->setValueRange(a_minRange ? a_minRange->within(drawn) : drawn);
        max->setValueRange(drawn);
    } else if (a_minRange) {
        // Without a_minRange both rows keep the range they were built with; "max" keeps it in
        // either case.
        min->setValueRange(*a_minRange);
    }
}

}  // namespace

void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      generator::RandomRequestGeneratorConfiguration const& a_configuration,
                      generator::RandomRequestGeneratorConfiguration::Range<base::PointInTime>
                          generator::RandomRequestGeneratorConfiguration::*a_member,
                      std::optional<NumberRange> const& a_minRange) {
    rangeItems(a_parent, a_caption, a_configuration, a_member, a_minRange);
}

void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      generator::RandomRequestGeneratorConfiguration const& a_configuration,
                      generator::RandomRequestGeneratorConfiguration::Range<base::Duration>
                          generator::RandomRequestGeneratorConfiguration::*a_member,
                      std::optional<NumberRange> const& a_minRange) {
    rangeItems(a_parent, a_caption, a_configuration, a_member, a_minRange);
}

void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      generator::RandomRequestGeneratorConfiguration const& a_configuration,
                      generator::RandomRequestGeneratorConfiguration::Range<double>
                          generator::RandomRequestGeneratorConfiguration::*a_member,
                      std::optional<NumberRange> const& a_minRange) {
    rangeItems(a_parent, a_caption, a_configuration, a_member, a_minRange);
}

void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      generator::RandomRequestGeneratorConfiguration const& a_configuration,
                      generator::RandomRequestGeneratorConfiguration::Range<unsigned>
                          generator::RandomRequestGeneratorConfiguration::*a_member,
                      std::optional<NumberRange> const& a_minRange) {
    // The only overload whose call reaches the unsigned branch, so its rows are limited even when
    // a_minRange is empty.
    rangeItems(a_parent, a_caption, a_configuration, a_member, a_minRange);
}

}  // namespace ItemFactory

}  // namespace calvora
