#pragma once

#include <iosfwd>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "zqAdapter/InputLot.h"

namespace zqAdapter {

// The choices of one import besides the data: the translation's model and the
// lot statuses imported.
class Parameters {
public:
    enum class Model { SimplifiedWithBatching = 0, DetailedWithoutBatching = 1, AcademicComplexJobShops = 2 };

    Model model = Model::SimplifiedWithBatching;
    bool importLotStatusFrozen = true;
    bool importLotStatusRunning = true;
    bool importLotStatusWait = true;
    bool importLotStatusHold = false;

    // Whether lots of the lot's status are imported.
    bool shouldImport(InputLot const& a_lot) const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        int storedModel = static_cast<int>(model);
        a_archive& boost::serialization::make_nvp("model", storedModel);
        model = static_cast<Model>(storedModel);
        a_archive& boost::serialization::make_nvp("importLotStatusFrozen", importLotStatusFrozen);
        a_archive& boost::serialization::make_nvp("importLotStatusRunning", importLotStatusRunning);
        a_archive& boost::serialization::make_nvp("importLotStatusWait", importLotStatusWait);
        a_archive& boost::serialization::make_nvp("importLotStatusHold", importLotStatusHold);
    }
};

// The enumerator's name; nothing for a value outside the enumeration.
std::ostream& operator<<(std::ostream& a_stream, Parameters::Model a_model);

}  // namespace zqAdapter

BOOST_CLASS_VERSION(zqAdapter::Parameters, 1)
