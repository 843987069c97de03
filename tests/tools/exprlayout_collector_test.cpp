// The region expression collector through the simulated host: which measure expressions it
// reads, and what removing, scaling and converting them leaves in the document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/host/finxess_regions.h"
#include "core/host/staff_lists.h"
#include "core/tool_context.h"
#include "expressions/expression_records.h"
#include "tests/core/score_host_fixture.h"
#include "tests/tools/layout_test_support.h"

namespace {

using namespace orvex;
using host::RecordKey;

// Two staves and two measures: staff 1 holds four quarters (c4 d4 e4 f4) in measure 1 and staff 2
// a whole c4. Expression 1 is the "p" that every stored assignment names.
constexpr const char* kScore =
    "font 1 \"Maestro\"\n"
    "staff \"A\"\nstaff \"B\"\nmeasures 2\n"
    "expression 1 \"p\" font 1\n"
    "notes 1 1 c4/4 d4/4 e4/4 f4/4\n"
    "notes 2 1 c4/1\n";

/// One stored 'otDY': number, position, vertical position, staff word.
struct Assignment {
    // Read back from byte 2 of the record; together with vertical (byte 4) and flags (byte 10)
    // these are the only parts the tests compare, so the number and link words never affect
    // equality.
    int16_t position;
    int16_t vertical;
    // The tests use 0x1001 and 0x1002 for single-staff expressions on staff 1 and staff 2: removal
    // with staff filter 1 deletes only 0x1001. A plain value such as 5 names an 'otDC' staff list
    // with that cmper, and 0x0800 marks an expression whose staves come from its place records.
    uint16_t flags;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of assignments.
    bool operator==(const Assignment&) const = default;
};

class CollectorTest : public testsupport::ScoreHostTest {
protected:
    // Opens the score first so the measure records exist before AddAssignment edits them.
    void SetUp() override {
        ScoreHostTest::SetUp();
        Open(kScore);
        m_region.setFirstStaff(1);
        m_region.setLastStaff(2);
        m_region.setFirstMeasure(1);
        m_region.setLastMeasure(2);
        // This is the largest 32-bit value, so the region's end lies past every position in
        // measure 2.
        m_region.setEndEdu(0x7FFFFFFF);
    }
    /// Stores an 'otDY' at the next inci of the measure; with `flagged` the measure gets the
    /// flag that says it holds measure expressions.
    void AddAssignment(int16_t measure, Assignment a, int16_t link = 0, bool flagged = true) {
        // Word 0 is always 1, the score's only expression. Word 6 is the link and word 10 the
        // flags. Bytes 8 and 9 stay zero.
        host::Bytes bytes(12);
        hostapi::WriteI16(bytes.data(), 0, 1);
        hostapi::WriteI16(bytes.data(), 2, a.position);
        hostapi::WriteI16(bytes.data(), 4, a.vertical);
        hostapi::WriteI16(bytes.data(), 6, link);
        hostapi::WriteU16(bytes.data(), 10, a.flags);
        // Appends after any existing assignments, so calls on one measure land at inci 0, 1, 2 in
        // call order, which is the order Assignments reads them back.
        int16_t inci = 0;
        while (Stored(RecordKey::Other(kTagMeasureExpression, measure, inci)) != nullptr) {
            ++inci;
        }
        Document().Records().Save(RecordKey::Other(kTagMeasureExpression, measure, inci), bytes);
        if (flagged) {
            const RecordKey measureKey = RecordKey::Other(hostapi::MakeTag("SOMS"), measure, 0);
            // Dereferenced without a check; the measure record must already exist, which Open
            // guarantees for measures 1 and 2.
            host::Bytes measureRecord = *Stored(measureKey);
            // OR keeps the other bits of byte 11 and sets only 0x40.
            measureRecord[11] |= 0x40;
            Document().Records().Save(measureKey, measureRecord);
        }
    }
    void AddRecord(hostapi::Tag tag, int16_t cmper, int16_t inci, std::vector<int16_t> words) {
        // Any words not given stay zero; for example {1, 2} fills words 0 and 1 and leaves words 2
        // to 5 zero.
        host::Bytes bytes(12);
        for (size_t i = 0; i < words.size(); ++i) {
            hostapi::WriteI16(bytes.data(), 2 * i, words[i]);
        }
        Document().Records().Save(RecordKey::Other(tag, cmper, inci), bytes);
    }
    std::vector<Assignment> Assignments(int16_t measure) {
        std::vector<Assignment> found;
        // Stops at the first missing inci, so a gap left by a deletion would hide every assignment
        // stored after it.
        for (int16_t inci = 0;; ++inci) {
            const host::Bytes* bytes = Stored(RecordKey::Other(kTagMeasureExpression, measure, inci));
            if (bytes == nullptr) {
                return found;
            }
            found.push_back({hostapi::ReadI16(bytes->data(), 2), hostapi::ReadI16(bytes->data(), 4),
                             hostapi::ReadU16(bytes->data(), 10)});
        }
    }
    hostapi::EntryNumber EntryNumberOf(int16_t staff, int32_t index) {
        const auto& entries = Document().EntriesOf(host::CellKey{staff, 1, 0});
        // The entry's number is the 32-bit value at the start of its bytes in layer 0 of measure
        // 1. at() throws if the index is out of range.
        return hostapi::ReadI32(entries.at(static_cast<size_t>(index)).data(), 0);
    }

    hostapi::SelectionRecord m_region;
    // Receives the expressions the collector keeps; tests inspect it through Count and At.
    TScoreExpressions m_list;
};

TEST_F(CollectorTest, AMeasureWithoutTheExpressionFlagIsNotRead) {
    // Without the 0x40 measure flag the collector skips measure 2, so a factor of 2, which would
    // turn 300 into 600, leaves the position unchanged.
    AddAssignment(2, {300, -60, 0x1001}, 0, false);
    CollectSwitches scale;
    scale.factor = 2.0;
    CollectRegionExpressions(orvex::DispatcherEnvironment(), m_list, 1, 2, m_region, scale);
    EXPECT_EQ(Assignments(2), (std::vector<Assignment>{{300, -60, 0x1001}}));
}

struct FactorCase {
    const char* name;
    double factor;
    int16_t before;
    int16_t after;
};

class CollectorFactorTest : public CollectorTest, public ::testing::WithParamInterface<FactorCase> {};

// Scaling truncates toward zero. 1.5 × 100 = 150 and 2 × 300 = 600. 0.5 × 301 = 150.5 becomes 150,
// and 0.5 × −3 = −1.5 becomes −1, not −2.
TEST_P(CollectorFactorTest, PositionsAreScaledTowardZero) {
    AddAssignment(1, {GetParam().before, -60, 0x1001});
    CollectSwitches scale;
    scale.factor = GetParam().factor;
    CollectRegionExpressions(orvex::DispatcherEnvironment(), m_list, 1, 2, m_region, scale);
    EXPECT_EQ(Assignments(1), (std::vector<Assignment>{{GetParam().after, -60, 0x1001}}));
    EXPECT_EQ(m_list.Count(), 0) << "a scaled expression is not collected";
}

INSTANTIATE_TEST_SUITE_P(Factors, CollectorFactorTest,
                         ::testing::Values(FactorCase{"OneAndAHalf", 1.5, 100, 150},
                                           FactorCase{"Double", 2.0, 300, 600}, FactorCase{"HalfOfOdd", 0.5, 301, 150},
                                           FactorCase{"NegativeHalf", 0.5, -3, -1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The two staff-1 assignments sit next to each other. The survivor must end up at inci 0, because
// Assignments reads from inci 0 until the first gap, and the second staff-1 record must be deleted
// too.
TEST_F(CollectorTest, RemovingDeletesSingleStaffOnesWithoutSkippingTheNext) {
    AddAssignment(1, {100, -60, 0x1001});
    AddAssignment(1, {200, -60, 0x1001});
    AddAssignment(1, {300, -60, 0x1002});
    CollectSwitches remove;
    remove.staffFilter = 1;
    remove.remove = true;
    CollectRegionExpressions(orvex::DispatcherEnvironment(), m_list, 1, 2, m_region, remove);
    EXPECT_EQ(Assignments(1), (std::vector<Assignment>{{300, -60, 0x1002}}));
}

TEST_F(CollectorTest, RemovingFromAStaffListTakesOnlyTheStaffOut) {
    // Staff list 5 holds staves 1 and 2. Removing staff 1 leaves the assignment in place but drops
    // staff 1 from the list.
    AddRecord(hostapi::MakeTag("otDC"), 5, 0, {1, 2});
    AddAssignment(1, {100, -60, 5});
    CollectSwitches remove;
    remove.staffFilter = 1;
    remove.remove = true;
    CollectRegionExpressions(orvex::DispatcherEnvironment(), m_list, 1, 2, m_region, remove);
    EXPECT_EQ(Assignments(1), (std::vector<Assignment>{{100, -60, 5}}));
    EXPECT_EQ(StaffListMembership(1, 5), 0);
    EXPECT_NE(StaffListMembership(2, 5), 0);
}

TEST_F(CollectorTest, ConvertingGivesEachStaffItsCopyWithItsOwnAdjustment) {
    // A list-based assignment with link 7. Its place record in measure 1 matches link 7 for staff
    // 2, with offsets 24 and −12.
    AddAssignment(1, {300, -60, 0x0800}, 7);
    AddRecord(kTagExpressionPlace, 1, 0, {2, 7, 24, -12});
    std::shared_ptr<TFMisc> options = layouttest::ToolWithDefaults(ToolItem::Expressions);
    const TInstruments staves(0, nullptr, false);
    CollectSwitches convert;
    convert.convert = true;
    convert.staves = &staves;
    convert.expressionOptions = options.get();
    CollectRegionExpressions(orvex::DispatcherEnvironment(), m_list, 1, 2, m_region, convert);
    // Staff 1 has no place and keeps 300, −60. Staff 2 gets 300 + 24 = 324 and −60 − 12 = −72,
    // each copy flagged as single-staff for its own staff.
    EXPECT_EQ(Assignments(1), (std::vector<Assignment>{{300, -60, 0x1001}, {324, -72, 0x1002}}));
}

// The part explosion copies a staff's place to the target staff only when it moves the expression.
TEST_F(CollectorTest, ExplodingCopiesAPlaceThatMovesToTheTargetStaff) {
    AddAssignment(1, {300, -60, 0x0800}, 7);
    // In measure 1 the staff-1 place moves the expression by −1; in measure 2 its offset of 0
    // leaves the expression where it was.
    AddRecord(kTagExpressionPlace, 1, 0, {1, 7, -1, 0});
    AddAssignment(2, {300, -60, 0x0800}, 7);
    AddRecord(kTagExpressionPlace, 2, 0, {1, 7, 0, 0});
    CollectSwitches explode;
    explode.staffFilter = 1;
    explode.targetStaff = 2;
    CollectRegionExpressions(orvex::DispatcherEnvironment(), m_list, 1, 2, m_region, explode);
    // The copy is appended at inci 1 with staff word 2. The word at byte 4 carries the −1 offset
    // over.
    EXPECT_EQ(StoredWord(RecordKey::Other(kTagExpressionPlace, 1, 1), 0), 2);
    EXPECT_EQ(StoredWord(RecordKey::Other(kTagExpressionPlace, 1, 1), 4), -1);
    EXPECT_EQ(Stored(RecordKey::Other(kTagExpressionPlace, 2, 1)), nullptr);
}

// A list-based expression without places gets the link after the highest of its measure.
TEST_F(CollectorTest, ANewLinkComesAfterTheHighestOfTheMeasure) {
    // Places with links 9 and 4 exist in measure 1; neither matches the assignment's link 0.
    AddRecord(kTagExpressionPlace, 1, 0, {1, 9});
    AddRecord(kTagExpressionPlace, 1, 1, {1, 4});
    AddAssignment(1, {300, -60, 0});
    // With empty switches nothing is removed, scaled or converted, so the expression is collected.
    CollectRegionExpressions(orvex::DispatcherEnvironment(), m_list, 1, 2, m_region, {});
    ASSERT_EQ(m_list.Count(), 1);
    // The link word at byte 6 becomes 10, one above 9, the highest link in the measure.
    EXPECT_EQ(hostapi::ReadI16(m_list.At(0)->StoredRecord(), 6), 10);
}

struct AttachCase {
    const char* name;
    int16_t position;
    bool alignWithNote;
    int32_t entry;       ///< index of the entry of staff 1 that gets it
    int16_t horizontal;  ///< EVPU from the entry
    int16_t vertical;    ///< EVPU from the entry's note (c4 lies 120 below the top line, d4 108)
};

class CollectorAttachTest : public CollectorTest, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(CollectorAttachTest, ConvertedCopiesGoToTheNearestNote) {
    const AttachCase& c = GetParam();
    AddAssignment(1, {c.position, -60, 0x1001});
    std::shared_ptr<TFMisc> options = layouttest::ToolWithDefaults(ToolItem::Expressions);
    // Turns on note attachment so converted expressions become note expressions instead of measure
    // assignments.
    options->Options[expressionsrow::kNoteAttached].value = 1;
    options->Options[expressionsrow::kAlignWithNote].value = c.alignWithNote ? 1 : 0;
    const TInstruments staves(0, nullptr, false);
    CollectSwitches convert;
    convert.convert = true;
    convert.staves = &staves;
    convert.expressionOptions = options.get();
    CollectRegionExpressions(orvex::DispatcherEnvironment(), m_list, 1, 2, m_region, convert);
    // The measure assignment is replaced, not kept next to the note expression.
    EXPECT_TRUE(Assignments(1).empty());
    const RecordKey note = RecordKey::EntryDetail(kTagNoteExpression, EntryNumberOf(1, c.entry), 0);
    EXPECT_EQ(StoredWord(note, 0), 1);
    EXPECT_EQ(StoredWord(note, 2), c.horizontal);
    EXPECT_EQ(StoredWord(note, 4), c.vertical);
    // The word at byte 8 reads 0x8000 and the entry's bit 0 at byte 12 is set, both on the entry
    // that received the expression.
    EXPECT_EQ(static_cast<uint16_t>(StoredWord(note, 8)), 0x8000);
    const auto& entry = Document().EntriesOf(host::CellKey{1, 1, 0}).at(static_cast<size_t>(c.entry));
    EXPECT_EQ(hostapi::ReadU16(entry.data(), 12) & 1, 1);
    EXPECT_EQ(Stored(RecordKey::EntryDetail(kTagNoteExpression, EntryNumberOf(2, 0), 0)), nullptr)
        << "a single-staff expression stays on its staff";
}

INSTANTIATE_TEST_SUITE_P(Positions, CollectorAttachTest,
                         ::testing::Values(AttachCase{"AtZero", 0, false, 0, 0, 60},
                                           AttachCase{"BeforeTheStart", -30, false, 0, -30, 60},
                                           AttachCase{"ByTheMeasureWidth", 1100, false, 1, 4, 48},
                                           AttachCase{"AtTheSetOffset", 1100, true, 1, -14, 48}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DynamicWordsTest, OnlyTheExactWordsCount) {
    // Matching is case-sensitive: "dim." counts and "Dim." does not. A word anywhere in the text
    // counts, as "poco cresc." shows, but unrelated words such as "dolce" do not.
    EXPECT_TRUE(HasDynamicWords("dim. e poco rit."));
    EXPECT_FALSE(HasDynamicWords("Dim. e poco rit."));
    EXPECT_TRUE(HasDynamicWords("diminuendo"));
    EXPECT_TRUE(HasDynamicWords("poco cresc."));
    EXPECT_FALSE(HasDynamicWords("dolce"));
}

}  // namespace
