// The host's entry array services (2-6, 51, 52) as a plug-in calls them by ordinal: lending
// independent copies, numbering on save, moving entries on insert and delete, refusing arrays
// a plug-in tampered with, and reporting arrays a plug-in did not release.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/host/entry_arrays.h"
#include "platform/host/host.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/score_text.h"
#include "platform/hostapi/bytes.h"
#include "platform/hostapi/entry_array.h"
#include "platform/hostapi/services.h"
#include "platform/win/transcript.h"
#include "tests/platform/host_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fake_plugin.h"
#include "tests/support/fixture.h"

namespace {

// The data file that holds the Simplify cases; `DataCases` reads its "Simplify" section into one
// parameter per case for `SimplifyTest`.
constexpr const char* kCases = "platform/entry_array_services.cases";

using hostapi::EntryArray;
using hostapi::MakeTag;

// The score every test starts from. It is added in `SetUp` under the name "duo", and
// `SimplifyTest` appends a "notes 2 2" line to it. The tests below show that staff slot 1, measure
// 1, layer 0 holds three entries and that slot 2, measure 1 is empty.
const std::string kScore = testsupport::DataFile("platform/entry_array_services.score");

/// (position, actual duration, entry number) of every entry of an array.
using Entry = std::tuple<hostapi::Edu, hostapi::Edu, hostapi::EntryNumber>;
// Reads `count` entries through the lent array's own accessors, so a whole array can be compared
// in one `EXPECT_EQ` against a list of (position, actual duration, number) tuples.
std::vector<Entry> Entries(const EntryArray* array) {
    std::vector<Entry> entries;
    for (int32_t i = 0; i < array->count; ++i) {
        entries.emplace_back(array->entry(i).position(), array->entry(i).actualDuration(), array->entry(i).number());
    }
    return entries;
}

// Each test gets a host with the "duo" document in front. It calls the entry array services
// through pointers fetched by ordinal, as a plug-in would.
class EntryArrayServicesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        m_host->AddDocument(host::ParseScoreText(kScore, "duo"));
    }

    // Reads the bytes the document keeps for staff 1, measure 1 of the given layer, not any lent
    // array. It therefore shows only what a save has written.
    std::vector<Entry> Stored(hostapi::LayerIndex layer = 0) {
        std::vector<Entry> entries;
        for (const host::EntryBytes& bytes : Doc().EntriesOf({1, 1, layer})) {
            const hostapi::ConstEntryView entry(bytes.data());
            entries.emplace_back(entry.position(), entry.actualDuration(), entry.number());
        }
        return entries;
    }
    // Passes `kVersion` for every call. Flag 1 asks for an empty array when the cell has no
    // entries, and flag 0 gets null instead; view 0 is the default.
    EntryArray* Load(hostapi::StaffSlot slot, hostapi::MeasureNumber measure, hostapi::LayerIndex layer,
                     int16_t flag = 1, hostapi::ViewKey view = 0) {
        return load(view, slot, measure, layer, flag, kVersion);
    }

    const hostapi::LoadEntryArrayFn load = Service<hostapi::LoadEntryArrayFn>(hostapi::Service::LoadEntryArray);
    const hostapi::SaveEntryArrayFn save = Service<hostapi::SaveEntryArrayFn>(hostapi::Service::SaveEntryArray);
    const hostapi::ReleaseEntryArrayFn release =
        Service<hostapi::ReleaseEntryArrayFn>(hostapi::Service::ReleaseEntryArray);
    const hostapi::InsertEntriesFn insert = Service<hostapi::InsertEntriesFn>(hostapi::Service::InsertEntries);
    const hostapi::DeleteEntriesFn erase = Service<hostapi::DeleteEntriesFn>(hostapi::Service::DeleteEntries);
    const hostapi::FilledTimeFn filled = Service<hostapi::FilledTimeFn>(hostapi::Service::FilledTime);
    const hostapi::SimplifyRhythmFn simplify = Service<hostapi::SimplifyRhythmFn>(hostapi::Service::SimplifyRhythm);
};

TEST_F(EntryArrayServicesTest, EveryExistingCellLendsAnArray) {
    EntryArray* filledCell = Load(1, 1, 0);
    ASSERT_NE(filledCell, nullptr);
    EXPECT_EQ(filledCell->staff, 1);
    EXPECT_EQ(filledCell->measure, 1);
    EXPECT_EQ(filledCell->layer, 0);
    // The entries follow each other without gaps: 0+1024 ends at 1024, 1024+1024 at 2048, and
    // 2048+2048 at 4096. That 4096 is the filled time checked later.
    EXPECT_EQ(Entries(filledCell), (std::vector<Entry>{{0, 1024, 1}, {1024, 1024, 2}, {2048, 2048, 3}}));
    EXPECT_EQ(filledCell->entry(1).noteCount(), 2);

    EntryArray* empty = Load(2, 2, 3);
    ASSERT_NE(empty, nullptr) << "flag 1: an empty cell gives an empty array";
    EXPECT_EQ(empty->count, 0);
    EXPECT_EQ(empty->entries, nullptr);
    // The same empty cell with flag 0 gives null and lends nothing, so the count stays at 2.
    EXPECT_EQ(Load(2, 2, 3, 0), nullptr) << "flag 0: none for an empty layer";
    EXPECT_EQ(host::LentEntryArrayCount(), 2u);

    struct Missing {
        const char* what;
        hostapi::StaffSlot slot;
        hostapi::MeasureNumber measure;
        hostapi::LayerIndex layer;
    };
    // Layer indexes count from 0 while the messages number layers from 1. Index 4 is a fifth
    // layer, which does not exist, and index -1 would be layer 0.
    for (const Missing& m : {Missing{"no measure 3", 1, 3, 0}, Missing{"no staff in slot 3", 3, 1, 0},
                             Missing{"no layer 5", 1, 1, 4}, Missing{"no layer 0", 1, 1, -1}}) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(Load(m.slot, m.measure, m.layer), nullptr);
    }
    // A version other than `kVersion` is refused even for a cell that exists.
    EXPECT_EQ(load(0, 1, 1, 0, 1, 0x01020304), nullptr) << "an unknown interface version";
    EXPECT_EQ(Load(1, 1, 0, 1, 7), nullptr) << "view 7 has no staves";

    // Release answers 1 the first time and 0 for a pointer it has already taken back.
    EXPECT_EQ(release(filledCell, kVersion), 1);
    EXPECT_EQ(release(empty, kVersion), 1);
    EXPECT_EQ(release(empty, kVersion), 0) << "released already";
    EXPECT_EQ(host::LentEntryArrayCount(), 0u);
}

// A cell as a score text builds it is as the host keeps its cells: read and saved back
// unchanged it stays the same to the byte, so a command that saves what it read changes nothing
// (a placed rest's note slot has its identifier, as every note the host saves has one).
TEST_F(EntryArrayServicesTest, ACellOfAScoreTextSavedBackUnchangedStaysAsItIs) {
    // The four entries include two placed rests and a two-note chord. The cell is built directly
    // by the score text, not by a save.
    m_host->AddDocument(host::ParseScoreText(
        "staff \"Flute\"\nmeasures 1 time 4/4 key 2\nnotes 1 1 r@b4/4 r@f5/4f c5+e5/4 r/4\n", "rests"));
    const host::CellEntries built = Doc().EntriesOf({1, 1, 0});
    ASSERT_EQ(built.size(), 4u);
    EntryArray* array = Load(1, 1, 0);
    ASSERT_NE(array, nullptr);
    // Saving the array exactly as it was read must rewrite every entry byte for byte; the note
    // identifiers are compared first, then the whole bytes.
    ASSERT_EQ(save(array, kVersion), 1);
    EXPECT_EQ(release(array, kVersion), 1);
    const host::CellEntries saved = Doc().EntriesOf({1, 1, 0});
    ASSERT_EQ(saved.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        EXPECT_EQ(hostapi::ConstEntryView(saved[i].data()).note(0).noteId(),
                  hostapi::ConstEntryView(built[i].data()).note(0).noteId());
        EXPECT_TRUE(saved[i] == built[i]);
    }
}

// Each load hands out its own entry buffer, so a change to one copy is seen neither in the other
// copy nor in the document.
TEST_F(EntryArrayServicesTest, LoadsAreIndependentCopiesAndTheLastSaveWins) {
    EntryArray* first = Load(1, 1, 0);
    EntryArray* second = Load(1, 1, 0);
    ASSERT_NE(first->entries, second->entries);
    first->entry(0).setActualDuration(512);
    EXPECT_EQ(second->entry(0).actualDuration(), 1024);
    EXPECT_EQ(std::get<1>(Stored()[0]), 1024) << "nothing reaches the document before a save";
    ASSERT_EQ(save(first, kVersion), 1);
    EXPECT_EQ(std::get<1>(Stored()[0]), 512);
    // The second copy still holds 1024, and saving it overwrites the 512 the first save wrote.
    ASSERT_EQ(save(second, kVersion), 1);
    EXPECT_EQ(std::get<1>(Stored()[0]), 1024);
    release(first, kVersion);
    release(second, kVersion);
}

// Save writes to the cell the array's header fields name, not the one it was loaded from. Changing
// `layer` alone moves the copy to layer index 3.
TEST_F(EntryArrayServicesTest, AnArrayIsSavedToTheLayerItsHeaderNames) {
    EntryArray* array = Load(1, 1, 0);
    array->layer = 3;  // layer 4, the last
    array->entry(0).setActualDuration(512);
    ASSERT_EQ(save(array, kVersion), 1);
    EXPECT_EQ(Stored(3), (std::vector<Entry>{{0, 512, 1}, {1024, 1024, 2}, {2048, 2048, 3}}));
    EXPECT_EQ(std::get<1>(Stored(0)[0]), 1024) << "the layer it came from keeps its entries";
    release(array, kVersion);
}

// The detail record for entry 40 makes 41 the next free number. `insert(array, 1, 2)` adds two
// zeroed entries at indexes 1 and 2 and shifts the loaded entries 2 and 3 to indexes 3 and 4.
TEST_F(EntryArrayServicesTest, SaveNumbersNewEntriesAndNotes) {
    // An entry detail record of entry 40 counts as a number in use.
    Doc().Records().Save(host::RecordKey::EntryDetail(MakeTag("edED"), 40, 0), host::Bytes(10, 0));
    EntryArray* array = Load(1, 1, 0);
    ASSERT_EQ(insert(array, 1, 2, kVersion), 1);
    for (int32_t i = 1; i <= 2; ++i) {
        array->entry(i).setPosition(1024);
        array->entry(i).setNoteCount(2);
    }
    // Entry 2's first note keeps the identifier 5. Its second note, left at 0, then gets 6, which
    // is one above the highest identifier in that entry.
    array->entry(2).note(0).setNoteId(5);
    array->entry(3).note(1).setNoteId(0);  // entry 2's second note had identifier 2
    ASSERT_EQ(save(array, kVersion), 1);
    EXPECT_EQ(array->entry(1).number(), 41) << "numbers are written into the array as well";
    EXPECT_EQ(array->entry(2).number(), 42);
    EXPECT_EQ(array->entry(1).note(0).noteId(), 1);
    EXPECT_EQ(array->entry(1).note(1).noteId(), 2);
    EXPECT_EQ(array->entry(2).note(0).noteId(), 5);
    EXPECT_EQ(array->entry(2).note(1).noteId(), 6);
    // Index 3 holds the loaded entry 2, whose first note has identifier 1, so the cleared second
    // note gets 2.
    EXPECT_EQ(array->entry(3).note(1).noteId(), 2) << "one above the entry's highest (1)";
    EXPECT_EQ(Stored(),
              (std::vector<Entry>{{0, 1024, 1}, {1024, 0, 41}, {1024, 0, 42}, {1024, 1024, 2}, {2048, 2048, 3}}));

    // A number once given is not given again, even when its entry is gone.
    ASSERT_EQ(erase(array, 1, 2, kVersion), 1);
    ASSERT_EQ(save(array, kVersion), 1);
    ASSERT_EQ(insert(array, 0, 1, kVersion), 1);
    ASSERT_EQ(save(array, kVersion), 1);
    EXPECT_EQ(array->entry(0).number(), 43);
    release(array, kVersion);
}

// The new document copies the fixture document's records and cells and adds a record for entry 12.
// Deleting that record and the stored entry 3 after `AddDocument` still leaves 13 as the next
// number.
TEST_F(EntryArrayServicesTest, NumbersThatWereInTheDocumentAreNotGivenAgain) {
    // A document read from its file: the highest numbers, entry 3 and the record of entry 12, go
    // before a number is asked for.
    const host::Document& built = Doc();
    auto read = std::make_unique<host::Document>("read");
    read->Records() = built.Records();
    for (const auto& [cell, entries] : built.Cells()) {
        read->SetEntries(cell, entries);
    }
    read->Records().Save(host::RecordKey::EntryDetail(MakeTag("edED"), 12, 0), host::Bytes(10, 0));
    m_host->AddDocument(std::move(read));
    ASSERT_TRUE(Doc().Records().Delete(host::RecordKey::EntryDetail(MakeTag("edED"), 12, 0)));
    host::CellEntries entries = Doc().EntriesOf({1, 1, 0});
    entries.pop_back();
    Doc().SetEntries({1, 1, 0}, entries);
    EXPECT_EQ(Doc().NewEntryNumber(), 13);
    EXPECT_EQ(Doc().NewEntryNumber(), 14);
}

// Inserting at an index equal to `count` appends the new entry. The host replaces the entry
// buffer, and the new entry is all zero bytes.
TEST_F(EntryArrayServicesTest, InsertAndDeleteMoveTheEntries) {
    EntryArray* array = Load(1, 1, 0);
    const uint8_t* before = array->entries;
    ASSERT_EQ(insert(array, 3, 1, kVersion), 1) << "insert behind the last entry";
    EXPECT_NE(array->entries, before) << "the host moves the entries";
    ASSERT_EQ(array->count, 4);
    const uint8_t* blank = array->entry(3).data();
    EXPECT_TRUE(std::all_of(blank, blank + hostapi::EntryLayout::kSize, [](uint8_t b) { return b == 0; }));

    // Deleting two entries from index 0 leaves the loaded entry 3 followed by the zeroed entry, so
    // the count is 2 for the refused cases below.
    ASSERT_EQ(erase(array, 0, 2, kVersion), 1);
    EXPECT_EQ(Entries(array), (std::vector<Entry>{{2048, 2048, 3}, {0, 0, 0}}));

    struct Refused {
        const char* what;
        bool isInsert;
        int32_t index;
        int32_t count;
    };
    // With `count` at 2, inserting at index 3 is past the end and deleting 2 entries from index 1
    // runs past the end. 40000 entries is more than insert allows. Every refusal answers 0 and
    // leaves `count` unchanged.
    for (const Refused& r : {Refused{"insert past the end", true, 3, 1}, Refused{"insert at -1", true, -1, 1},
                             Refused{"insert -1 entries", true, 0, -1}, Refused{"insert too many", true, 0, 40000},
                             Refused{"delete past the end", false, 1, 2}, Refused{"delete at -1", false, -1, 1},
                             Refused{"delete -1 entries", false, 0, -1}}) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.isInsert ? insert(array, r.index, r.count, kVersion) : erase(array, r.index, r.count, kVersion), 0);
        EXPECT_EQ(array->count, 2);
    }
    release(array, kVersion);
}

// Save, insert and filled time each check the header against what the host lent. A raised count or
// a shifted `entries` pointer makes them answer 0, and so does a copied header at another address.
TEST_F(EntryArrayServicesTest, ArraysAPlugInTamperedWithAreRefused) {
    EntryArray* array = Load(1, 1, 0);
    array->count = 4;
    EXPECT_EQ(save(array, kVersion), 0) << "a count beyond the entries the host holds";
    EXPECT_EQ(insert(array, 0, 1, kVersion), 0);
    EXPECT_EQ(filled(array, kVersion), 0);
    array->count = 3;
    uint8_t* entries = array->entries;
    array->entries = entries + hostapi::EntryLayout::kSize;
    EXPECT_EQ(save(array, kVersion), 0) << "a moved entry address";
    array->entries = entries;

    EntryArray forged = *array;
    EXPECT_EQ(save(&forged, kVersion), 0) << "an array the host did not lend";
    EXPECT_EQ(release(&forged, kVersion), 0);
    EXPECT_EQ(save(nullptr, kVersion), 0);
    // None of the refused saves reached the document, which still holds its three entries.
    EXPECT_EQ(Stored().size(), 3u);

    // Lowering the count is allowed: saving an emptied array empties the cell.
    array->count = 0;
    ASSERT_EQ(save(array, kVersion), 1);
    EXPECT_TRUE(Doc().EntriesOf({1, 1, 0}).empty());
    EXPECT_EQ(release(array, kVersion), 1);
}

// After the host that lent the array is replaced, save refuses the array, but release still takes
// it back.
TEST_F(EntryArrayServicesTest, AnArrayOutlivingItsHostCannotBeSaved) {
    EntryArray* array = Load(1, 1, 0);
    m_host.reset();
    m_host = std::make_unique<host::Host>();
    m_host->AddDocument(host::ParseScoreText(kScore, "again"));
    EXPECT_EQ(save(array, kVersion), 0);
    EXPECT_EQ(release(array, kVersion), 1);
}

// `ResetHostState` drops every lent array and restarts the lending serial at 1. It does this
// without replacing the current host or leaving a dialog open. Each load raises the mark by one.
TEST_F(EntryArrayServicesTest, OneResetTakesBackEveryArrayAndKeepsTheRunningHost) {
    const uint64_t first = host::EntryArrayLendingMark();
    ASSERT_NE(Load(1, 1, 0), nullptr);
    ASSERT_NE(Load(2, 2, 3), nullptr);
    EXPECT_EQ(host::LentEntryArrayCount(), 2u);
    EXPECT_EQ(host::EntryArrayLendingMark(), first + 2);
    host::ResetHostState();
    EXPECT_EQ(host::LentEntryArrayCount(), 0u);
    EXPECT_EQ(host::EntryArrayLendingMark(), 1u) << "serials start again";
    EXPECT_EQ(host::Host::Current(), m_host.get());
    EXPECT_EQ(host::OpenHostDialogs(), 0);
}

// Filled time is the last entry's position plus its actual duration: 2048+2048 is 4096. After
// erasing index 2, the last entry is 1024+1024, which is 2048.
TEST_F(EntryArrayServicesTest, FilledTimeIsTheEndOfTheLastEntry) {
    EntryArray* array = Load(1, 1, 0);
    EXPECT_EQ(filled(array, kVersion), 4096);
    erase(array, 2, 1, kVersion);
    EXPECT_EQ(filled(array, kVersion), 2048);
    EntryArray* empty = Load(2, 1, 0);
    EXPECT_EQ(filled(empty, kVersion), 0);
    // A damaged last entry's end stays within 32 bits.
    array->entry(1).setActualDuration(INT32_MAX);
    EXPECT_EQ(filled(array, kVersion), INT32_MAX);
    release(array, kVersion);
    release(empty, kVersion);
}

class SimplifyTest : public EntryArrayServicesTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

// Each case appends its notes to staff slot 2, measure 2. After simplifying, every entry's
// duration must equal its actual duration. The result is written as "position+duration" pairs
// separated by spaces and compared with the case's "result".
TEST_P(SimplifyTest, JoinsRestsIntoPlainAndDottedValues) {
    m_host->AddDocument(host::ParseScoreText(kScore + "notes 2 2 " + GetParam()["notes"] + "\n", "rests"));
    EntryArray* array = Load(2, 2, 0);
    ASSERT_EQ(simplify(array, kVersion), 1);
    std::string result;
    for (int32_t i = 0; i < array->count; ++i) {
        EXPECT_EQ(array->entry(i).duration(), array->entry(i).actualDuration());
        result += (i > 0 ? " " : "") + std::to_string(array->entry(i).position()) + "+" +
                  std::to_string(array->entry(i).actualDuration());
    }
    EXPECT_EQ(result, GetParam()["result"]);
    release(array, kVersion);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimplifyTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Simplify")),
                         testsupport::DataCaseName);

// ---- Arrays a plug-in leaves lent ----

int16_t LeakyInvoke(win::Hwnd, int16_t index, const uint8_t*, const uint8_t* document) {
    // The fake plug-in's invoke loads two arrays and never releases them. The second one's layer
    // index comes from the call's index argument. It also begins a three-step progress display
    // that it never ends.
    const auto load = Service<hostapi::LoadEntryArrayFn>(hostapi::Service::LoadEntryArray);
    const auto begin = Service<hostapi::BeginProgressFn>(hostapi::Service::BeginProgress);
    load(0, 1, 1, 0, 1, kVersion);
    load(0, 2, 2, static_cast<hostapi::LayerIndex>(index), 1, kVersion);
    begin(document, 3, kVersion);
    return 0;
}

// The transcript is cleared first so that only the lines written during the call are compared. The
// call passes 3 as the index, which the report names as layer 4.
TEST_F(EntryArrayServicesTest, TheHostReportsArraysNotReleasedAtTheEndOfAPlugInCall) {
    ASSERT_TRUE(m_host->LoadInProcessPlugin("Leaky.fxt", testsupport::FakePluginExports(&LeakyInvoke)));
    win::ClearTranscript();
    // This array is lent outside the plug-in call, so the host neither reports it nor takes it
    // back; it is the one array still counted afterwards.
    EntryArray* before = Load(2, 1, 0);  // lent before the call: not the plug-in's
    m_host->InvokePlugin(0, 3);
    testsupport::ExpectLines(
        {"host: progress begins over staves 1-2, measures 1-2: 3 steps",
         "host: Leaky.fxt did not release the entry array of staff 1, measure 1, layer 1 (FinaleExtensionInvoke)",
         "host: Leaky.fxt did not release the entry array of staff 2, measure 2, layer 4 (FinaleExtensionInvoke)",
         "host: Leaky.fxt left the progress display open (FinaleExtensionInvoke); the host closes it"},
        win::TranscriptLines());
    EXPECT_EQ(host::LentEntryArrayCount(), 1u) << "the host took the plug-in's back";
    EXPECT_EQ(release(before, kVersion), 1);
    EXPECT_FALSE(m_host->Progress().IsOpen());
}

// The region spans both staves and both measures of the "duo" document, from EDU 0 to 4096.
TEST_F(EntryArrayServicesTest, TheWholeDocumentRegion) {
    const hostapi::SelectionRecord region = host::WholeDocumentRegion(Doc());
    EXPECT_EQ(region.viewKey(), 0);
    EXPECT_EQ(region.firstStaff(), 1);
    EXPECT_EQ(region.lastStaff(), 2);
    EXPECT_EQ(region.firstMeasure(), 1);
    EXPECT_EQ(region.lastMeasure(), 2);
    EXPECT_EQ(region.startEdu(), 0);
    EXPECT_EQ(region.endEdu(), 4096);
}

}  // namespace
