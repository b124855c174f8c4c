#pragma once

#include <cstddef>
#include <string>

#include "base/text/CountedWarning.h"
#include "zqAdapter/LotRouteStepID.h"
#include "zqAdapter/LotUnderTimeConstraintKey.h"
#include "zqAdapter/Request.h"
#include "zqAdapter/TimeConstraintKey.h"

namespace zqAdapter {

// The warnings of one translation about records of the fab data that it
// repairs or leaves out, each naming the record and where it was read. Each
// kind is counted per list (base::CountedWarning, by records): the first
// records are told, the others counted in one warning when the translation
// ends (tell, or the end of this object).
class TranslationWarnings {
public:
    // The records' places are those of the request, which must outlive this.
    explicit TranslationWarnings(Request const& a_request);
    ~TranslationWarnings();
    TranslationWarnings(TranslationWarnings const&) = delete;
    TranslationWarnings& operator=(TranslationWarnings const&) = delete;

    // Batch families: a processability of a batch tool without FamilyKey, and
    // the values of a family that differ or are zero.
    void batchingNotPossible(InputProcessability const& a_processability);
    void inhomogeneousCarriers(InputProcessability const& a_processability, InputTool const& a_tool);
    void noCarriers(InputProcessability const& a_processability, InputTool const& a_tool);
    void inhomogeneousWafers(InputProcessability const& a_processability);
    void noWafers(InputProcessability const& a_processability);
    // The first processability of the family whose batch processing time
    // differs, by its index.
    void inhomogeneousBatchTimes(std::string const& a_familyKey, std::size_t a_processability);
    // The transport records that name a tool InputTools does not hold
    // (Preprocessor::isToolIDValid).
    base::CountedWarning& unknownTransportTools() { return m_unknownTransportTools; }

    // Lots: a route that returns to a step, a step without processability, a
    // time constraint's start moved to the release, a time constraint whose
    // start step is not scheduled, and zero times of a processability.
    void routeReturns(InputLot const& a_lot, std::string const& a_routeStepID);
    void noProcessability(InputLot const& a_lot, LotRouteStepID const& a_step);
    void constraintStartMoved(LotUnderTimeConstraintKey const& a_key, std::size_t a_lotUnderTimeConstraint);
    void onlyEndStep(InputLot const& a_lot, LotRouteStepID const& a_step, TimeConstraintKey const& a_key);
    void zeroBatchProcessingTime(InputProcessability const& a_processability);
    void zeroInitialBathTime(InputProcessability const& a_processability);

    // Tells the counts of all kinds, in the order of the kinds above.
    void tell();

private:
    Request const& m_request;
    base::CountedWarning m_batchingNotPossible;
    base::CountedWarning m_inhomogeneousCarriers;
    base::CountedWarning m_noCarriers;
    base::CountedWarning m_inhomogeneousWafers;
    base::CountedWarning m_noWafers;
    base::CountedWarning m_inhomogeneousBatchTimes;
    base::CountedWarning m_unknownTransportTools;
    base::CountedWarning m_routeReturns;
    base::CountedWarning m_noProcessability;
    base::CountedWarning m_constraintStartMoved;
    base::CountedWarning m_onlyEndStep;
    base::CountedWarning m_zeroBatchProcessingTime;
    base::CountedWarning m_zeroInitialBathTime;
};

}  // namespace zqAdapter
