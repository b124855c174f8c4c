/*
 * Fills a changeover record from the attributes of one XML element, passing for each identifier
 * how an empty text is treated.
 */
#include "zqAdapter/InputChangeoverTime.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputChangeoverTime::InputChangeoverTime(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    // AS_NAMED goes with all three identifiers, whereas the duration is converted by its own
    // translator and takes no such note.
    m_changeoverTimeHardwareTypeID =
        attributes::text(a, "ChangeoverTimeHardwareTypeID", attributes::Empty::warned, attributes::AS_NAMED);
    m_fromChangeoverTimeRecipeGroupID =
        attributes::text(a, "FromChangeoverTimeRecipeGroupID", attributes::Empty::warned, attributes::AS_NAMED);
    m_toChangeoverTimeRecipeGroupID =
        attributes::text(a, "ToChangeoverTimeRecipeGroupID", attributes::Empty::warned, attributes::AS_NAMED);
    m_changeoverTime = attributes::required<Duration>(a, "ChangeoverTime");
}

}  // namespace zqAdapter
