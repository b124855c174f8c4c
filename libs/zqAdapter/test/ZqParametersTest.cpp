/*
 * Checks which lots the import parameters let through and how the parameters are written to and
 * read from a Boost XML archive. The filter tests build lots that differ in their status alone and
 * ask shouldImport about them. The archive tests go through store and load, which have to agree on
 * the element name, and pin down the stored text itself, since archives written earlier must stay
 * readable. The last test fixes the text printed for each model.
 */
#include <sstream>
#include <string>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/Parameters.h"

using namespace zqAdapter;

namespace {

// The other fields keep their defaults, so a different answer of shouldImport can come from the
// status alone.
InputLot lotWithStatus(InputLot::LotStatus a_status) {
    InputLot lot;
    lot.m_status = a_status;
    return lot;
}

// Returns the whole archive as text, header and closing tag included, so that tests can search it,
// edit it and hand it to load.
std::string store(Parameters const& a_parameters) {
    std::ostringstream stream;
    {
        // The archive writes its closing tag in its destructor. The inner block ends its life
        // before the text is taken; otherwise the text would be cut short and load could not rely
        // on it.
        boost::archive::xml_oarchive archive(stream);
        archive << boost::serialization::make_nvp("zqAdapterParameters", a_parameters);
    }
    return stream.str();
}

// Counterpart of store. The XML archive compares tag names while reading, so the name given here
// must equal the one used for writing; malformed text makes Boost throw, which fails the calling
// test.
Parameters load(std::string const& a_text) {
    std::istringstream stream(a_text);
    boost::archive::xml_iarchive archive(stream);
    Parameters parameters;
    archive >> boost::serialization::make_nvp("zqAdapterParameters", parameters);
    return parameters;
}

TEST(ZqParameters, DefaultsImportAllButHeldLots) {
    Parameters const parameters;
    EXPECT_TRUE(parameters.model == Parameters::Model::SimplifiedWithBatching);
    EXPECT_TRUE(parameters.shouldImport(lotWithStatus(InputLot::LotStatus::Running)));
    EXPECT_TRUE(parameters.shouldImport(lotWithStatus(InputLot::LotStatus::Frozen)));
    EXPECT_TRUE(parameters.shouldImport(lotWithStatus(InputLot::LotStatus::Wait)));
    EXPECT_FALSE(parameters.shouldImport(lotWithStatus(InputLot::LotStatus::Hold)));
}

// Goes through all 16 pairs of a status whose flag is set and a status asked about; the answer
// must be yes just for the four pairs where both are equal.
TEST(ZqParameters, EachFlagDecidesItsStatusAlone) {
    for (auto status : {InputLot::LotStatus::Running, InputLot::LotStatus::Frozen, InputLot::LotStatus::Wait,
                        InputLot::LotStatus::Hold}) {
        Parameters none;
        // The flag for held lots is not cleared here: it is off by default, as the test of the
        // defaults shows. Were that default to change, the check for Hold on the next line would
        // fail.
        none.importLotStatusFrozen = none.importLotStatusRunning = none.importLotStatusWait = false;
        EXPECT_FALSE(none.shouldImport(lotWithStatus(status))) << toString(status);
        Parameters only = none;
        switch (status) {
            case InputLot::LotStatus::Running: only.importLotStatusRunning = true; break;
            case InputLot::LotStatus::Frozen: only.importLotStatusFrozen = true; break;
            case InputLot::LotStatus::Wait: only.importLotStatusWait = true; break;
            case InputLot::LotStatus::Hold: only.importLotStatusHold = true; break;
        }
        for (auto other : {InputLot::LotStatus::Running, InputLot::LotStatus::Frozen, InputLot::LotStatus::Wait,
                           InputLot::LotStatus::Hold}) {
            EXPECT_EQ(other == status, only.shouldImport(lotWithStatus(other))) << toString(status) << toString(other);
        }
    }
}

// Guards the stored format: names, order and values of the elements and the class version.
// Changing any of them affects archives that already exist.
TEST(ZqParameters, StoresFiveElementsInOrderUnderClassVersionOne) {
    Parameters parameters;
    // These three values differ from the defaults, so the reloaded object can match them only if
    // they were really stored and read.
    parameters.model = Parameters::Model::DetailedWithoutBatching;
    parameters.importLotStatusWait = false;
    parameters.importLotStatusHold = true;
    std::string const text = store(parameters);
    EXPECT_NE(std::string::npos, text.find("<zqAdapterParameters class_id=\"0\" tracking_level=\"0\" version=\"1\">"))
        << text;
    // Gives npos for an element that is not there, which the comparisons below make use of.
    auto const at = [&text](char const* a_element) { return text.find(a_element); };
    // The comparisons form a chain in which each element but the first and the last stands once on
    // the right and once on the left. A missing one gives npos, which passes on the right but
    // fails on the left, as nothing is greater than npos.
    EXPECT_LT(at("<model>1</model>"), at("<importLotStatusFrozen>1</importLotStatusFrozen>"));
    EXPECT_LT(at("<importLotStatusFrozen>1</importLotStatusFrozen>"),
              at("<importLotStatusRunning>1</importLotStatusRunning>"));
    EXPECT_LT(at("<importLotStatusRunning>1</importLotStatusRunning>"),
              at("<importLotStatusWait>0</importLotStatusWait>"));
    EXPECT_LT(at("<importLotStatusWait>0</importLotStatusWait>"), at("<importLotStatusHold>1</importLotStatusHold>"));
    // The last element stands only on the right of the chain, where npos would pass, so its
    // presence needs a check of its own.
    EXPECT_NE(std::string::npos, at("<importLotStatusHold>1</importLotStatusHold>"));

    Parameters const back = load(text);
    EXPECT_TRUE(back.model == parameters.model);
    EXPECT_EQ(parameters.importLotStatusFrozen, back.importLotStatusFrozen);
    EXPECT_EQ(parameters.importLotStatusRunning, back.importLotStatusRunning);
    EXPECT_EQ(parameters.importLotStatusWait, back.importLotStatusWait);
    EXPECT_EQ(parameters.importLotStatusHold, back.importLotStatusHold);
}

TEST(ZqParameters, StoredModelTwoReadsAcademic) {
    std::string text = store(Parameters());
    // 16 is the length of the element replaced. If the default model were no longer stored as 0,
    // find would give npos and replace would throw instead of leaving the text unedited.
    text.replace(text.find("<model>0</model>"), 16, "<model>2</model>");
    EXPECT_TRUE(load(text).model == Parameters::Model::AcademicComplexJobShops);
}

TEST(ZqParameters, ModelNames) {
    std::ostringstream text;
    text << Parameters::Model::SimplifiedWithBatching << "|" << Parameters::Model::DetailedWithoutBatching << "|"
         << Parameters::Model::AcademicComplexJobShops << "|" << static_cast<Parameters::Model>(3) << "|";
    // The value 3 lies behind the last model and prints nothing, which shows as the two bars in a
    // row at the end.
    EXPECT_EQ("SimplifiedWithBatching|DetailedWithoutBatching|AcademicComplexJobShops||", text.str());
}

}  // namespace
