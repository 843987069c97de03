// Smart shapes, layout sums, range records and page items through the simulated host.
#include <gtest/gtest.h>

#include <utility>

#include "core/host/finxess.h"
#include "core/host/finxess_entries.h"
#include "core/host/page_items.h"
#include "core/host/smart_shapes.h"
#include "platform/hostapi/layout_records.h"
#include "tests/core/score_host_fixture.h"

namespace {

using namespace orvex;
using host::Bytes;
using host::RecordKey;
using L = hostapi::SmartShapeLayout;

// Staves 1 and 2 have entries at 0, 1024 and 2048 in measure 1. Shapes: 1 a hairpin over
// measures 1-3 on staff 1, 2 a slur over entries 1-3 of measure 1, 3 a slur from measure 1 into
// measure 2, 4 a hairpin in measure 2 of staff 2.
const char* const kShapes = R"(staff "A"
staff "B"
measures 4
notes 1 1 c4/4 e4/4 g4/2
notes 1 2 c4/1
notes 2 1 c4/4 d4/4 f4/2
notes 2 2 c4/1
shape 2 1 1@512 3@0 offset -24
shape 0 1 1:1 1:3
shape 1 1 1:2 2:1
shape 3 2 2@0 2@2048 offset 30
)";

// The record key of smart shape n; the tests read its layout words through StoredWord and
// StoredLong at the offsets named in L, and a missing key means the shape was never created or was
// deleted.
RecordKey Shape(int16_t n) {
    return RecordKey::Other(hostapi::kTagSmartShape, n, 0);
}

// Lists the shape numbers in the list's own order, walking places 0 to Count()-1, so that
// comparing with an expected vector checks both which shapes were loaded and their order.
std::vector<int32_t> Numbers(const TSmartShapes& shapes) {
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < shapes.Count(); ++i) {
        numbers.push_back(shapes.At(i)->Number);
    }
    return numbers;
}

// Adds readers of the link records that tie shapes to measures and to entries, and a way to name
// an entry of the parsed score by its place in a cell.
class SmartShapesTest : public testsupport::ScoreHostTest {
protected:
    /// The shape numbers linked from a measure (from an entry with `entry`), in link order.
    std::vector<int16_t> MeasureLinks(int32_t number, bool entry = false) {
        // Link records are keyed by inci from 0 upward; the walk stops at the first missing inci,
        // so a gap ends the list, and the first i16 of each record is the linked shape's number.
        // An entry key takes the full entry number, a measure key narrows it to i16.
        std::vector<int16_t> links;
        for (int16_t inci = 0;; ++inci) {
            const Bytes* link =
                Stored(entry ? RecordKey::EntryDetail(hostapi::kTagShapeEntryLink, number, inci)
                             : RecordKey::Other(hostapi::kTagShapeMeasureLink, static_cast<int16_t>(number), inci));
            if (link == nullptr) {
                return links;
            }
            links.push_back(hostapi::ReadI16(link->data(), 0));
        }
    }
    // The same walk over the entry-detail links of one entry; an entry with no link gives an empty
    // vector.
    std::vector<int16_t> EntryLinks(hostapi::EntryNumber entry) { return MeasureLinks(entry, true); }
    // The entry number of the index-th entry, counted from 0, in the cell of that staff and
    // measure with 0 as its third key field; at() throws when the cell has fewer entries.
    hostapi::EntryNumber EntryOf(int16_t staff, int16_t measure, size_t index) {
        return hostapi::ConstEntryView(Document().EntriesOf(host::CellKey{staff, measure, 0}).at(index).data())
            .number();
    }
};

TEST_F(SmartShapesTest, LoadsTheShapesOfARangeOnceEach) {
    Open(kShapes);
    TSmartShapes shapes;
    // Loading measures 2 to 2 gathers the hairpin linked from measures 1-3, the slur reaching into
    // measure 2 and the hairpin of staff 2, each once and in ascending number.
    shapes.LoadMeasureLinks(2, 2);
    EXPECT_EQ(Numbers(shapes), (std::vector<int32_t>{1, 3, 4}));
    // A last measure of 0 loads from measure 3 onward and records kAllMeasures as the last
    // measure; only the hairpin reaches measure 3 or 4.
    shapes.LoadMeasureLinks(3, 0);
    EXPECT_EQ(Numbers(shapes), (std::vector<int32_t>{1}));
    EXPECT_EQ(shapes.LastMeasure(), TSmartShapes::kAllMeasures);
    // From measure 1 with no end all four shapes load, and the hairpin still appears once although
    // measures 1, 2 and 3 each link it.
    shapes.LoadMeasureLinks(1, 0);
    ASSERT_EQ(shapes.Count(), 4);
    const TSmartShape& hairpin = *shapes.At(0);
    EXPECT_EQ(hairpin.Staff, 1);
    EXPECT_EQ(hairpin.Start, 512);
    EXPECT_EQ(hairpin.SortKey, 1125) << "measure 1 x 1000 + 512 x 1000 / 4096";
    // In kShapes shape 1 has offset -24 and shape 4 offset 30; the test expects the first below
    // the staff and the second above.
    EXPECT_FALSE(hairpin.Above);
    EXPECT_TRUE(shapes.At(3)->Above);
    // A place past Count() gives nullptr rather than failing.
    EXPECT_EQ(shapes.At(5), nullptr);
}

TEST_F(SmartShapesTest, ASortKeyOfALargeEntryNumberDoesNotOverflow) {
    Open("staff \"A\"\nmeasures 1\n");
    SmartShapeRecord record;
    hostapi::WriteI16(record.data(), L::kStartMeasure, 3);
    record.setStart(5000000);
    const TSmartShape shape(1, record);
    // Start 5000000 times 1000 is 5,000,000,000, past the int32 range; worked in long long the
    // expected key is 3000 + 1220703 = 1223703.
    EXPECT_EQ(shape.SortKey, 3000 + 5000000LL * 1000 / 4096);
}

TEST_F(SmartShapesTest, CopyToStaffCopiesEachShapeOnceWithItsLinks) {
    Open(kShapes);
    // Taken before the copy so that the source entry's own links can be checked afterwards.
    const hostapi::EntryNumber source = EntryOf(1, 1, 0);
    // Entry arrays of measure 1 on staff 1 (source) and staff 2 (target), between which
    // entry-attached ends are mapped; both are released after the copy.
    EntryArray* from = LoadEntryArray(0, 1, 1, 0, 1);
    EntryArray* to = LoadEntryArray(0, 2, 1, 0, 1);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    TSmartShapes shapes;
    // New shapes are numbered on from the four already stored, so the two copies become shapes 5
    // and 6.
    EXPECT_EQ(shapes.CopyToStaff(1, 2, 1, 3, true, true, from, to), 2);
    ReleaseEntryArray(from);
    ReleaseEntryArray(to);

    // The hairpin (shape 5) and the slur within measure 1 (shape 6); the slur into measure 2 is not
    // copied, and the hairpin is copied once although three measures link it.
    EXPECT_EQ(Stored(Shape(7)), nullptr);
    EXPECT_EQ(StoredWord(Shape(5), L::kStartStaff), 2);
    EXPECT_EQ(StoredWord(Shape(5), L::kEndStaff), 2);
    EXPECT_EQ(StoredLong(Shape(5), L::kStart), 512);
    // New links are appended after each measure's existing ones: measure 1 gains both copies,
    // measure 3 only the hairpin copy.
    EXPECT_EQ(MeasureLinks(1), (std::vector<int16_t>{1, 2, 3, 5, 6}));
    EXPECT_EQ(MeasureLinks(3), (std::vector<int16_t>{1, 5}));
    // The slur maps entry 1 to staff 2's entry 1 and entry 3 to its entry 3.
    EXPECT_EQ(StoredLong(Shape(6), L::kStart), EntryOf(2, 1, 0));
    EXPECT_EQ(StoredLong(Shape(6), L::kEnd), EntryOf(2, 1, 2));
    // Each mapped target entry gets one link naming shape 6, while the source's first entry still
    // names shape 2.
    EXPECT_EQ((std::vector{EntryLinks(EntryOf(2, 1, 0)), EntryLinks(EntryOf(2, 1, 2)), EntryLinks(source)}),
              (std::vector<std::vector<int16_t>>{{6}, {6}, {2}}))
        << "the source entry's link is untouched";
    // The two entries linked say so in their second flag word, as the document holds them; the
    // entry between them does not.
    const auto shapesFlag = [&](size_t index) {
        // Reads the flag word from the document's stored entries of staff 2, measure 1, not from
        // the released array.
        return hostapi::ConstEntryView(Document().EntriesOf(host::CellKey{2, 1, 0}).at(index).data()).moreFlags() &
               hostapi::kEntryMoreSmartShapes;
    };
    EXPECT_EQ(
        (std::vector{shapesFlag(0), shapesFlag(1), shapesFlag(2)}),
        (std::vector<decltype(shapesFlag(0))>{hostapi::kEntryMoreSmartShapes, 0, hostapi::kEntryMoreSmartShapes}));

    // Onto the same staff: the copies' own links are not walked again.
    EXPECT_EQ(shapes.CopyToStaff(2, 2, 2, 2, false, true, nullptr, nullptr), 2);
    EXPECT_EQ(Stored(Shape(9)), nullptr);
}

TEST_F(SmartShapesTest, EntryAttachedShapesNeedMappedEntries) {
    Open(kShapes);
    EntryArray* from = LoadEntryArray(0, 1, 1, 0, 1);
    // Staff 2 has no notes in measure 3, so this array holds no entries to map onto.
    EntryArray* empty = LoadEntryArray(0, 2, 3, 0, 1);
    EntryArray* late = LoadEntryArray(0, 2, 1, 0, 1);
    late->entry(0).setPosition(512);  // the slur's end (at 2048) maps, its start (at 0) does not
    TSmartShapes shapes;
    // The hairpin of measure 1 is not copied by these calls, so each zero comes from the slur: no
    // target entries, only its end mapped after the move, or no arrays at all.
    EXPECT_EQ(shapes.CopyToStaff(1, 2, 1, 1, true, false, from, empty), 0);
    EXPECT_EQ(shapes.CopyToStaff(1, 2, 1, 1, true, false, from, late), 0);
    EXPECT_EQ(shapes.CopyToStaff(1, 2, 1, 1, true, false, nullptr, nullptr), 0);
    // Every loaded array is released, and ReleaseEntryArray reports true for each of the three.
    for (EntryArray* array : {from, empty, late}) {
        EXPECT_TRUE(ReleaseEntryArray(array));
    }
    // No shape 5 means none of the failed copies left a record behind.
    EXPECT_EQ(Stored(Shape(5)), nullptr);
}

TEST_F(SmartShapesTest, CreateNewCopiesMeasureShapesAndStopsAtADuplicate) {
    Open(kShapes);
    TSmartShapes shapes;
    shapes.LoadMeasureLinks(1, 0);
    // Creating from staff 1 onto staff 2 over measure 3 takes the one shape of staff 1 ending
    // there, the hairpin, as shape 5, and adds its link after those already in measure 2.
    EXPECT_EQ(shapes.CreateNew(1, 2, 3, 3, true), 1) << "the hairpin ends in measure 3";
    EXPECT_EQ(StoredWord(Shape(5), L::kStartStaff), 2);
    EXPECT_EQ(MeasureLinks(2), (std::vector<int16_t>{1, 3, 4, 5}));
    // Loaded again so that shape 5 is in the list for the duplicate check.
    shapes.LoadMeasureLinks(1, 0);
    EXPECT_EQ(shapes.CreateNew(1, 2, 1, 4, true), 0) << "shape 5 already starts there";
    // No shape 6 shows nothing was created before the stop.
    EXPECT_EQ(Stored(Shape(6)), nullptr);
    EXPECT_EQ(shapes.CreateNew(1, 2, 4, 4, false), 0) << "no shape of staff 1 touches measure 4";
    EXPECT_EQ(shapes.CreateNew(1, 2, 1, 1, false), 1) << "the hairpin starts there; shapes 2 and 3 are on entries";
    // The new shape 6 sits on staff 2 and starts in measure 1, as the hairpin does on staff 1.
    EXPECT_EQ(std::pair(StoredWord(Shape(6), L::kStartStaff), StoredWord(Shape(6), L::kStartMeasure)),
              std::pair(int16_t{2}, int16_t{1}));
}

TEST_F(SmartShapesTest, ParkRetypeAndDelete) {
    Open(kShapes);
    const hostapi::EntryNumber second = EntryOf(1, 1, 1);
    TSmartShapes shapes;
    shapes.LoadMeasureLinks(1, 0);
    // Parking staff 2 moves both staff words of its shape to kParkingStaff and leaves the shapes
    // of staff 1 alone.
    shapes.ParkStaff(2, 2);
    EXPECT_EQ(StoredWord(Shape(4), L::kStartStaff), TSmartShapes::kParkingStaff);
    EXPECT_EQ(StoredWord(Shape(4), L::kEndStaff), TSmartShapes::kParkingStaff);
    EXPECT_EQ(StoredWord(Shape(1), L::kStartStaff), 1);

    // Shape 3, which starts at the second entry, becomes kind 15; shape 2, which starts at the
    // first entry and passes over the second, keeps kind 0.
    shapes.RetypeEntrySlurs(1, 1, second);
    EXPECT_EQ(StoredWord(Shape(3), L::kKind), 15);
    EXPECT_EQ(StoredWord(Shape(2), L::kKind), 0);

    const hostapi::EntryNumber first = EntryOf(1, 1, 0);
    const hostapi::EntryNumber third = EntryOf(1, 1, 2);
    // The third entry must hold a link before the delete, or the later check of its empty links
    // would prove nothing.
    ASSERT_NE(Stored(RecordKey::EntryDetail(hostapi::kTagShapeEntryLink, third, 0)), nullptr);
    shapes.DeleteAll(third);  // the slur of shape 2 ends there
    EXPECT_EQ(Stored(Shape(2)), nullptr);
    EXPECT_EQ(Numbers(shapes), (std::vector<int32_t>{1, 3, 4}));
    // Its links go with it; the links of the other shapes stay, moved down in their measure.
    EXPECT_EQ(MeasureLinks(1), (std::vector<int16_t>{1, 3})) << "no link names a shape that is gone";
    EXPECT_EQ(MeasureLinks(2), (std::vector<int16_t>{1, 3, 4}));
    EXPECT_EQ((std::vector{EntryLinks(first), EntryLinks(third), EntryLinks(second)}),
              (std::vector<std::vector<int16_t>>{{}, {}, {3}}))
        << "the link of shape 3 stays";
    // Parking after a delete must not store the removed shape again.
    shapes.ParkStaff(1, 1);
    EXPECT_EQ(Stored(Shape(2)), nullptr) << "a deleted shape is not saved back";

    // Two slurs meet at a note where the later one's link comes second: only its own link goes.
    Open("staff \"A\"\nmeasures 1\nnotes 1 1 c4/4 d4/4 e4/2\nshape 0 1 1:2 1:3\nshape 0 1 1:1 1:2\n");
    shapes.LoadMeasureLinks(1, 0);
    shapes.DeleteAll(EntryOf(1, 1, 0));
    EXPECT_EQ((std::vector{MeasureLinks(1), EntryLinks(EntryOf(1, 1, 1))}),
              (std::vector<std::vector<int16_t>>{{1}, {1}}));
}

TEST_F(SmartShapesTest, Searches) {
    Open(kShapes);
    TSmartShapes shapes;
    shapes.LoadMeasureLinks(1, 0);
    // The hairpin (kind 2, staff 1, from 1@512 to 3@0) answers these: measure 2 lies inside it, in
    // measure 1 it counts from EDU 512, and at 3@1 it has ended.
    EXPECT_TRUE(shapes.FindInRange(2, 1, 0, 2));
    EXPECT_TRUE(shapes.FindInRange(1, 1, 512, 2));
    EXPECT_FALSE(shapes.FindInRange(1, 1, 511, 2)) << "before the start";
    EXPECT_FALSE(shapes.FindInRange(3, 1, 1, 2)) << "after the end";
    EXPECT_FALSE(shapes.FindInRange(2, 1, 0, 3)) << "another kind";
    EXPECT_FALSE(shapes.FindInRange(1, 1, 1024, 0)) << "entry-attached shapes do not count";
    // The hairpin reaches measure 3 on staff 1; staff 1 has nothing in measure 4, and staff 2's
    // only shape lies in measure 2.
    EXPECT_TRUE(shapes.FindByStaff(3, 1));
    EXPECT_FALSE(shapes.FindByStaff(4, 1) || shapes.FindByStaff(1, 2));

    // Shape 2's record, turned into kind 26 with end note 2 and saved under its own number;
    // Refresh reads it again so the searches see the change.
    SmartShapeRecord gliss = shapes.At(1)->Record;
    gliss.setKind(26);
    hostapi::WriteI16(gliss.data(), L::kEndNote, 2);
    ASSERT_TRUE(SaveSmartShapeRecord(2, gliss));
    shapes.Refresh(1, 0);
    // Shape 2 starts at the first entry, so a kind 25 or 26 shape is found there and not at the
    // second.
    EXPECT_TRUE(shapes.FindKind25or26(EntryOf(1, 1, 0)));
    EXPECT_FALSE(shapes.FindKind25or26(EntryOf(1, 1, 1)));
    // At the third entry, where shape 2 ends, asking with 2, the end note just written, returns
    // shape 2; asking with 1 finds none and returns 0.
    EXPECT_EQ(shapes.FindByEnds(EntryOf(1, 1, 2), 2), 2);
    EXPECT_EQ(shapes.FindByEnds(EntryOf(1, 1, 2), 1), 0);
}

TEST_F(SmartShapesTest, RefreshChecksTheListAndReloadsWhenAShapeMoved) {
    Open(kShapes);
    TSmartShapes shapes;
    // Refresh with no list loaded loads measures 1-3, which link all four shapes.
    shapes.Refresh(1, 3);
    ASSERT_EQ(shapes.Count(), 4);
    // A new shape stored after the load is appended; a changed offset is read again.
    SmartShapeRecord record = shapes.At(0)->Record;
    hostapi::WriteI16(record.data(), L::kStartOffset, 99);
    ASSERT_TRUE(SaveSmartShapeRecord(1, record));
    // CreateSmartShapeRecord hands back the next free number through fresh: 5, after the score's
    // four shapes.
    int32_t fresh = -1;
    ASSERT_TRUE(CreateSmartShapeRecord(fresh, record));
    EXPECT_EQ(fresh, 5);
    // A range inside the loaded one is checked in place: the new record is appended, shape 1's
    // changed offset is read again, and the first measure stays 1.
    shapes.Refresh(2, 3);
    EXPECT_EQ(Numbers(shapes), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(shapes.At(0)->Record.startOffset(), 99);
    EXPECT_EQ(shapes.FirstMeasure(), 1) << "checked, not reloaded";

    // A shape that moved to another measure makes the whole range load again (shape 5 has no links).
    hostapi::WriteI16(record.data(), L::kStartMeasure, 2);
    ASSERT_TRUE(SaveSmartShapeRecord(1, record));
    // Shape 1 now starts in measure 2, so the list is rebuilt from the links, and shape 5, created
    // without links, drops out.
    shapes.Refresh(1, 3);
    EXPECT_EQ(Numbers(shapes), (std::vector<int32_t>{1, 2, 3, 4}));

    // A range outside the loaded one loads afresh.
    shapes.Refresh(3, 4);
    // Measures 3-4 are not inside 1-3, so the list loads again from measure 3, where only the
    // hairpin is linked.
    EXPECT_EQ(Numbers(shapes), (std::vector<int32_t>{1}));
    EXPECT_EQ(shapes.FirstMeasure(), 3);
}

// Two documents of the same name hold the same shapes 1-4 and each a shape 5 of its own: the first
// in measure 1, the second in measure 4. A list of measures 3-4 loaded from the first is loaded
// afresh for the second: the host's identity of a document tells them apart, not their name.
TEST_F(SmartShapesTest, RefreshKnowsADocumentByItsIdentityNotItsName) {
    // Here the extra shape 5 lies on staff 2 in measure 1, outside measures 3-4.
    Open(std::string(kShapes) + "shape 3 2 1@0 1@2048\n");
    TSmartShapes shapes;
    shapes.Refresh(3, 4);
    EXPECT_EQ(Numbers(shapes), (std::vector<int32_t>{1}));
    // Here shape 5 lies on staff 1 in measure 4, so only a fresh load finds it.
    Open(std::string(kShapes) + "shape 3 1 4@0 4@2048\n");
    ASSERT_EQ(Document().Name(), "test");
    shapes.Refresh(3, 4);
    EXPECT_EQ(Numbers(shapes), (std::vector<int32_t>{1, 5}));
}

TEST_F(SmartShapesTest, AdjustInRegionChangesHairpinsOfTheRegionOnly) {
    Open(kShapes);
    SmartShapeRecord record;
    ASSERT_TRUE(LoadSmartShapeRecord(1, record));
    // Sets bits 0 and 1 of the hairpin's word 2 before the adjustment.
    hostapi::WriteU16(record.data(), L::kWord2, 0x0003);
    ASSERT_TRUE(SaveSmartShapeRecord(1, record));
    TSmartShapes shapes;
    shapes.LoadMeasureLinks(1, 0);
    // Region: staff 1, measures 3-4, start and end EDU 0; the hairpin ends at 3@0, inside it.
    // Afterwards bit 0 of word 2 is clear (0x0003 becomes 0x0002), bit 1 stays, and words 22, 52
    // and 68 hold 7.
    shapes.AdjustInRegion(testsupport::Region(1, 1, 3, 4, 0, 0), true, 7);
    EXPECT_EQ((std::vector{StoredWord(Shape(1), L::kWord2), StoredWord(Shape(1), L::kWord22),
                           StoredWord(Shape(1), L::kWord52), StoredWord(Shape(1), L::kWord68)}),
              (std::vector<int16_t>{0x0002, 7, 7, 7}));
    EXPECT_EQ(StoredWord(Shape(4), L::kWord22), 0) << "staff 2 lies outside the region";
}

TEST_F(SmartShapesTest, CollectRangeTakesTheWantedShapesIntoTheSums) {
    Open(kShapes);
    TSmartShapes shapes;
    shapes.LoadMeasureLinks(1, 0);
    // Measures 1-2 from EDU 0; the end EDU is not set here.
    hostapi::SelectionRecord range;
    range.setFirstMeasure(1);
    range.setLastMeasure(2);
    range.setStartEdu(0);
    // Collects staff 1 over measures 1-2 against base -100; of the staff's shapes only the hairpin
    // is of a wanted kind.
    shapes.CollectRange(1, 1, 2, range, true, false, true, false, -100);
    EXPECT_TRUE(shapes.At(0)->Taken);
    EXPECT_FALSE(shapes.At(1)->Taken) << "a slur is not a wanted kind";
    LayoutSum expected;
    LayoutSumCompute(expected, false, -24, -100);  // -124 lies below the base
    EXPECT_EQ(shapes.Sums, expected);
    EXPECT_FALSE(shapes.At(0)->Above);

    range.setStartEdu(600);  // the hairpin starts before the range and ends after it
    shapes.CollectRange(1, 1, 2, range, true, false, true, false, -100);
    EXPECT_FALSE(shapes.At(0)->Taken);
    // Each collection starts from empty sums: with nothing taken they equal a default LayoutSum.
    EXPECT_EQ(shapes.Sums, LayoutSum{});
}

TEST_F(SmartShapesTest, AStaffIndexAnswersAsTheWalksOverTheList) {
    Open(kShapes);
    TSmartShapes shapes;
    shapes.LoadMeasureLinks(1, 0);
    // One index per staff, built from the loaded list; its answers must match the list's own
    // walks.
    const TStaffShapeIndex first(shapes, 1);
    const TStaffShapeIndex second(shapes, 2);
    // Measures 0 and 5 lie outside the score's four, so they also test the index at its bounds.
    for (int32_t measure = 0; measure <= 5; ++measure) {
        EXPECT_EQ(first.Spans(measure), shapes.FindByStaff(measure, 1)) << "measure " << measure;
        EXPECT_EQ(second.Spans(measure), shapes.FindByStaff(measure, 2)) << "measure " << measure;
    }
    EXPECT_TRUE(first.Spans(3)) << "the hairpin reaches measure 3 though the later slurs end before";
    // Overlapping returns places in the list, not shape numbers: places 0-2 hold shapes 1-3 of
    // staff 1 and place 3 holds shape 4 of staff 2. Measure 2 is overlapped by the hairpin and by
    // the slur into it.
    EXPECT_EQ(first.Overlapping(1, 1), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(first.Overlapping(2, 2), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(first.Overlapping(3, 4), (std::vector<int32_t>{0}));
    EXPECT_TRUE(first.Overlapping(4, 4).empty());
    EXPECT_EQ(second.Overlapping(1, 4), (std::vector<int32_t>{3}));

    hostapi::SelectionRecord range;
    range.setFirstMeasure(1);
    range.setLastMeasure(2);
    range.setStartEdu(0);
    // The same collection through the index must give the same sums and taken places as the walk
    // without it.
    shapes.CollectRange(1, 1, 2, range, true, false, true, false, -100, &first);
    EXPECT_EQ(shapes.TakenPlaces(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(shapes.At(0)->Taken);
    const LayoutSum indexed = shapes.Sums;
    shapes.CollectRange(1, 1, 2, range, true, false, true, false, -100);
    EXPECT_EQ(shapes.Sums, indexed);
    EXPECT_EQ(shapes.TakenPlaces(), (std::vector<int32_t>{0}));

    // Collecting staff 2 against base 0 drops the marks of the staff 1 collection and takes shape
    // 4 at place 3.
    shapes.CollectRange(2, 2, 2, range, true, false, true, false, 0, &second);
    EXPECT_FALSE(shapes.At(0)->Taken) << "the marks of the last collection go";
    EXPECT_EQ(shapes.TakenPlaces(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(shapes.At(3)->Taken);
}

// One LayoutOffsetOfKind case: whether the shape is above, the kind number passed, and the offset
// expected.
struct SumCase {
    const char* name;
    bool above;
    int32_t kind, expected;
};

// Each LayoutSumCompute adds offset and base: -30 + -10 = -40 and -60 + -20 = -80 below, 50 + 0
// above; the below half then counts 2 with sum -120, nearest -40, farthest -80 and lowest base
// -20.
TEST(LayoutSumTest, OffsetsOfEachKind) {
    LayoutSum sums;
    LayoutSumCompute(sums, false, -30, -10);  // -40
    LayoutSumCompute(sums, false, -60, -20);  // -80
    LayoutSumCompute(sums, true, 50, 0);
    EXPECT_EQ((std::vector{sums.countBelow, sums.sumBelow, sums.lowestBelow, sums.highestBelow,
                           sums.lowestReferenceBelow, sums.highestReferenceAbove, sums.lowestAbove}),
              (std::vector{2, -120, -80, -40, -20, 0, 50}));
    const SumCase cases[] = {
        {"below, nearest the staff", false, 0, 5 - 40},
        {"below, farthest", false, 1, 5 - 80},
        {"below, average", false, 2, 5 - 60},
        {"fixed", false, 3, 5 + 7},
        {"above, nearest", true, 0, 5 + 50},
        {"above, average", true, 9, 5 + 50},
    };
    for (const SumCase& c : cases) {
        // The 5 is added to every result and the 7 is kind 3's own term; the average below is -120
        // / 2 = -60.
        EXPECT_EQ(LayoutOffsetOfKind(sums, c.above, c.kind, 5, 1234, 7), c.expected) << c.name;
    }
    const LayoutSum empty;
    // With no shapes kind 0 returns the 1234 passed in, while kind 3 still gives 5 + 7.
    EXPECT_EQ(LayoutOffsetOfKind(empty, true, 0, 5, 1234, 7), 1234);
    EXPECT_EQ(LayoutOffsetOfKind(empty, true, 3, 5, 1234, 7), 12) << "kind 3 needs no shapes";
    // An empty sum starts at the int32 extremes, which the first shape computed replaces.
    EXPECT_EQ(std::pair(empty.lowestBelow, empty.highestAbove),
              std::pair(0x7FFFFFFF, static_cast<int32_t>(0x80000000)));
}

// other holds one shape below (-30) and one above (40); sums holds one above (10).
TEST(LayoutSumTest, AccumulateWantedHalvesAndFillEmptyOnes) {
    LayoutSum other;
    LayoutSumCompute(other, false, -30, 0);
    LayoutSumCompute(other, true, 40, 0);
    LayoutSum sums;
    LayoutSumCompute(sums, true, 10, 0);
    LayoutSum onlyBelow = sums;
    // A true first flag takes only other's below half; the above half keeps its single shape.
    LayoutSumAccumulate(onlyBelow, other, true, false, false);
    EXPECT_EQ(onlyBelow.countBelow, 1);
    EXPECT_EQ(onlyBelow.countAbove, 1) << "above not wanted";
    LayoutSum filled = sums;
    // With the third flag set the empty below half takes other's shape, while the above half,
    // which already holds one, is left as it is.
    LayoutSumAccumulate(filled, other, false, false, true);
    EXPECT_EQ(filled.countBelow, 1) << "the empty half is filled";
    EXPECT_EQ(filled.countAbove, 1) << "a half with shapes is not";
    // Adding other's above half: 10 and 40 give count 2, sum 50, highest 40, lowest 10.
    LayoutSumAccumulate(filled, other, false, true, false);
    EXPECT_EQ((std::vector{filled.countAbove, filled.sumAbove, filled.highestAbove, filled.lowestAbove}),
              (std::vector{2, 50, 40, 10}));
}

// A measure and EDU position, and whether MeasureInRange should find it inside the region.
struct RangeCase {
    int32_t measure;
    hostapi::Edu position;
    bool inside;
};

TEST_F(SmartShapesTest, MeasureInRangeLooksAtPositionsInTheEndMeasures) {
    // The first two measures are in 3/4, so MeasureLengthOrDefault gives 3072 for measure 2, and
    // 4096 for measure 9.
    Open("staff \"A\"\nmeasures 2 time 3/4\nmeasures 3\n");
    hostapi::SelectionRecord region;
    region.setFirstMeasure(2);
    region.setLastMeasure(4);
    region.setStartEdu(1024);
    region.setEndEdu(2048);
    // Region measures 2-4 from EDU 1024 to 2048: in the first measure only positions from 1024
    // count, in the last only up to 2048 inclusive, and a middle measure counts at any position,
    // even 99999.
    const RangeCase cases[] = {{1, 4000, false}, {2, 1023, false}, {2, 1024, true}, {3, 99999, true},
                               {4, 2048, true},  {4, 2049, false}, {5, 0, false}};
    for (const RangeCase& c : cases) {
        EXPECT_EQ(MeasureInRange(c.measure, c.position, region, 0), c.inside)
            << "measure " << c.measure << " at " << c.position;
    }
    region.setEndEdu(0);
    EXPECT_TRUE(MeasureInRange(4, 4095, region, 0)) << "end 0 is the end of the measure";
    // The three-argument form judges a measure against first and last measure alone: the first
    // answers AtEnd, one between answers Inside.
    EXPECT_EQ(MeasureInRange(2, 2, 4), RangePlace::AtEnd);
    EXPECT_EQ(MeasureInRange(3, 2, 4), RangePlace::Inside);
    EXPECT_EQ(MeasureInRange(5, 2, 4), RangePlace::Outside);
    EXPECT_EQ(MeasureLengthOrDefault(1, 2), 3072);
    EXPECT_EQ(MeasureLengthOrDefault(1, 9), 4096);
}

TEST_F(SmartShapesTest, ClipShapeRangeRecordsReplacesTheTargetsOverlappingRanges) {
    // A shape range record of kSize bytes, zero but for its first and last measure.
    const auto range = [](int16_t first, int16_t last) {
        Bytes bytes(hostapi::ShapeRangeLayout::kSize, 0);
        hostapi::WriteI16(bytes.data(), hostapi::ShapeRangeLayout::kFirstMeasure, first);
        hostapi::WriteI16(bytes.data(), hostapi::ShapeRangeLayout::kLastMeasure, last);
        return bytes;
    };
    const auto put = [&](int16_t key, int16_t inci, Bytes bytes) {
        Document().Records().Save(RecordKey::Other(hostapi::kTagShapeRange, key, inci), std::move(bytes));
    };
    // Each year opens a new document; on a 1998 host the clip returns false and leaves the
    // target's records as they were.
    for (const int32_t year : {1998, 2000}) {
        SCOPED_TRACE("host year " + std::to_string(year));
        Open("staff \"A\"\nmeasures 9\n", year);
        // Source key 1 holds ranges 1-3 and 5-9; target key 2 holds 2-4, 7-8 and 4-6.
        put(1, 0, range(1, 3));
        put(1, 1, range(5, 9));
        put(2, 0, range(2, 4));
        put(2, 1, range(7, 8));
        put(2, 2, range(4, 6));
        if (year < 2000) {
            EXPECT_FALSE(ClipShapeRangeRecords(1, 2, 3, 6));
            EXPECT_EQ(*Stored(RecordKey::Other(hostapi::kTagShapeRange, 2, 0)), range(2, 4));
            continue;
        }
        // Clipping to measures 3-6: the target's ranges overlapping 3-6 (2-4 and 4-6) go, 7-8 is
        // kept and moves to inci 0, and the source ranges cut to 3-6 follow as 3-3 and 5-6,
        // leaving no inci 3.
        ASSERT_TRUE(ClipShapeRangeRecords(1, 2, 3, 6));
        EXPECT_EQ(*Stored(RecordKey::Other(hostapi::kTagShapeRange, 2, 0)), range(7, 8)) << "kept";
        EXPECT_EQ(*Stored(RecordKey::Other(hostapi::kTagShapeRange, 2, 1)), range(3, 3));
        EXPECT_EQ(*Stored(RecordKey::Other(hostapi::kTagShapeRange, 2, 2)), range(5, 6));
        EXPECT_EQ(Stored(RecordKey::Other(hostapi::kTagShapeRange, 2, 3)), nullptr);
        EXPECT_FALSE(ClipShapeRangeRecords(2, 2, 1, 9)) << "onto itself it would lose the ranges";
        // The refused call leaves the target's records in place.
        EXPECT_NE(Stored(RecordKey::Other(hostapi::kTagShapeRange, 2, 2)), nullptr);
    }
}

// ---- Page items ----

TEST_F(SmartShapesTest, APageGraphicPathOf25CharactersTakesThreePieces) {
    Open("staff \"A\"\nmeasures 1\n");
    TPageGraphics graphic;
    graphic.path = "C:\\GRAPHICS\\LOGO-2001.EPS";
    ASSERT_EQ(graphic.path.size(), 25u);
    hostapi::WriteI16(graphic.record.data(), 0, 0x0101);
    ASSERT_TRUE(CreatePageGraphic(graphic, 3));
    // 25 characters split into pieces of twelve, 12 + 12 + 1, stored as three path records under
    // file key 1 with incis 0-2.
    const std::vector<std::string> pieces = {"C:\\GRAPHICS\\", "LOGO-2001.EP", "S"};
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Bytes* piece = Stored(RecordKey::Other(hostapi::kTagFilePath, 1, static_cast<int16_t>(i)));
        ASSERT_NE(piece, nullptr) << "piece " << i;
        // Each piece is read up to its first zero byte, so each stored piece holds its text
        // followed by a zero.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(piece->data())), pieces[i]);
    }
    EXPECT_EQ(Stored(RecordKey::Other(hostapi::kTagFilePath, 1, 3)), nullptr);
    EXPECT_EQ(StoredWord(RecordKey::Other(hostapi::kTagFileRecord, 1, 0), hostapi::FileRecordLayout::kPath), 1);
    EXPECT_EQ(StoredWord(RecordKey::Other(hostapi::kTagPageGraphic, 3, 0), hostapi::PageGraphicLayout::kFile), 1);

    TPageGraphics back;
    // Index 0 reads back the path joined from its pieces, the page and the record's first word; no
    // second graphic exists yet.
    ASSERT_TRUE(LoadPageGraphic(3, back, 0));
    EXPECT_EQ(back.path, graphic.path);
    EXPECT_EQ(back.page, 3);
    EXPECT_EQ(hostapi::ReadI16(back.record.data(), 0), 0x0101);
    EXPECT_FALSE(LoadPageGraphic(3, back, 1));

    TPageGraphics exact;
    exact.path = "ABCDEFGHIJKL";
    // A second graphic on page 3 takes index 1 and file key 2; twelve characters fill one piece
    // exactly.
    ASSERT_TRUE(CreatePageGraphic(exact, 3));
    ASSERT_TRUE(LoadPageGraphic(3, back, 1));
    EXPECT_EQ(back.path, "ABCDEFGHIJKL");
    EXPECT_EQ(Stored(RecordKey::Other(hostapi::kTagFilePath, 2, 1)), nullptr) << "twelve characters are one piece";
}

TEST_F(SmartShapesTest, PageTextsGetANewTextBlockEach) {
    Open("staff \"A\"\nmeasures 1\npagetext 1 \"^font(Times)Title\"\n");
    TPageText title;
    // Page 1's first text as the score gives it, with its ^font command left in the text.
    ASSERT_TRUE(LoadPageText(1, title, 0));
    EXPECT_EQ(title.text, "^font(Times)Title") << "kept as stored";
    EXPECT_EQ(title.page, 1);
    const int16_t block = hostapi::ReadI16(title.record.data(), hostapi::PageTextLayout::kTextBlock);

    // Copying to page 2 stores the same text under a new text block, not the one read from page 1.
    ASSERT_TRUE(CreatePageText(title, 2));
    TPageText copy;
    ASSERT_TRUE(LoadPageText(2, copy, 0));
    EXPECT_EQ(copy.text, title.text);
    EXPECT_NE(hostapi::ReadI16(copy.record.data(), hostapi::PageTextLayout::kTextBlock), block);
    EXPECT_FALSE(LoadPageText(2, copy, 1));

    // With writes of that tag refused the create fails, and no page-text record is left on page 3.
    m_host->SetWritesRefused(hostapi::MakeTag("SOTX"), true);
    EXPECT_FALSE(CreatePageText(title, 3));
    EXPECT_EQ(Stored(RecordKey::Other(hostapi::kTagPageText, 3, 0)), nullptr) << "no page text without its text";
}

}  // namespace
