// Staff lists and staff groups through the simulated host: loading with names, relative lists of
// systems from 2001, editing and writing back, groups starting at a staff, removal and adoption.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "core/host/access_state.h"
#include "core/host/finxess.h"
#include "core/host/host_info.h"
#include "core/host/staff_lists.h"
#include "core/host/staff_systems.h"
#include "platform/host/record_layouts.h"
#include "platform/hostapi/layout_records.h"
#include "tests/core/score_host_fixture.h"
#include "tests/support/case_names.h"

namespace {

using namespace orvex;
using host::RecordKey;

// Four staves over two measures: staff 2 gives only a full name and staff 3 gives two empty names,
// so loading falls back to a numbered placeholder for staff 3.
const char* const kFourStaves = R"(staff "Flute" "Fl."
staff "Oboe"
staff "" ""
staff "Horn"
measures 2
)";

// Key of entry inci in staff list list; the tests read the staff number as the word at byte 0 and
// the position as the long at byte 8.
RecordKey Usage(int16_t list, int16_t inci) {
    return RecordKey::Other(host::kTagStaffListEntry, list, inci);
}
// Key of a group record of a list; the tests read the group's first staff at byte 0 and its last
// staff at byte 2.
RecordKey Group(int16_t list, int16_t group) {
    return RecordKey::Detail(hostapi::kTagStaffGroup, list, group, 0);
}

// Positions in list order through the zero-based At.
std::vector<int32_t> Positions(const TInstruments& list) {
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < list.Count(); ++i) {
        positions.push_back(list.At(i).position());
    }
    return positions;
}

// Staff numbers through the one-based ByNumber, which gives 0 for 0 and for Count() + 1.
std::vector<int16_t> Staves(const TInstruments& list) {
    std::vector<int16_t> staves;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        staves.push_back(list.ByNumber(i));
    }
    return staves;
}

// Builds an entry holding only a staff number and a position, for the starting lists of the insert
// cases.
TInstrRec Record(int16_t staff, int32_t position) {
    TInstrRec record;
    record.entry.setStaff(staff);
    record.setPosition(position);
    return record;
}

class StaffListsTest : public testsupport::ScoreHostTest {};

// The score list comes out in document order, spaced 200 apart from 0, and staff 3's empty names
// become a placeholder with its number.
TEST_F(StaffListsTest, LoadsTheScoreListWithNamesInTheMenuLanguage) {
    Open(kFourStaves);
    TInstruments list(0, nullptr, false);
    EXPECT_EQ(Staves(list), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{0, -200, -400, -600}));
    EXPECT_EQ(list.At(0).name, "Flute");
    EXPECT_EQ(list.At(2).name, "[Staff 3]");
    EXPECT_EQ(list.CountAtLoad(), 4);
    EXPECT_EQ(list.ByNumber(0), 0);
    EXPECT_EQ(list.ByNumber(5), 0);
    // IndexOf is one-based: staff 4 sits at index 4.
    EXPECT_EQ(list.IndexOf(4), 4);
    EXPECT_FALSE(list.Contains(9));
    // After switching the host language and reloading, the placeholder wording changes while the
    // number stays.
    TheAccessLayer.host.language = 1;
    list.Load(0, true);  // the service's names are not bound: the document's are read
    EXPECT_EQ(list.At(2).name, "[System 3]");
}

// On a 2001 host, system 1 spans measures 1-2 and its list holds staves 2 and 4, stored at 0 and
// -200.
TEST_F(StaffListsTest, From2001ASystemListIsRelativeToItsSystem) {
    Open(std::string(kFourStaves) + "system 1 2\nstafflist 1 2 4\n", 2001);
    // The system's list starts at its top staff offset.
    TStaffSystems systems;
    systems.At(0).setTopStaffOffset(-50);
    ASSERT_TRUE(SaveSystem(systems, 1));
    TInstruments list(1, &systems, false);
    // Loaded positions add the system's top staff offset to the stored ones: 0 - 50 = -50 and -200
    // - 50 = -250.
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{-50, -250}));

    // Moving both entries makes the save store entry 0 as 0 and entry 1 as -380 - (-80) = -300,
    // and puts -80 into the system's offset in both stored forms.
    list.At(0).setPosition(-80);
    list.At(1).setPosition(-380);
    ASSERT_TRUE(list.Save(1));
    SCOPED_TRACE("'SOIu' (1, 0..1)");
    EXPECT_EQ(StoredLong(Usage(1, 0), 8), 0);
    EXPECT_EQ(StoredWord(Usage(1, 0), 4), 1) << "entry 0 carries the list key";
    EXPECT_EQ(StoredLong(Usage(1, 1), 8), -300) << "stored relative to entry 0";
    EXPECT_EQ(StoredWord(RecordKey::Other(hostapi::kTagStaffSystem2001, 1, 0), 0), -80);
    EXPECT_EQ(StoredWord(RecordKey::Other(hostapi::kTagStaffSystem, 1, 0), 0), -80);
    // A fresh load gives back the edited positions, so the save and the load are inverses.
    TInstruments again(1, &systems, false);
    EXPECT_EQ(Positions(again), (std::vector<int32_t>{-80, -380}));
}

// Before 2001 no offset is taken out: entry 0 stores -80 as it is, and entry 1 keeps the -200 it
// was loaded with.
TEST_F(StaffListsTest, BeforeTheYear2001ASystemListIsAbsolute) {
    Open(std::string(kFourStaves) + "system 1 2\nstafflist 1 2 4\n", 2000);
    TStaffSystems systems;
    TInstruments list(1, &systems, false);
    list.At(0).setPosition(-80);
    ASSERT_TRUE(list.Save(1));
    EXPECT_EQ(StoredLong(Usage(1, 0), 8), -80);
    EXPECT_EQ(StoredLong(Usage(1, 1), 8), -200);
}

// Removing staves 2 and 3 moves staff 4 up into the freed space, to -200.
TEST_F(StaffListsTest, SavingAListThatLostTwoStavesDeletesTheTwoLastEntries) {
    Open(kFourStaves);
    TInstruments list(0, nullptr, false);
    list.RemoveStaff(2);
    list.RemoveStaff(3);
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{0, -200}));
    // The save rewrites entry 1 as staff 4, deletes entries 2 and 3, and resets CountAtLoad to the
    // two entries now stored.
    ASSERT_TRUE(list.Save(0));
    EXPECT_EQ(StoredWord(Usage(0, 1), 0), 4);
    EXPECT_EQ(Stored(Usage(0, 2)), nullptr);
    EXPECT_EQ(Stored(Usage(0, 3)), nullptr);
    EXPECT_EQ(list.CountAtLoad(), 2);
}

// Inserting into an empty list keeps the reference position (-600), and raising CountAtLoad to
// 1000 makes the save treat entries 1 to 999 as surplus.
TEST_F(StaffListsTest, ACopiedListRaisedTo1000DeletesEverySurplusEntry) {
    Open(kFourStaves);
    TInstruments list(0, nullptr, false);
    list.Clear();
    list.InsertStaff(Record(4, -600), 0, TInstruments(0, nullptr, false));
    list.SetCountAtLoad(1000);
    ASSERT_TRUE(list.Save(0));
    EXPECT_EQ(StoredWord(Usage(0, 0), 0), 4);
    EXPECT_EQ(Stored(Usage(0, 1)), nullptr);
}

// One insertion: the starting list, the staff number to insert after, the staff to insert, and the
// staves and positions expected afterwards.
struct InsertCase {
    const char* name;
    std::vector<TInstrRec> list;
    int16_t after;
    int16_t staff;  ///< from the reference list 0, -200, ..., -600 (staves 1-4)
    std::vector<int16_t> staves;
    std::vector<int32_t> positions;
};

class InsertStaffTest : public testsupport::ScoreHostTest, public ::testing::WithParamInterface<InsertCase> {};

// Builds the starting list by inserting each record after the current last staff, then forces its
// position, because InsertStaff would otherwise choose its own.
TEST_P(InsertStaffTest, PlacesTheStaffByBothListsGaps) {
    const InsertCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Open(kFourStaves);
    const TInstruments reference(0, nullptr, false);
    TInstruments list;
    for (const TInstrRec& record : c.list) {
        list.InsertStaff(record, list.Count() == 0 ? 0 : list.ByNumber(list.Count()), reference);
        list.At(list.Count() - 1).setPosition(record.position());
    }
    // The inserted record is the reference list's entry for c.staff, so its position starts from
    // the reference list.
    list.InsertStaff(reference.At(c.staff - 1), c.after, reference);
    EXPECT_EQ(Staves(list), c.staves);
    EXPECT_EQ(Positions(list), c.positions);
}

// In the last row the list's gap of 50 between staves 1 and 4 is below 100 in size, so it counts
// as 200: staff 2 lands at -200 and staff 4 ends at -400.
const InsertCase kInsertCases[] = {
    {"into an empty list the reference position stays", {}, 1, 3, {3}, {-400}},
    {"without the anchor the staff goes first", {Record(1, 0), Record(4, -300)}, 2, 2, {2, 1, 4}, {0, -200, -500}},
    {"after a staff, halfway by both lists", {Record(1, 0), Record(4, -300)}, 1, 2, {1, 2, 4}, {0, -250, -500}},
    {"after the last staff the gap above it stands for the one below",
     {Record(1, 0), Record(2, -300)},
     2,
     4,
     {1, 2, 4},
     {0, -300, -550}},
    {"gaps above -100 count as -200", {Record(1, 0), Record(4, -50)}, 1, 2, {1, 2, 4}, {0, -200, -400}},
};

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, InsertStaffTest, ::testing::ValuesIn(kInsertCases),
                         testsupport::NameBy(&InsertCase::name));

// The group records give Flutes as staves 1-1 and Rest as staves 2-4.
TEST_F(StaffListsTest, AddStaffCopyTakesThePlaceAndNamesAndEndsTheGroups) {
    Open(std::string(kFourStaves) + "group 1 1 \"Flutes\"\ngroup 2 4 \"Rest\"\n");
    TInstruments list(0, nullptr, false);
    // The first argument of AddStaff is a one-based place in the list, so 1 copies staff 1 and
    // inserts the copy, new staff 5, right below it.
    ASSERT_TRUE(list.AddStaff(1, true));
    EXPECT_EQ(Staves(list), (std::vector<int16_t>{1, 5, 2, 3, 4}));
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{0, -200, -400, -600, -800}));
    EXPECT_EQ(StoredLong(Usage(0, 1), 8), -200) << "written back";
    // Entry 4 now holds staff 4, which moved down one entry.
    EXPECT_EQ(StoredWord(Usage(0, 4), 0), 4);
    EXPECT_EQ(list.At(1).name, "Flute");
    // The copy has text blocks of its own.
    const int16_t fullName = StoredWord(RecordKey::Other(host::kTagStaff, 5, 0), host::StaffLayout::kFullName);
    // The copy's full name is a text block of its own that holds the same text, not the block
    // staff 1 uses.
    EXPECT_NE(fullName, StoredWord(RecordKey::Other(host::kTagStaff, 1, 0), host::StaffLayout::kFullName));
    EXPECT_EQ(std::string(LoadTextBlock(fullName, false)), "Flute");
    // A group ending at the staff before now ends at the new one; others stay.
    EXPECT_EQ((std::vector{StoredWord(Group(0, 1), 0), StoredWord(Group(0, 1), 2), StoredWord(Group(0, 2), 0),
                           StoredWord(Group(0, 2), 2)}),
              (std::vector<int16_t>{1, 5, 2, 4}));
    // Below a copy the staves move down by the gap above its place (300), not by the default.
    list.At(3).setPosition(-700);
    list.At(4).setPosition(-1000);
    // Saving first makes the stored gaps those of the edited list before the next addition.
    ASSERT_TRUE(list.Save(0));
    // Place 4 in the list 1, 5, 2, 3, 4 is staff 3, at -700; new staff 6 goes below it at -1000
    // and staff 4 moves to -1300.
    ASSERT_TRUE(list.AddStaff(4, true));
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{0, -200, -400, -700, -1000, -1300}));
    // The copy of staff 3, which has no names, has none either.
    EXPECT_EQ((std::vector{StoredWord(RecordKey::Other(host::kTagStaff, 6, 0), host::StaffLayout::kFullName),
                           StoredWord(RecordKey::Other(host::kTagStaff, 6, 0), host::StaffLayout::kAbbreviatedName)}),
              (std::vector<int16_t>{0, 0}));
}

// The new staff goes below the staff at the place and the staves below move down by a gap, as
// InsertStaff places a staff: it is never drawn on top of or below the next staff.
TEST_F(StaffListsTest, AddStaffWithoutCopyClearsTheNamesAndPushesTheStavesBelowDown) {
    // Place 2 is staff 2, so new staff 5 goes in at -400, and staves 3 and 4 move down 200 each.
    Open(kFourStaves);
    TInstruments list(0, nullptr, false);
    ASSERT_TRUE(list.AddStaff(2, false));
    EXPECT_EQ(Staves(list), (std::vector<int16_t>{1, 2, 5, 3, 4}));
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{0, -200, -400, -600, -800}));
    EXPECT_EQ(StoredLong(Usage(0, 2), 8), -400) << "written back";
    EXPECT_EQ(StoredLong(Usage(0, 3), 8), -600);
    // Without copying, the new staff has no full-name block (0), so loading shows the numbered
    // placeholder.
    EXPECT_EQ(StoredWord(RecordKey::Other(host::kTagStaff, 5, 0), host::StaffLayout::kFullName), 0);
    EXPECT_EQ(list.At(2).name, "[Staff 5]");
}

// Place 0 puts the new staff on top; the same number goes to the first place of the positions, and
// everything else moves down 200.
TEST_F(StaffListsTest, AddStaffWithoutCopyAtTheTopOrAtTheEnd) {
    Open(kFourStaves);
    TInstruments top(0, nullptr, false);
    ASSERT_TRUE(top.AddStaff(0, false));
    EXPECT_EQ(Staves(top), (std::vector<int16_t>{5, 1, 2, 3, 4}));
    EXPECT_EQ(Positions(top), (std::vector<int32_t>{0, -200, -400, -600, -800}));
    // This list is loaded after the first addition, so it already holds staff 5; place 5 equals
    // its count, so new staff 6 goes at the end.
    TInstruments end(0, nullptr, false);
    ASSERT_TRUE(end.AddStaff(5, false));
    EXPECT_EQ(Staves(end), (std::vector<int16_t>{5, 1, 2, 3, 4, 6}));
    EXPECT_EQ(Positions(end), (std::vector<int32_t>{0, -200, -400, -600, -800, -1000}));
}

TEST_F(StaffListsTest, AddStaffFirstGoesOnTopAndMovesTheOthersDownByTheFirstGap) {
    Open("staff \"Solo\"\nmeasures 1\ngroup 1 1 \"Solo\"\n");
    // A damaged document: a group that ends at no staff, and a record of staff 0 (Solo's copy).
    host::Bytes group = *Stored(Group(0, 1));
    hostapi::WriteI16(group.data(), 2, 0);
    Document().Records().Save(Group(0, 1), group);
    // Stores a copy of staff 1's record under staff number 0.
    Document().Records().Save(RecordKey::Other(host::kTagStaff, 0, 0),
                              *Stored(RecordKey::Other(host::kTagStaff, 1, 0)));
    TInstruments list(0, nullptr, false);
    // Even with copying asked for, a staff added at place 0 gets no names and leaves the group's
    // end at 0.
    ASSERT_TRUE(list.AddStaff(0, true));
    EXPECT_EQ(Staves(list), (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{0, -200}));
    EXPECT_EQ(StoredWord(Group(0, 1), 2), 0) << "a staff added on top ends no group";
    EXPECT_EQ(StoredWord(RecordKey::Other(host::kTagStaff, 2, 0), host::StaffLayout::kFullName), 0) << "nor copies";
    // Above two staves the new one takes the first's place and moves them down by the gap between
    // the first two (300).
    list.At(0).setPosition(-100);
    list.At(1).setPosition(-400);
    ASSERT_TRUE(list.Save(0));
    // The new staff 3 takes the first staff's -100, and staves 2 and 1 move down by their own gap
    // of 300, to -400 and -700.
    ASSERT_TRUE(list.AddStaff(0, true));
    EXPECT_EQ(Staves(list), (std::vector<int16_t>{3, 2, 1}));
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{-100, -400, -700}));
}

TEST_F(StaffListsTest, AddStaffToASystemListTakesTheNewStaffOnce) {
    // System list 1 holds staves 1 and 2; no record is stored for list 2.
    Open(std::string(kFourStaves) + "system 1 2\nstafflist 1 1 2\n");
    TStaffSystems systems;
    TInstruments list(1, &systems, false);
    // Place 1 in the system list is staff 1; the save writes three entries, and the new staff
    // appears in entry 1 only.
    ASSERT_TRUE(list.AddStaff(1, false));
    EXPECT_EQ(Staves(list), (std::vector<int16_t>{1, 5, 2}));
    EXPECT_EQ(StoredWord(Usage(1, 1), 0), 5);
    EXPECT_EQ(StoredWord(Usage(1, 2), 0), 2);
    EXPECT_EQ(Stored(Usage(1, 3)), nullptr);
    // A list without entries takes the new staff at 0.
    TInstruments empty(2, &systems, false);
    ASSERT_TRUE(empty.AddStaff(0, false));
    EXPECT_EQ(std::pair(Staves(empty), Positions(empty)), std::pair(std::vector<int16_t>{6}, std::vector<int32_t>{0}));
}

TEST_F(StaffListsTest, AddStaffFailsOnlyWhenTheHostRefusesTheStaff) {
    Open(kFourStaves);
    // With writes of staff records refused, AddStaff cannot create the new staff, so it returns
    // false and the list keeps its four staves.
    m_host->SetWritesRefused(host::kTagStaff, true);
    TInstruments list(0, nullptr, false);
    EXPECT_FALSE(list.AddStaff(1, false));
    EXPECT_EQ(list.Count(), 4);
}

TEST_F(StaffListsTest, RefreshIfGoneReloadsOnlyForAMissingEntry) {
    Open(kFourStaves);
    TInstruments list(0, nullptr, false);
    // While every entry is still stored, neither a listed staff (4) nor an unlisted one (9) causes
    // a reload.
    EXPECT_FALSE(list.RefreshIfGone(4) || list.RefreshIfGone(9));
    // Deleting entry 3, staff 4, makes the next call reload the list, which then has three staves.
    Document().DeleteRecord(Usage(0, 3));
    EXPECT_TRUE(list.RefreshIfGone(-1));
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(StaffListsTest, GroupsLoadNumberedAndSkipSingleStaffGroupsOnlyWhenAsked) {
    // Three groups: staves 1-4 with an empty full name and a second name "Tutti", 3-3 with an
    // empty name, and 1-2 named "Winds".
    Open(std::string(kFourStaves) + "group 1 4 \"\" \"Tutti\"\ngroup 3 3 \"\"\ngroup 1 2 \"Winds\"\n");
    const TGroups all(0, true, false, false);
    ASSERT_EQ(all.Count(), 3);
    // The group with an empty full name takes its second name, and the nameless single-staff group
    // gets a placeholder with its number.
    EXPECT_EQ(all.At(0).name, "Tutti");
    EXPECT_EQ(all.At(1).name, "[Group 2]");
    // With the third constructor argument set, the single-staff group 2 is skipped, so the second
    // group left is number 3.
    const TGroups skipping(0, false, true, false);
    ASSERT_EQ(skipping.Count(), 2);
    EXPECT_EQ(skipping.At(1).number, 3);
    EXPECT_FALSE(skipping.Changed() || skipping.NamesFromService());
    // The host's last group number, 100, is loaded too.
    Document().SaveRecord(Group(0, 100), *Document().Records().Find(Group(0, 3)));
    Document().DeleteRecord(Group(0, 3));
    const TGroups moved(0, false, false, false);
    ASSERT_EQ(moved.Count(), 3);
    EXPECT_EQ(std::pair(moved.At(2).number, moved.At(2).name), std::pair(int16_t{100}, std::string("Winds")));
}

TEST_F(StaffListsTest, GroupsStartingAtAStaff) {
    // Groups: 1 Tutti 1-4, 2 Mid 2-3, 3 Winds 1-2, and 4 nameless 3-3.
    Open(std::string(kFourStaves) + "group 1 4 \"Tutti\"\ngroup 2 3 \"Mid\"\ngroup 1 2 \"Winds\"\ngroup 3 3 \"\"\n");
    TGroups groups(0, true, false, false);
    // Two groups, Tutti and Winds, start at staff 1, and none starts at staff 4.
    EXPECT_EQ(groups.CountStartingAt(1), 2);
    EXPECT_EQ(groups.CountStartingAt(4), 0);
    // The second group starting at staff 1 is Winds, at one-based group index 3; asking for a
    // third one gives 0.
    EXPECT_EQ(groups.IndexOfNthStartingAt(1, 2), 3);
    EXPECT_EQ(groups.IndexOfNthStartingAt(1, 3), 0);
    ASSERT_NE(groups.NthStartingAt(2, 1), nullptr);
    EXPECT_EQ(groups.NthStartingAt(2, 1)->name, "Mid");
    EXPECT_EQ(groups.NthStartingAt(4, 1), nullptr);
    TInstruments staves(0, nullptr, false);
    // StavesInGroup takes a one-based group index and gives 0 for index 0 and for 5, past the four
    // groups.
    EXPECT_EQ((std::vector<int32_t>{groups.StavesInGroup(0, staves), groups.StavesInGroup(1, staves),
                                    groups.StavesInGroup(2, staves), groups.StavesInGroup(3, staves),
                                    groups.StavesInGroup(4, staves), groups.StavesInGroup(5, staves)}),
              (std::vector<int32_t>{0, 4, 2, 2, 1, 0}));
    // A staff is named after its smallest named group, with a trailing space: Winds (two staves)
    // rather than Tutti (four) for staff 1.
    EXPECT_EQ(groups.NameOfStaff(1, staves), "Winds ");
    EXPECT_EQ(groups.NameOfStaff(2, staves), "Mid ") << "the first of the smallest";
    EXPECT_EQ(groups.NameOfStaff(3, staves), "Mid ") << "a group without a name names no staff";
    EXPECT_EQ(groups.NameOfStaff(4, staves), "Tutti ");
    EXPECT_EQ(groups.NameOfStaff(9, staves), "");
    // Without staff 1 in the list, Tutti, which starts at staff 1, holds no staves in that list.
    staves.RemoveStaff(1);
    EXPECT_EQ(groups.StavesInGroup(1, staves), 0) << "a group whose first staff is in no list holds none";
    EXPECT_FALSE(staves.RangeContains(groups.At(0).record, 2)) << "nor a staff inside it";
    EXPECT_TRUE(staves.RangeContains(groups.At(1).record, 2) && staves.RangeContains(groups.At(1).record, 3)) << "Mid";
    // After staff 4 is also removed, clipping Tutti against a full score list trims it to the
    // staves still listed, 2-3.
    staves.RemoveStaff(4);  // Tutti (1-4) clipped to the staves of the list: 2-3
    StaffRange tutti = groups.At(0).record;
    EXPECT_TRUE(staves.ClipRange(tutti, TInstruments(0, nullptr, false)));
    EXPECT_EQ(std::pair(tutti.firstStaff(), tutti.lastStaff()), (std::pair<int16_t, int16_t>(2, 3)));
}

// One removal: the group's range, then the arguments to TGroups::RemoveStaff, namely the staff
// before the removed one (0 for none), the removed staff and the staff after it (0 for none), and
// then the expected result.
struct RemoveCase {
    const char* name;
    int16_t first, last;  ///< the group
    int32_t newLast, removed, newFirst;
    bool deleted;
    int16_t firstAfter, lastAfter;
};

class GroupRemoveTest : public testsupport::ScoreHostTest, public ::testing::WithParamInterface<RemoveCase> {};

// Each case starts from a single group named G built from the case's range.
TEST_P(GroupRemoveTest, MovesOrDeletes) {
    const RemoveCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Open(std::string(kFourStaves) + "group " + std::to_string(c.first) + " " + std::to_string(c.last) + " \"G\"\n");
    TGroups groups(0, false, false, false);
    const TInstruments staves(0, nullptr, false);
    groups.RemoveStaff(c.newLast, c.removed, c.newFirst, staves);
    // Every case either moves a group end or deletes the group, so each one marks the groups as
    // changed.
    EXPECT_TRUE(groups.Changed());
    EXPECT_EQ(groups.At(0).deleted != 0, c.deleted);
    if (!c.deleted) {
        EXPECT_EQ(groups.At(0).record.firstStaff(), c.firstAfter);
        EXPECT_EQ(groups.At(0).record.lastStaff(), c.lastAfter);
    }
}

// A group loses its removed end to the neighbour on that side only while the neighbour lies inside
// the group; otherwise, as for 2-3 losing staff 2 while the next staff is 4, the group is deleted.
const RemoveCase kRemoveCases[] = {
    {"first staff, next inside", 1, 3, 0, 1, 2, false, 2, 3},
    {"first staff, next outside the group", 1, 1, 0, 1, 2, true, 0, 0},
    {"first staff of 2-3, next staff 4 outside", 2, 3, 1, 2, 4, true, 0, 0},
    {"last staff, previous inside", 2, 4, 3, 4, 0, false, 2, 3},
    {"last staff, no previous", 2, 4, 0, 4, 0, true, 0, 0},
    {"a group of the removed staff alone", 3, 3, 2, 3, 4, true, 0, 0},
};

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, GroupRemoveTest, ::testing::ValuesIn(kRemoveCases),
                         testsupport::NameBy(&RemoveCase::name));

TEST_F(StaffListsTest, GroupNamesSaveDeletesCopiesSharedNamesAndSaves) {
    Open(std::string(kFourStaves) + "group 1 2 \"Winds\"\ngroup 3 4 \"Brass\"\n");
    TGroups groups(0, false, false, false);
    // With nothing changed, the save does nothing and reports success.
    EXPECT_TRUE(GroupNamesSave(groups, 0, nullptr, true)) << "unchanged: nothing to do";
    const int16_t windsName = groups.At(0).record.fullName();
    groups.At(1).deleted = 1;
    groups.SetChanged(true);
    const TGroups other(0, false, false, false);
    // Saving into list 5, with the score's groups passed as the third argument, writes only the
    // kept group, under a name block of its own.
    ASSERT_TRUE(GroupNamesSave(groups, 5, &other, false));
    EXPECT_EQ(Stored(Group(5, 2)), nullptr) << "the deleted group is not saved";
    const int16_t copied = StoredWord(Group(5, 1), hostapi::StaffGroupLayout::kFullName);
    EXPECT_NE(copied, windsName) << "the name shared with the score's group was copied";
    EXPECT_EQ(std::string(LoadTextBlock(copied, false)), "Winds");
    // After the save the deleted group is gone from the list, and the changed flag is cleared.
    EXPECT_EQ(groups.Count(), 1);
    EXPECT_FALSE(groups.Changed());

    // Deleting from the score's groups.
    TGroups score(0, false, false, false);
    score.At(1).deleted = 1;
    score.SetChanged(true);
    ASSERT_TRUE(GroupNamesSave(score, 0, nullptr, false));
    EXPECT_EQ(Stored(Group(0, 2)), nullptr);
    EXPECT_EQ(StoredWord(Group(0, 1), hostapi::StaffGroupLayout::kFullName), windsName) << "not asked to copy";
}

TEST_F(StaffListsTest, AdoptGroupsWidensAMatchOrCopiesTheSourceGroup) {
    // The score (source) holds staves 1-4 with Winds 1-3; a system's list (target) has 1 and 3.
    Open(std::string(kFourStaves) +
         "group 1 3 \"Winds\" bracket 2\nsystem 1 2\nstafflist 1 1 3 4\n"
         "group 1 1 \"Winds.\" list 1 bracket 2\n");
    // The score list and its groups act as the source, and the list 1 with its groups act as the
    // target.
    const TInstruments source(0, nullptr, false);
    const TGroups sourceGroups(0, false, false, false);
    TInstruments target(1, nullptr, false);
    TGroups targetGroups(1, false, false, false);
    // Staff 3 joins the target: the target's "Winds." (1-1) matches and widens.
    targetGroups.AdoptGroups(sourceGroups, source, target, 3);
    ASSERT_EQ(targetGroups.Count(), 1);
    EXPECT_EQ(targetGroups.At(0).name, "Winds");
    EXPECT_EQ(targetGroups.At(0).record.firstStaff(), 1);
    EXPECT_EQ(targetGroups.At(0).record.lastStaff(), 3);
    EXPECT_TRUE(targetGroups.Changed());

    // Without a match (another bracket) the source group is copied, moved inward to the target.
    TGroups fresh(1, false, false, false);
    // Setting word 5 of the target group to 9 keeps it from matching, so the source group is
    // appended as number 2 with its range 1-3, and CountAtLoad counts it.
    fresh.At(0).record.setWord(5, 9);
    fresh.AdoptGroups(sourceGroups, source, target, 3);
    ASSERT_EQ(fresh.Count(), 2);
    EXPECT_EQ(fresh.At(1).number, 2);
    EXPECT_EQ(fresh.At(1).record.firstStaff(), 1);
    EXPECT_EQ(fresh.At(1).record.lastStaff(), 3);
    EXPECT_EQ(fresh.CountAtLoad(), 2);
}

TEST_F(StaffListsTest, AnAdoptedGroupAfterGroup100TakesAFreeNumber) {
    Open(std::string(kFourStaves) + "group 1 2 \"Winds\"\n");
    const TInstruments staves(0, nullptr, false);
    const TGroups source(0, false, false, false);
    // Groups from..to in use: after 99 comes 100, after 100 the lowest free number (101 would never be
    // loaded again), and with all hundred in use the group is not adopted.
    for (const auto& [from, to, count, last] : {std::tuple{99, 99, 2, 100}, {100, 100, 2, 1}, {1, 100, 100, 100}}) {
        TGroups target;
        for (int n = from; n <= to; ++n) {
            // The only group in the target is named "Strings", so "Winds" never matches and
            // adopting always tries to add a new group.
            target.Append({.number = static_cast<int16_t>(n), .name = "Strings"});  // no match for "Winds"
        }
        // Staff 2 is what joins; the same list serves as both the source and the target staves.
        target.AdoptGroups(source, staves, staves, 2);
        ASSERT_EQ(target.Count(), count);
        EXPECT_EQ(target.At(count - 1).number, last) << from;
    }
}

TEST_F(StaffListsTest, RefreshStaffAndGroupListsReloadsWhatWentAway) {
    Open(std::string(kFourStaves) + "group 1 4 \"All\"\n");
    TGroups groups(0, true, false, false);
    TInstruments staves(0, nullptr, false);
    // With nothing deleted, the call reloads nothing and returns false.
    EXPECT_FALSE(RefreshStaffAndGroupLists(groups, staves)) << "nothing changed";
    Document().DeleteRecord(Usage(0, 3));
    EXPECT_TRUE(RefreshStaffAndGroupLists(groups, staves) && staves.Count() == 3) << "the last staff went away";
    // Deleting the only group's record makes the call reload the groups, which come back empty.
    Document().DeleteRecord(Group(0, 1));
    EXPECT_TRUE(RefreshStaffAndGroupLists(groups, staves));
    EXPECT_EQ(groups.Count(), 0);
    // A default-constructed group list has nothing to reload, so the call returns false.
    TGroups none;
    EXPECT_FALSE(RefreshStaffAndGroupLists(none, staves));
}

}  // namespace
