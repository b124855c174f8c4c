/*
 * Decides from a lot's status whether it is imported, and prints a model by its enumerator's name.
 */
#include "zqAdapter/Parameters.h"

#include <ostream>

#include "base/core/AssertionChecker.h"

namespace zqAdapter {

bool Parameters::shouldImport(InputLot const& a_lot) const {
    switch (a_lot.m_status) {
        case InputLot::LotStatus::Running: return importLotStatusRunning;
        case InputLot::LotStatus::Frozen: return importLotStatusFrozen;
        case InputLot::LotStatus::Wait: return importLotStatusWait;
        case InputLot::LotStatus::Hold: return importLotStatusHold;
    }
    // Reached only for a status value that none of the four cases names; where the assertion lets
    // execution go on, such a lot is not imported.
    BASE_ASSERT(false);
    return false;
}

std::ostream& operator<<(std::ostream& a_stream, Parameters::Model a_model) {
    switch (a_model) {
        case Parameters::Model::SimplifiedWithBatching: return a_stream << "SimplifiedWithBatching";
        case Parameters::Model::DetailedWithoutBatching: return a_stream << "DetailedWithoutBatching";
        case Parameters::Model::AcademicComplexJobShops: return a_stream << "AcademicComplexJobShops";
    }
    return a_stream;
}

}  // namespace zqAdapter
