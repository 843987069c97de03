// Service 44's vertical placement: an entry's top and bottom from its notes' staff steps under
// the clef in effect, its stem and the staff's place in the score, scaled with its system.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/host/music_model.h"
#include "platform/host/score_text.h"
#include "platform/hostapi/entry_array.h"
#include "platform/hostapi/layout_records.h"
#include "platform/hostapi/placement_records.h"
#include "platform/hostapi/services.h"
#include "tests/platform/host_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
constexpr const char* kCases = "platform/entry_placement.cases";

// The violin's top line lies at 0, the cello's 200 lower; measure 2 changes the violin to the
// alto clef in its middle.
const std::string kScore = testsupport::DataFile("platform/entry_placement.score");

class EntryPlacementVerticalTest : public HostTest, public ::testing::WithParamInterface<DataCase> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        m_host->AddDocument(host::ParseScoreText(kScore, "placement"));
    }
};

TEST_P(EntryPlacementVerticalTest, TopAndBottom) {
    const DataCase& c = GetParam();
    const auto staff = c.Number<int16_t>("staff");
    const auto measure = c.Number<int16_t>("measure");
    const host::CellKey cell{staff, measure, 0};
    host::CellEntries entries = Doc().EntriesOf(cell);
    ASSERT_LT(c.Number<size_t>("index"), entries.size());
    hostapi::EntryView entry(entries[c.Number<size_t>("index")].data());
    entry.setFlags(c["stemUp"] == "true" ? entry.flags() | hostapi::kEntryStemUp
                                         : entry.flags() & ~hostapi::kEntryStemUp);
    Doc().SetEntries(cell, entries);
    const host::RecordKey system = host::RecordKey::Other(hostapi::kTagStaffSystem, 1, 0);
    host::Bytes record = *Doc().Records().Find(system);
    hostapi::WriteI16(record.data(), hostapi::StaffSystem20Layout::kPercent, c.Number<int16_t>("percent"));
    Doc().SaveRecord(system, record);

    const auto placement = reinterpret_cast<hostapi::EntryPlacementFn>(
        host::ServiceByOrdinal(static_cast<int32_t>(hostapi::Service::EntryPlacement)));
    hostapi::EntryBox box;
    hostapi::EntryMetrics metrics;
    ASSERT_EQ(placement(staff, measure, entry.number(), &box, &metrics, 0, kVersion), 1);
    EXPECT_EQ(box.top(), c.Number<int32_t>("top"));
    EXPECT_EQ(box.bottom(), c.Number<int32_t>("bottom"));
    EXPECT_EQ(metrics.reference(), staff == 1 ? 0 : -200);
    // What the Slurs command reads: the edges over the scale, less the reference line.
    const auto percent = c.Number<int32_t>("percent");
    EXPECT_EQ(metrics.scale(1), percent * 100);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryPlacementVerticalTest,
                         ::testing::ValuesIn(testsupport::DataCases(kCases, "Vertical")), testsupport::DataCaseName);

// The clef in effect far from the measure that set it: staff 1 changes to alto within measure 2
// and keeps it; staff 2 is bass from measure 3 on; staff 3 has no clef record (treble from its
// staff record). Measures without a clef record of the staff are passed over, and a neighbour
// staff's clefs never count.
const std::string kClefScore = testsupport::DataFile("platform/entry_placement-clefs.score");

class ClefInEffectTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(ClefInEffectTest, IsTheLatestClefAtOrBeforeThePlace) {
    const DataCase& c = GetParam();
    const std::unique_ptr<host::Document> document = host::ParseScoreText(kClefScore, "clefs");
    EXPECT_EQ(host::ClefInEffect(*document, c.Number<int16_t>("staff"), c.Number<int16_t>("measure"),
                                 c.Number<int32_t>("position")),
              c.Number<int32_t>("clef"));
}

INSTANTIATE_TEST_SUITE_P(Staves, ClefInEffectTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Clefs")),
                         testsupport::DataCaseName);

}  // namespace
