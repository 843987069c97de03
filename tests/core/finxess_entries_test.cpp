// Finxess over entry arrays against the simulated host: position lookup, run replacement,
// layer cleaning, entry links, one entry across layers with its stem direction, vertical
// positions, clefs by host year, pitch steps, pitch statistics and durations.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <tuple>

#include "core/host/access_state.h"
#include "core/host/finxess.h"
#include "core/host/finxess_entries.h"
#include "core/host/host_imports.h"
#include "core/module.h"
#include "core/startup.h"
#include "platform/host/entry_arrays.h"
#include "platform/host/host.h"
#include "platform/host/score_text.h"
#include "platform/hostapi/bytes.h"
#include "platform/hostapi/music_records.h"
#include "tests/core/score_host_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/fixture.h"

namespace {

using namespace orvex;
using hostapi::kEntryBeamStart;
using hostapi::kEntryBlankRest;
using hostapi::kEntryHidden;
using hostapi::kEntryNote;
using hostapi::kEntryVoice2;
using hostapi::kEntryVoice2Start;
using hostapi::kEntryVoiceFree;
using hostapi::MakeTag;

// Two staves in 4/4: staff 1 treble, staff 2 bass (from measure 1), four measures in C major.
constexpr const char* kScore = R"(
staff "Flute"
staff "Cello"
measures 4 time 4/4
clef 2 1 bass
)";

/// An entry as a test writes it and reads it back.
struct E {
    // Position and actual length in EDU. Read compares only these, the flags and the number, so
    // the 16-bit duration that Bytes also writes never takes part in an equality check.
    Edu position, actual;
    uint32_t flags = 0;
    EntryNumber number = 0;
    // The defaulted comparison covers all four fields. The vector comparisons in the tests rely on
    // it, and the printer below lets gtest show a mismatching entry readably.
    bool operator==(const E&) const = default;
};

// Flags print in hex and the stream is switched back to decimal, so the entry number after them
// prints as a plain count.
std::ostream& operator<<(std::ostream& out, const E& e) {
    return out << "{at " << e.position << ", " << e.actual << " EDU, flags 0x" << std::hex << e.flags << std::dec
               << ", entry " << e.number << "}";
}

// Builds one zeroed entry record from an E. The note count is 1 exactly when kEntryNote is set and
// 0 otherwise, which is what lets the run replacement test check note counts after a move.
host::EntryBytes Bytes(const E& e) {
    host::EntryBytes bytes{};
    const hostapi::EntryView entry(bytes.data());
    entry.setNumber(e.number);
    entry.setPosition(e.position);
    entry.setActualDuration(e.actual);
    // The duration field is 16 bits wide, so the actual duration is narrowed here; every value the
    // tests use fits.
    entry.setDuration(static_cast<int16_t>(e.actual));
    entry.setFlags(e.flags);
    entry.setNoteCount((e.flags & kEntryNote) != 0 ? 1 : 0);
    return bytes;
}

// Copies the first array->count entries only. Anything stored past the count is never read, which
// the voice-2 cleaning test uses when it lowers the count by hand.
std::vector<E> Read(const EntryArray* array) {
    std::vector<E> entries;
    for (int32_t i = 0; i < array->count; ++i) {
        const hostapi::ConstEntryView entry = array->entry(i);
        entries.push_back({entry.position(), entry.actualDuration(), entry.flags(), entry.number()});
    }
    return entries;
}

// Each test opens kScore afresh. Arrays the fixture borrows are collected in m_lent and handed
// back in TearDown before the base fixture closes the score.
class FinxessEntriesTest : public testsupport::ScoreHostTest {
protected:
    void SetUp() override {
        ScoreHostTest::SetUp();
        Open(kScore);
    }
    void TearDown() override {
        // The arrays the test borrowed itself go back first; anything else lent is left over.
        for (EntryArray* array : m_lent) {
            ReleaseEntryArray(array);
        }
        ScoreHostTest::TearDown();
    }

    host::Document& Doc() { return Document(); }

    /// Puts entries into a cell of staff 1 and borrows its array (released in TearDown).
    EntryArray* Cell(const std::vector<E>& entries, LayerIndex layer = 0, MeasureNumber measure = 1) {
        // Each E becomes one raw entry record, in order, so the cell holds exactly the listed
        // entries and nothing else.
        host::CellEntries bytes;
        for (const E& e : entries) {
            bytes.push_back(Bytes(e));
        }
        // Always staff 1. Writing the cell replaces whatever it held, so a test can reuse a layer
        // or measure with new contents.
        Doc().SetEntries(host::CellKey{1, measure, layer}, bytes);
        // The array is borrowed only after the cell is written, so it reflects the new entries.
        return Borrow(layer, measure);
    }
    EntryArray* Borrow(LayerIndex layer, MeasureNumber measure = 1) {
        // The array is recorded in m_lent whatever the load answers; the EXPECT_NE only reports a
        // failed load.
        EntryArray* array = LoadEntryArray(0, 1, measure, layer, 1);
        EXPECT_NE(array, nullptr);
        m_lent.push_back(array);
        return array;
    }
    /// Adds the notes of a score text statement to the document.
    void Notes(const std::string& statement) {
        // The statement is parsed together with kScore, so the parsed document has the same
        // staves, measures and clefs, and its cells line up with this document's keys.
        auto other = host::ParseScoreText(std::string(kScore) + statement, "notes");
        for (const auto& [cell, entries] : other->Cells()) {
            Doc().SetEntries(cell, entries);
        }
        // Records made by the parse are copied as well, so detail records created for the notes
        // travel with their entries and overwrite any record under the same key.
        for (const auto& [key, bytes] : other->Records().Records()) {
            Doc().Records().Save(key, bytes);
        }
    }

    // Arrays lent to the fixture's own helpers, in borrow order, for TearDown to give back.
    std::vector<EntryArray*> m_lent;
};

// ---- Lent arrays held for a scope ----

TEST_F(FinxessEntriesTest, ScopedArraysGoBackWhereverTheirScopeIsLeft) {
    // Layer index 0 of staff 1, measure 1 gets one note numbered 1; layer index 1 stays empty,
    // which steers the lambda below onto its two exits.
    Doc().SetEntries(host::CellKey{1, 1, 0}, {Bytes({0, 4096, kEntryNote, 1})});
    // Answers the first entry's number, leaving the scope early when the cell has one entry.
    const auto firstEntry = [](LayerIndex layer) -> EntryNumber {
        // Borrowed for the lambda's scope and given back on any way out, including the early
        // return.
        const ScopedEntryArray array(0, 1, 1, layer);
        LayerArrays layers{};
        // The guard holds a reference to the layers array, so it releases whatever the slots hold
        // when the scope ends, including the two loads made after it was created.
        ScopedCellLayers lent(layers);
        layers[2] = LoadEntryArray(0, 1, 1, 2, 1);
        layers[3] = LoadEntryArray(0, 1, 1, 3, 1);
        // Three arrays are out: the scoped one and the two loaded into slots 2 and 3.
        EXPECT_EQ(host::LentEntryArrayCount(), 3u);
        if (array->count == 1) {
            return array->entry(0).number();
        }
        // An explicit release before the scope ends gives back both slot arrays and clears the
        // slots to null. This is checked next, leaving only the scoped array lent.
        lent.Release();
        EXPECT_EQ(layers, LayerArrays{});
        EXPECT_EQ(host::LentEntryArrayCount(), 1u);
        return 0;
    };
    // Layer index 0 holds one entry, so the early return is taken. The count of 0 that follows
    // proves both guards gave their arrays back on that path.
    EXPECT_EQ(firstEntry(0), 1);
    EXPECT_EQ(host::LentEntryArrayCount(), 0u);
    // The empty layer takes the path through the explicit Release and answers 0.
    EXPECT_EQ(firstEntry(1), 0);
    EXPECT_EQ(host::LentEntryArrayCount(), 0u);
    ScopedEntryArray array;
    array.Load(0, 1, 1, 0);
    // Loading into a scope that already holds an array gives the old one back first, so the lent
    // count stays at 1 rather than 2.
    array.Load(0, 1, 1, 1);  // gives back the array of layer 1 first
    EXPECT_EQ(host::LentEntryArrayCount(), 1u);
    array.Release();
    // After Release the scope tests false, as an empty scope does.
    EXPECT_FALSE(array);
    EXPECT_EQ(host::LentEntryArrayCount(), 0u);
}

// ---- Position lookup ----

TEST_F(FinxessEntriesTest, LookupAtAnEntrysEndMovesOnToTheNextEntry) {
    // Entry 1 covers 0..1023, the hidden entry 2 covers 1024..1535, 1536..2047 is a gap and entry
    // 3 covers 2048..3071.
    const EntryArray* array = Cell({{0, 1024, 0, 1}, {1024, 512, kEntryHidden, 2}, {2048, 1024, 0, 3}});
    struct Case {
        Edu position;
        int32_t answer, index;
    };
    // An entry covers from its position up to but not including position plus actual length. So
    // 1023 is in entry 0 while 1024 already belongs to the marked entry 1. The end of the last
    // entry, 3072, and the negative position are uncovered and leave the index at -1.
    for (const Case& c : {Case{0, kCoveredByEntry, 0}, Case{1023, kCoveredByEntry, 0}, Case{1024, kCoveredByMarked, 1},
                          Case{1535, kCoveredByMarked, 1}, Case{1536, kNotCovered, -1}, Case{2048, kCoveredByEntry, 2},
                          Case{3072, kNotCovered, -1}, Case{-1, kNotCovered, -1}}) {
        SCOPED_TRACE(c.position);
        int32_t index = -1;
        // The index is written on every call, including the uncovered ones where it is set to -1.
        EXPECT_EQ(FramePositionLookup(array, c.position, &index), c.answer);
        EXPECT_EQ(index, c.index);
    }
}

// The entries are not in position order. At 800 the first entry ended at 512 and the second starts
// at 1024, past 800, so the search stops there. The third entry, which spans 768..2767 and would
// cover 800, is never examined.
TEST_F(FinxessEntriesTest, LookupStopsAtTheFirstEntryThatStartsAfterThePosition) {
    // A long entry further on that would reach back is not looked at.
    const EntryArray* array = Cell({{0, 512, 0, 1}, {1024, 512, 0, 2}, {768, 2000, 0, 3}});
    EXPECT_EQ(FramePositionLookup(array, 800, nullptr), kNotCovered);
}

// ---- Run replacement ----

TEST_F(FinxessEntriesTest, RunReplacementWithAnEmptyArrayChangesNothing) {
    // Target and source are layers 1 and 2 of the same cell, so both come from one measure.
    EntryArray* target = Cell({{0, 4096, kEntryHidden, 1}}, 0);
    EntryArray* source = Cell({}, 1);
    // Both directions are refused. Because of ||, the second call only runs after the first
    // returned false, which the expectation needs anyway.
    EXPECT_FALSE(FrameRunReplace(target, source) || FrameRunReplace(source, target));
    EXPECT_EQ(Read(target), (std::vector<E>{{0, 4096, kEntryHidden, 1}}));
}

TEST_F(FinxessEntriesTest, RunReplacementRefusesARealSourceEntryUnderARealTargetEntry) {
    // The target is real from 0 to 1024 and marked from 1024 to 4096. The source note 11 spans
    // 0..2048 and so lies partly under the real target entry.
    EntryArray* target = Cell({{0, 1024, 0, 1}, {1024, 3072, kEntryHidden, 2}}, 0);
    EntryArray* source = Cell({{0, 2048, kEntryNote, 11}, {2048, 2048, kEntryNote, 12}}, 1);
    EXPECT_FALSE(FrameRunReplace(target, source));
    // Neither array changed, so the refusal comes before anything is written.
    EXPECT_EQ(Read(target), (std::vector<E>{{0, 1024, 0, 1}, {1024, 3072, kEntryHidden, 2}}));
    EXPECT_EQ(Read(source), (std::vector<E>{{0, 2048, kEntryNote, 11}, {2048, 2048, kEntryNote, 12}}));
}

// The target has marked runs at 1024..3072 (entries 2 and 3) and 3584..4096 (entry 5). Source
// entries 12, 13, 14 and 16 lie inside those runs. Source entries 11 and 15 sit under real target
// entries but are marked themselves, so they do not block the move.
TEST_F(FinxessEntriesTest, RunReplacementMovesTheSourceUnderEachMarkedRun) {
    EntryArray* target = Cell({{0, 1024, 0, 1},
                               {1024, 1024, kEntryHidden, 2},
                               {2048, 1024, kEntryHidden, 3},
                               {3072, 512, 0, 4},
                               {3584, 512, kEntryHidden, 5}},
                              0);
    EntryArray* source = Cell({{0, 1024, kEntryHidden, 11},
                               {1024, 512, kEntryNote, 12},
                               {1536, 512, kEntryNote, 13},
                               {2048, 1024, kEntryNote, 14},
                               {3072, 512, kEntryHidden, 15},
                               {3584, 512, kEntryNote, 16}},
                              1);
    // The first run held two marked entries and receives three source entries, so the target grows
    // from five entries to six.
    ASSERT_TRUE(FrameRunReplace(target, source));
    EXPECT_EQ(Read(target), (std::vector<E>{{0, 1024, 0, 1},
                                            {1024, 512, kEntryNote, 12},
                                            {1536, 512, kEntryNote, 13},
                                            {2048, 1024, kEntryNote, 14},
                                            {3072, 512, 0, 4},
                                            {3584, 512, kEntryNote, 16}}));
    // What moved stays behind as marked rests without a number or notes.
    EXPECT_EQ(Read(source), (std::vector<E>{{0, 1024, kEntryHidden, 11},
                                            {1024, 512, kEntryHidden, 0},
                                            {1536, 512, kEntryHidden, 0},
                                            {2048, 1024, kEntryHidden, 0},
                                            {3072, 512, kEntryHidden, 15},
                                            {3584, 512, kEntryHidden, 0}}));
    // Indices 1 to 3 are the moved notes 12, 13 and 14 in the target and the rests left behind in
    // the source.
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(source->entry(i).noteCount(), 0) << "source entry " << i;
        EXPECT_EQ(target->entry(i).noteCount(), 1) << "target entry " << i;
    }
}

// With nothing marked in the target, a source that starts exactly at the target's end (2048) is
// appended whole. Entry 12 moves too even though it is no note.
TEST_F(FinxessEntriesTest, RunReplacementWithoutMarksAppendsTheSourceFromTheTargetsEnd) {
    EntryArray* target = Cell({{0, 2048, kEntryNote, 1}}, 0);
    EntryArray* source = Cell({{2048, 1024, kEntryNote, 11}, {3072, 1024, 0, 12}}, 1);
    ASSERT_TRUE(FrameRunReplace(target, source));
    EXPECT_EQ(Read(target),
              (std::vector<E>{{0, 2048, kEntryNote, 1}, {2048, 1024, kEntryNote, 11}, {3072, 1024, 0, 12}}));
    EXPECT_EQ(Read(source), (std::vector<E>{{2048, 1024, kEntryHidden, 0}, {3072, 1024, kEntryHidden, 0}}));

    // The source must go on with a real entry where the target ends.
    EntryArray* shortTarget = Cell({{0, 2048, kEntryNote, 1}}, 2);
    // This source starts at 2560, leaving a 512 EDU gap after the target's end at 2048, so it is
    // refused.
    EntryArray* gapSource = Cell({{2560, 1024, kEntryNote, 21}}, 3);
    EXPECT_FALSE(FrameRunReplace(shortTarget, gapSource));
    // Layer 4 of measure 2 starts exactly at 2048, but its only entry is marked, not real, so it
    // is refused as well.
    EntryArray* markedSource = Cell({{2048, 1024, kEntryHidden, 31}}, 3, 2);
    EXPECT_FALSE(FrameRunReplace(shortTarget, markedSource));
    // After both refusals the short target still holds only its own entry.
    EXPECT_EQ(Read(shortTarget), (std::vector<E>{{0, 2048, kEntryNote, 1}}));
}

// ---- Layer cleaning ----

TEST_F(FinxessEntriesTest, CleaningALayerOfMarkedEntriesEmptiesIt) {
    // Both entries are marked and together fill the whole range 0..4096.
    EntryArray* layer = Cell({{0, 2048, kEntryHidden, 1}, {2048, 2048, kEntryHidden, 2}});
    // The four slots are layers 1 to 4, and a null slot is left alone. The range is 0..4096, the
    // flag is the one the voice-2 test sets to true, and the empty string names no layer to skip.
    ASSERT_TRUE(FrameLayersClean({layer, nullptr, nullptr, nullptr}, 0, 4096, false, ""));
    EXPECT_EQ(layer->count, 0);
}

// The running end after entry 2 is 1021 + 1024 = 2045. Entry 3 starts at 2041, 4 EDU before that,
// and is dropped. The hole from 2045 to entry 4 at 3072 is 1027 EDU and becomes an unnumbered
// blank rest.
TEST_F(FinxessEntriesTest, CleaningKeepsOverlapsOfThreeEduAndFillsEveryGap) {
    EntryArray* layer = Cell({{0, 1024, 0, 1},
                              {1021, 1024, 0, 2},  // 3 EDU before the running end 1024: kept
                              {2041, 1000, 0, 3},  // 4 EDU before 2045: breaks off and goes
                              {3072, 1023, 0, 4},  // after a gap of 1027
                              {4096, 0, 0, 5}});   // at the end: outside the range
    ASSERT_TRUE(FrameLayersClean({layer, nullptr, nullptr, nullptr}, 0, 4096, false, ""));
    EXPECT_EQ(Read(layer), (std::vector<E>{{0, 1024, 0, 1},
                                           {1021, 1024, 0, 2},
                                           {2045, 1027, kEntryBlankRest, 0},
                                           {3072, 1023, 0, 4},
                                           {4096, 0, 0, 5}}));
    // The blank rest gets its 16-bit duration as well as its actual length, which Read does not
    // compare.
    EXPECT_EQ(layer->entry(2).duration(), 1027);

    // Here a gap of a single EDU, from 1023 to 1024, still gets its own 1 EDU blank rest.
    EntryArray* oneEdu = Cell({{0, 1023, 0, 1}, {1024, 1024, 0, 2}}, 1);
    ASSERT_TRUE(FrameLayersClean({nullptr, oneEdu, nullptr, nullptr}, 0, 4096, false, ""));
    EXPECT_EQ(Read(oneEdu), (std::vector<E>{{0, 1023, 0, 1}, {1023, 1, kEntryBlankRest, 0}, {1024, 1024, 0, 2}}));
}

TEST_F(FinxessEntriesTest, CleaningKeepsAMarkedEntryThatFitsBeforeTheNextRealOne) {
    // In fits, the marked entry 1024..2048 ends where the real entry 3 begins and is kept. In
    // tooLong it runs to 3072 over entry 3, so it is replaced by an unnumbered blank rest covering
    // only 1024..2048.
    EntryArray* fits = Cell({{0, 1024, 0, 1}, {1024, 1024, kEntryHidden, 2}, {2048, 2048, 0, 3}}, 0);
    EntryArray* tooLong = Cell({{0, 1024, 0, 1}, {1024, 2048, kEntryHidden, 2}, {2048, 2048, 0, 3}}, 1);
    ASSERT_TRUE(FrameLayersClean({fits, tooLong, nullptr, nullptr}, 0, 4096, false, ""));
    EXPECT_EQ(Read(fits), (std::vector<E>{{0, 1024, 0, 1}, {1024, 1024, kEntryHidden, 2}, {2048, 2048, 0, 3}}));
    EXPECT_EQ(Read(tooLong), (std::vector<E>{{0, 1024, 0, 1}, {1024, 1024, kEntryBlankRest, 0}, {2048, 2048, 0, 3}}));
}

TEST_F(FinxessEntriesTest, CleaningVoiceTwo) {
    // Voice-2 rests go, launch marks go, and the kept entries lose 0x100.
    EntryArray* layer = Cell({{0, 2048, kEntryNote | kEntryVoice2Start | kEntryVoiceFree, 1},
                              {0, 1024, kEntryVoice2, 2},
                              {2048, 2048, kEntryNote | kEntryVoiceFree, 3}});
    // The voice-2 flag is set here. Entry 2 is a voice-2 entry without notes and goes; the others
    // keep their note flag and number.
    ASSERT_TRUE(FrameLayersClean({layer, nullptr, nullptr, nullptr}, 0, 4096, true, ""));
    EXPECT_EQ(Read(layer), (std::vector<E>{{0, 2048, kEntryNote, 1}, {2048, 2048, kEntryNote, 3}}));

    // A voice-2 note entry cannot be cleaned away.
    EntryArray* notes = Cell({{0, 4096, kEntryNote, 1}, {0, 1024, kEntryNote | kEntryVoice2, 2}}, 1);
    EXPECT_FALSE(FrameLayersClean({nullptr, notes, nullptr, nullptr}, 0, 4096, true, ""));
    notes->count = 1;  // the voice-2 note taken off the end: what is left past the count is not read
    // With the voice-2 note outside the count, the same layer cleans.
    EXPECT_TRUE(FrameLayersClean({nullptr, notes, nullptr, nullptr}, 0, 4096, true, ""));
}

TEST_F(FinxessEntriesTest, CleaningSkipsTheNamedLayersAndStopsAtAnOpenVoiceBeforeTheRange) {
    // The skip string names layers by 1-based digit, so "24" covers the layer in slot 1, which
    // keeps its marked entry untouched.
    EntryArray* skipped = Cell({{0, 4096, kEntryHidden, 1}}, 1);
    ASSERT_TRUE(FrameLayersClean({nullptr, skipped, nullptr, nullptr}, 0, 4096, false, "24"));
    EXPECT_EQ(skipped->count, 1) << "layer 2 is skipped";

    // Entry 1 at 0 starts voice 2 before the range begins at 1024, so cleaning from 1024 is
    // refused.
    EntryArray* open = Cell({{0, 1024, kEntryVoice2Start, 1}, {1024, 1024, 0, 2}}, 2);
    EXPECT_FALSE(FrameLayersClean({nullptr, nullptr, open, nullptr}, 1024, 4096, false, ""));
}

// The marked entry 2 spans 1024..2560 and overruns entry 3 at 2048, which is the range's end.
TEST_F(FinxessEntriesTest, CleaningKeepsAnOverlongEntryWhenVoiceTwoGoesOnAfterTheRange) {
    const std::vector<E> entries = {{0, 1024, kEntryNote, 1}, {1024, 1536, kEntryHidden, 2}, {2048, 1024, 0, 3}};
    std::vector<E> continued = entries;
    continued[2].flags = kEntryVoice2;
    EntryArray* plain = Cell(entries, 0);
    EntryArray* voice2 = Cell(continued, 1);
    // In the plain layer the overlong marked entry simply goes, and the hole from 1024 to the
    // range end at 2048 gets no blank rest.
    ASSERT_TRUE(FrameLayersClean({plain, voice2, nullptr, nullptr}, 0, 2048, false, ""));
    EXPECT_EQ(Read(plain), (std::vector<E>{{0, 1024, kEntryNote, 1}, {2048, 1024, 0, 3}}));
    // With entry 3 in voice 2 just after the range, the overlong entry 2 is kept, and that layer
    // comes back exactly as it was.
    EXPECT_EQ(Read(voice2), continued);
}

// The marked entry 3 of voice 2 survives as the continuation and launches from entry 2; it starts
// after the running end, so a blank rest goes before it, and on its second visit the blank does
// not become a voice-2 launch.
TEST_F(FinxessEntriesTest, TheBlankBeforeAContinuingVoiceTwoEntryLaunchesNothing) {
    // Entry 2 starts 24 EDU inside entry 1 but survives as the voice-2 launch. The running end is
    // then 1000 + 200 = 1200, and entry 3 starts at 1536, giving a blank rest of 336 EDU.
    EntryArray* layer = Cell({{0, 1024, kEntryNote, 1},
                              {1000, 200, kEntryHidden, 2},
                              {1536, 256, kEntryHidden | kEntryVoice2, 3},
                              {2048, 1024, kEntryVoice2, 4}});
    // The range ends at 2048, where entry 4 of voice 2 begins.
    ASSERT_TRUE(FrameLayersClean({layer, nullptr, nullptr, nullptr}, 0, 2048, false, ""));
    EXPECT_EQ(Read(layer), (std::vector<E>{{0, 1024, kEntryNote, 1},
                                           {1000, 200, kEntryHidden | kEntryVoice2Start, 2},
                                           {1200, 336, kEntryBlankRest, 0},
                                           {1536, 256, kEntryHidden | kEntryVoice2, 3},
                                           {2048, 1024, kEntryVoice2, 4}}));
}

// ---- Entry links ----

TEST_F(FinxessEntriesTest, EntryLinksPointEachEntryAtTheNext) {
    // The tag is written as a character literal and used only as the record type.
    const Tag link = MakeTag("eteE");
    const auto put = [&](EntryNumber entry, EntryNumber previous, EntryNumber next) {  // numbers below 2^15
        // A 52-byte entry detail record with the previous entry's number at offset 4 and the next
        // entry's at offset 8. The next lambda reads back the int32 at offset 8.
        Save(host::RecordKey::EntryDetail(link, entry, 0), 52, {{4, previous}, {8, next}});
    };
    const auto next = [&](EntryNumber entry) {
        return hostapi::ReadI32(Doc().Records().Find(host::RecordKey::EntryDetail(link, entry, 0))->data(), 8);
    };
    // The starting next values 0, 999 and 7 differ from the expected results, so any link the
    // refresh leaves alone shows.
    put(101, 0, 0);
    put(102, 0, 999);
    put(103, 0, 7);
    const EntryArray* array = Cell({{0, 1024, 0, 101}, {1024, 1024, 0, 102}, {2048, 1024, 0, 103}});
    // Each entry is linked to the one that follows it in array order. The last has no follower, so
    // with 0 its record keeps its 7.
    EntryLinksRefresh(array, 0);
    EXPECT_EQ(next(101), 102);
    EXPECT_EQ(next(102), 103);
    EXPECT_EQ(next(103), 7) << "the last entry's record is left as it is";

    // A nonzero argument gives the last entry that follower instead.
    EntryLinksRefresh(array, 500);
    EXPECT_EQ(next(103), 500) << "an entry outside the array follows the last one";
    EXPECT_FALSE(EntryLinkSet(104, 5)) << "no record";

    // Record 600 names 103 as its previous entry.
    put(600, 103, 0);
    EXPECT_TRUE(EntryLinkFollow(103, 600));
    EXPECT_EQ(next(103), 600);
    EXPECT_FALSE(EntryLinkFollow(101, 600)) << "600 does not come after 101";
}

// ---- One entry across the layers ----

TEST_F(FinxessEntriesTest, EntryReplaceFindsByNumberAndNearestPosition) {
    // Layer 1 gets c4 and d4 as eighths at 0 and 512, e4 at 1024 and f4 at 2048, numbered 1 to 4.
    // Layer 3 gets a whole rest, entry 5.
    Notes("notes 1 1 c4/8 d4/8 e4/4 f4/2\nnotes 1 1 layer 3 r/1\n");
    hostapi::EntryRecord buffer;
    LayerIndex layer = -1;
    bool more = false;
    ASSERT_TRUE(
        EntryReplace(0, 1, 1, 3, buffer.data(), &layer, &more, false, nullptr, 1, 0, nullptr, kReplaceByNumber));
    EXPECT_EQ(buffer.view().position(), 1024);
    EXPECT_EQ(layer, 0);
    EXPECT_TRUE(more) << "layer 3 holds a rest";
    // Unknown entry numbers fail, and null outputs are accepted.
    EXPECT_FALSE(
        EntryReplace(0, 1, 1, 99, buffer.data(), nullptr, nullptr, false, nullptr, 1, 0, nullptr, kReplaceByNumber));

    struct Case {
        int32_t position;
        Edu found;
    };
    // The nearest entry start wins. 300 is 212 from 512 and 300 from 0; 700 is 188 from 512 and
    // 324 from 1024. At 768 both 512 and 1024 are 256 away and the later start is taken. Positions
    // past the end or before 0 land on the last or first entry.
    for (const Case& c : {Case{0, 0}, Case{300, 512}, Case{700, 512}, Case{768, 1024}, Case{1700, 2048},
                          Case{9000, 2048}, Case{-50, 0}}) {
        SCOPED_TRACE(c.position);
        ASSERT_TRUE(EntryReplace(0, 1, 1, c.position, buffer.data(), nullptr, nullptr, false, nullptr, 1, 0, nullptr,
                                 kReplaceNearestPosition));
        EXPECT_EQ(buffer.view().position(), c.found);
    }

    // The whole rest of layer 3 (entry 5): found there; no other layer after it holds entries,
    // but layer 1 before it does.
    ASSERT_TRUE(
        EntryReplace(0, 1, 1, 5, buffer.data(), &layer, &more, false, nullptr, 1, 0, nullptr, kReplaceByNumber));
    // Layer 3 is index 2. Nothing after it holds entries, yet the flag is still set because layer
    // 1 before it does.
    EXPECT_EQ(layer, 2);
    EXPECT_TRUE(more);
}

TEST_F(FinxessEntriesTest, EntryReplaceWritesBackAndSaves) {
    // Entries 1 to 3 sit at 0, 1024 and 2048 in layer 1.
    Notes("notes 1 1 c4/4 d4/4 e4/2\n");
    hostapi::EntryRecord buffer;
    ASSERT_TRUE(
        EntryReplace(0, 1, 1, 2, buffer.data(), nullptr, nullptr, false, nullptr, 1, 0, nullptr, kReplaceByNumber));
    // Only the copy in the buffer changes until the next call.
    buffer.view().setFlag(kEntryHidden, true);
    // The same lookup with the write-back flag set stores the edited buffer over entry 2.
    ASSERT_TRUE(
        EntryReplace(0, 1, 1, 2, buffer.data(), nullptr, nullptr, true, nullptr, 1, 0, nullptr, kReplaceByNumber));
    const host::CellEntries& stored = Doc().EntriesOf({1, 1, 0});
    // Write-back leaves the cell at three entries, and the hidden flag reaches entry 2 only.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(hostapi::ConstEntryView(stored[1].data()).has(kEntryHidden));
    EXPECT_FALSE(hostapi::ConstEntryView(stored[0].data()).has(kEntryHidden));
}

// One case: notes for layer 1 of measure 1, the entry to look up, and the expected stem direction
// and short flag.
struct StemCase {
    const char* notes;  ///< measure 1 of staff 1, layer 1
    EntryNumber entry;
    bool up, isShort;
};

class EntryReplaceStemTest : public FinxessEntriesTest, public ::testing::WithParamInterface<StemCase> {};

// The score text of the case is appended to the measures of kScore.
TEST_P(EntryReplaceStemTest, FollowsTheBeamGroupsExtremes) {
    Notes(std::string("notes 1 1 ") + GetParam().notes + "\n");
    hostapi::EntryRecord buffer;
    // Both outputs start as the opposite of the expected answer, so a call that never writes them
    // fails the test.
    bool up = !GetParam().up;
    bool isShort = !GetParam().isShort;
    // The stem direction and short flag come back through the two pointers when they are given.
    ASSERT_TRUE(EntryReplace(0, 1, 1, GetParam().entry, buffer.data(), nullptr, nullptr, false, &up, 1, 0, &isShort,
                             kReplaceByNumber));
    EXPECT_EQ(up, GetParam().up);
    EXPECT_EQ(isShort, GetParam().isShort);
}

// Treble clef: middle C lies 120 EVPU below the top line, the middle line (B4) 48.
INSTANTIATE_TEST_SUITE_P(Cases, EntryReplaceStemTest,
                         ::testing::Values(StemCase{"c4/8 d4/8 e4/8 f4/8 g4/2", 1, true, true},  // low group
                                           StemCase{"c4/8 d4/8 e4/8 f4/8 g4/2", 4, true, true},  // ends a group
                                           StemCase{"a5/8 b5/8 r/4 r/2", 2, false, true},        // high group
                                           StemCase{"c4/8 c6/8 r/4 r/2", 1, false, true},        // c6 is farther
                                           StemCase{"b4/4 r/4 r/2", 1, false, false},            // middle line
                                           StemCase{"g4/4 r/4 r/2", 1, true, false},
                                           StemCase{"d5/8 r/8 r/4 r/2", 1, false, false}),
                         testsupport::NameBy(&StemCase::notes, "entry", &StemCase::entry));  // alone

TEST_F(FinxessEntriesTest, EntryReplaceStemFromFlagsAndLayerSettings) {
    // The a5 and b5 eighths form a group; entry 2 is b5.
    Notes("notes 1 1 a5/8 b5/8 r/4 r/2\n");
    hostapi::EntryRecord buffer;
    bool up = false;
    // A group member that keeps its own stem answers for the group.
    host::CellEntries entries = Doc().EntriesOf({1, 1, 0});
    // Setting the flags replaces them all: entry 1 keeps its note, keeps its own stem upward and
    // loses any beam mark.
    hostapi::EntryView(entries[0].data()).setFlags(kEntryNote | kEntryVoiceFree | hostapi::kEntryStemUp);
    Doc().SetEntries({1, 1, 0}, entries);
    // Entry 2 answers up, taken from entry 1's own stem, although a group this high would go down.
    ASSERT_TRUE(EntryReplace(0, 1, 1, 2, buffer.data(), nullptr, nullptr, false, &up, 1, 0, nullptr, kReplaceByNumber));
    EXPECT_TRUE(up);

    // A layer fixed up overrides the group's answer (down for these high notes) ...
    hostapi::EntryView(entries[0].data()).setFlags(kEntryNote | kEntryBeamStart);
    Doc().SetEntries({1, 1, 0}, entries);
    // Saves a four-byte global layer settings record for layer index 0 with the rule in byte 3.
    const auto layerRule = [&](uint8_t rule) {
        Doc().Records().Save(host::RecordKey::Global(hostapi::kTagLayerSettings, 0), {0, 0, 0, rule});
    };
    layerRule(hostapi::LayerSettingsLayout::kStemFixed | hostapi::LayerSettingsLayout::kStemUp);
    ASSERT_TRUE(EntryReplace(0, 1, 1, 2, buffer.data(), nullptr, nullptr, false, &up, 1, 0, nullptr, kReplaceByNumber));
    EXPECT_TRUE(up);
    // ... but only with other layers filled when it says so.
    layerRule(hostapi::LayerSettingsLayout::kStemFixed | hostapi::LayerSettingsLayout::kStemUp |
              hostapi::LayerSettingsLayout::kStemOnlyWithOtherLayers);
    // Only layer 1 of the cell holds entries, so the rule that needs other layers filled does not
    // apply, and the group's own answer, down, comes back.
    ASSERT_TRUE(EntryReplace(0, 1, 1, 2, buffer.data(), nullptr, nullptr, false, &up, 1, 0, nullptr, kReplaceByNumber));
    EXPECT_FALSE(up);
    // The byte the access layer now holds for layer index 0 is checked against the fixed value
    // 0x0D.
    EXPECT_EQ(TheAccessLayer.layerSettings[0][3], 0x0D);
}

// ---- Vertical positions and clefs ----

TEST_F(FinxessEntriesTest, VerticalPositionsOfNotesAndRests) {
    // Staff 1 gets the chord c4+g4 and two rests; staff 2 gets c4 as a whole note.
    Notes("notes 1 1 c4+g4/4 r/4 r/2\nnotes 2 1 c4/1\n");
    hostapi::EntryRecord chord;
    // The chord's entry record is copied into a buffer of its own.
    std::memcpy(chord.data(), Doc().EntriesOf({1, 1, 0})[0].data(), hostapi::EntryLayout::kSize);
    // A step is 12 EVPU here. g4 lies four steps above middle C, so -120 + 4 × 12 = -72 with the
    // last argument true, and middle C itself, -120, with it false.
    EXPECT_EQ(EntryVerticalPosition(1, 1, chord.data(), 0, false, 0, true), -72);
    EXPECT_EQ(EntryVerticalPosition(1, 1, chord.data(), 0, false, 0, false), -120);
    // The same chord bytes asked for staff 2 give its bass clef position, so the staff argument,
    // not the cell the bytes came from, decides the clef.
    EXPECT_EQ(EntryVerticalPosition(2, 1, chord.data(), 0, false, 0, false), 24) << "bass clef";

    // A rest sits on the middle line unless its staff record moves it.
    const hostapi::ConstEntryView rest(Doc().EntriesOf({1, 1, 0})[1].data());
    EXPECT_EQ(EntryVerticalPosition(1, 1, rest.data(), 0, false, 0, true), -48);
    host::Bytes staffRecord(hostapi::StaffSpecLayout::kSize, 0);
    // A staff record saved for staff 1, measure 1 at 1024, the rest's position, moves the rest 36
    // EVPU lower, from -48 to -84.
    hostapi::WriteU16(staffRecord.data(), hostapi::StaffSpecLayout::kRestFlags, 1);
    hostapi::WriteU16(staffRecord.data(), hostapi::StaffSpecLayout::kRestOffsetBits, 0x0008);
    Doc().Records().Save(host::RecordKey::Detail(hostapi::kTagStaffSpec, 1, 1, 1024), staffRecord);
    EXPECT_EQ(EntryVerticalPosition(1, 1, rest.data(), 0, false, 0, true), -84);

    Edu position = -1;
    // Entries are numbered across the score, so staff 2's whole note is entry 4, at 0.
    EXPECT_EQ(EntryVerticalPositionById(2, 1, 4, false, &position, true), 24);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(EntryVerticalPositionById(1, 1, 2, false, &position, true), -84);
    EXPECT_EQ(position, 1024);
    // An unknown entry answers 0 and sets the position to 0.
    EXPECT_EQ(EntryVerticalPositionById(1, 1, 77, false, &position, true), 0);
    EXPECT_EQ(position, 0);
}

// A host year, the clef asked for and the middle line expected.
struct ClefYearCase {
    int32_t year, clef, middleLine;
};

class ClefDefinitionTest : public FinxessEntriesTest, public ::testing::WithParamInterface<ClefYearCase> {};

TEST_P(ClefDefinitionTest, ReadsTheFormOfTheHostYear) {
    // Each form carries its own values, so reading the wrong form shows.
    const auto put = [&](const host::RecordKey& key, size_t offset, int16_t value) { Save(key, 8, {{offset, value}}); };
    // The forms before 2000 and the 2000 form get one record per clef 0 to 7, with values 100 +
    // clef and 200 + clef.
    for (int16_t clef = 0; clef < 8; ++clef) {
        put(host::RecordKey::Other(hostapi::ClefDefinitionTagBefore2000(clef), -2, 0), 0,
            static_cast<int16_t>(100 + clef));
        put(host::RecordKey::Global(hostapi::kTagClefDefinition2000, clef), 0, static_cast<int16_t>(200 + clef));
    }
    // The 2001 form gets twelve clefs, with values 300 + clef. Even clefs sit at offset 0 and odd
    // ones at offset 6 of record clef × 24 / 16, so clef 9 lands at offset 6 of record 216 / 16 =
    // 13.
    for (int16_t clef = 0; clef < 12; ++clef) {
        put(host::RecordKey::Other(hostapi::kTagClefDefinitions2001, -2, static_cast<int16_t>(clef * 24 / 16)),
            clef % 2 == 0 ? 0 : 6, static_cast<int16_t>(300 + clef));
    }
    TheAccessLayer.host.year = GetParam().year;
    // The cases show the earlier forms clamping the clef to 0..7, so 9 reads clef 7 and -4 reads
    // clef 0. The 2001 form does not clamp, and clef 12, with no record, answers -10.
    EXPECT_EQ(ClefMiddleLine(GetParam().clef), GetParam().middleLine);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClefDefinitionTest,
                         ::testing::Values(ClefYearCase{1997, 0, 100}, ClefYearCase{1998, 3, 103},
                                           ClefYearCase{1998, 9, 107},  // clamped to clef 7
                                           ClefYearCase{2000, 3, 203}, ClefYearCase{2000, -4, 200},
                                           ClefYearCase{2001, 9, 309},  // odd: byte 6 of inci 13, unclamped
                                           ClefYearCase{2002, 10, 310}, ClefYearCase{2002, 11, 311},
                                           ClefYearCase{2002, 12, -10}),
                         testsupport::NameBy("year", &ClefYearCase::year, "clef",
                                             &ClefYearCase::clef));  // no definition

TEST_F(FinxessEntriesTest, ClefDefinitionsOfTheHostsDocumentsServeEveryYear) {
    // The records that Notes copies from the parsed score give the same middle lines under every
    // year's form.
    Notes("notes 1 1 r/1\n");
    for (const int32_t year : {1997, 1998, 2000, 2001, 2002}) {
        SCOPED_TRACE(year);
        TheAccessLayer.host.year = year;
        // The expected middle lines are -10 for clef 0, 2 for clef 3 and -4 for clef 1, checked
        // for every year.
        EXPECT_EQ(ClefMiddleLine(0), -10);
        EXPECT_EQ(ClefMiddleLine(3), 2);
        EXPECT_EQ(ClefMiddleLine(1), -4);
    }
}

TEST_F(FinxessEntriesTest, ClefAtSearchesBackAndReadsMidMeasureChanges) {
    // Staff 1, measure 3 changes from treble to bass at 2048 and to alto at 3072; staff 2 gets
    // tenor from measure 4. The answers show treble as 0, alto as 1, tenor as 2 and bass as 3.
    Notes("clef 1 3 treble bass@2048 alto@3072\nclef 2 4 tenor\n");
    EXPECT_EQ(ClefAt(2, 3, 0, false, nullptr), 3) << "measure 1's bass clef";
    EXPECT_EQ(ClefAt(2, 4, 0, false, nullptr), 2);
    // A change takes effect at its own position: 2047 still reads treble and 2048 reads bass.
    EXPECT_EQ(ClefAt(1, 3, 2047, false, nullptr), 0);
    EXPECT_EQ(ClefAt(1, 3, 2048, false, nullptr), 3);
    EXPECT_EQ(ClefAt(1, 4, 4000, false, nullptr), 1) << "measure 4 keeps measure 3's record";
    EXPECT_EQ(ClefOffsetAt(1, 3, 2500, false, nullptr), 2);

    // Before 1998 the host keeps clefs in 'dtGF' records.
    TheAccessLayer.host.year = 1997;
    EXPECT_EQ(ClefAt(1, 3, 3072, false, nullptr), 1);
    // Deleting staff 2's measure 1 record of that form leaves staff 2, measure 2 with nothing to
    // find, so it reads the treble default.
    Doc().Records().Delete(host::RecordKey::Detail(hostapi::kTagCellClef1997, 2, 1, 0));
    EXPECT_EQ(ClefAt(2, 2, 0, false, nullptr), 0);
}

TEST_F(FinxessEntriesTest, ClefAtStepsBackOverMeasuresWithoutARecordOfTheStaff) {
    Notes("clef 1 3 treble bass@2048 alto@3072\nclef 2 4 tenor\n");
    // A 12-byte cell clef record naming clef 1, saved under three keys below.
    host::Bytes alto(12, 0);
    hostapi::WriteI16(alto.data(), hostapi::CellClefLayout::kClef, 1);
    // Far measures: a record of staff 2, one of staff 1 under inci 1 only, which is no cell clef
    // of the staff, and one before measure 1.
    Doc().Records().Save(host::RecordKey::Detail(hostapi::kTagCellClef, 2, 300, 0), alto);
    Doc().Records().Save(host::RecordKey::Detail(hostapi::kTagCellClef, 1, 250, 1), alto);
    Doc().Records().Save(host::RecordKey::Detail(hostapi::kTagCellClef, 1, -4, 0), alto);
    // Staff 1 at measure 400 passes measure 250, whose record is under inci 1 only, and reaches
    // measure 3's change list; at 3072 that list reads alto.
    EXPECT_EQ(ClefAt(1, 400, 3072, false, nullptr), 1) << "measure 3's list, 397 measures back";
    // Measure 250's inci 1 record is passed over as well, and measure 3 at position 0 reads
    // treble.
    EXPECT_EQ(ClefAt(1, 250, 0, false, nullptr), 0);
    EXPECT_EQ(ClefAt(2, 299, 0, false, nullptr), 2) << "measure 4's record";
    EXPECT_EQ(ClefAt(2, 301, 0, false, nullptr), 1);
    EXPECT_EQ(ClefAt(3, 500, 0, false, nullptr), 0) << "staff 3 has none: the treble default";
    // With measure 3's record gone, no record of staff 1 is left from measure 1 on. The record at
    // measure -4 is not reached, so the search ends at treble.
    Doc().Records().Delete(host::RecordKey::Detail(hostapi::kTagCellClef, 1, 3, 0));
    EXPECT_EQ(ClefAt(1, 400, 3072, false, nullptr), 0) << "no record from measure 1 on";
}

TEST_F(FinxessEntriesTest, ClefAtFallsBackToTheStaffSpec) {
    uint8_t staffRecord[hostapi::StaffSpecLayout::kSize] = {};
    // With this clef word, the tests read 3 normally and 5 as the alternative clef.
    hostapi::WriteI16(staffRecord, hostapi::StaffSpecLayout::kClef, 0x0513);
    EXPECT_EQ(ClefAt(1, 2, 0, false, staffRecord), 3) << "no clef record: the record's clef";
    EXPECT_EQ(ClefAt(1, 2, 0, true, staffRecord), 3) << "the alternative clef is not in use";
    staffRecord[hostapi::StaffSpecLayout::kOptions] = hostapi::StaffSpecLayout::kAlternativeClefInUse;
    // Staff 2 has a bass clef record from kScore, yet the alternative clef wins when it is in use
    // and asked for.
    EXPECT_EQ(ClefAt(2, 2, 0, true, staffRecord), 5) << "in use, it wins over the bass clef record";
    EXPECT_EQ(ClefAt(2, 2, 0, false, staffRecord), 3);
    // With neither a clef record nor a staff record, the answer is 0.
    EXPECT_EQ(ClefAt(1, 2, 0, false, nullptr), 0);

    // A change list that is empty answers 0.
    host::Bytes record(12, 0);
    // The record carries a changes flag, but no change list is saved with it, so the lookup falls
    // back to 0.
    hostapi::WriteI16(record.data(), 0, 40);
    hostapi::WriteU16(record.data(), 2, hostapi::CellClefLayout::kHasChanges);
    Doc().Records().Save(host::RecordKey::Detail(hostapi::kTagCellClef, 2, 2, 0), record);
    EXPECT_EQ(ClefAt(2, 2, 100, false, nullptr), 0);
}

// ---- Pitch steps ----

TEST_F(FinxessEntriesTest, PitchStepsAndAlterations) {
    struct Case {
        const char* name;
        int16_t key, level, alteration;
        int32_t step, altered;
    };
    // The step is the key's tonic step plus the note's harmonic level. F#4 in D is 1 + 2 = 3, and
    // A3 in A minor is 5 - 7 = -2. The altered value is the key's accidental on that step plus the
    // note's alteration, so F in D is 1 - 1 = 0.
    for (const Case& c : {Case{"C4 in C", 0, 0, 0, 0, 0}, Case{"F#4 in D", 2, 2, 0, 3, 1},
                          Case{"F4 in D", 2, 2, -1, 3, 0}, Case{"Bb4 in E flat", 0xFD, 4, 0, 6, -1},
                          Case{"Eb4 in E flat", 0xFD, 0, 0, 2, -1}, Case{"Bbb4 in C", 0, 6, -2, 6, -2},
                          Case{"G#4 in A minor", 0x100, -1, 1, 4, 1}, Case{"A3 in A minor", 0x100, -7, 0, -2, 0}}) {
        SCOPED_TRACE(c.name);
        hostapi::NoteRecord note;
        note.view().setHarmonicLevel(c.level);
        note.view().setAlteration(c.alteration);
        // Preset to 99 so a call that never writes it shows.
        int32_t altered = 99;
        // The same key is passed as both key arguments, so no transposition comes into play.
        EXPECT_EQ(NotePitchStep(note.data(), c.key, c.key, false, nullptr, &altered), c.step);
        EXPECT_EQ(altered, c.altered);
    }
    // E flat major's tonic is step 2.
    EXPECT_EQ(KeyTonicStep(0xFD), 2);
    EXPECT_EQ(KeyTonicStep(0x7002), 1) << "bits above the ninth are dropped";
    EXPECT_EQ(KeyTonicStep(0x104), 0) << "E minor: (16 + 5) mod 7";
}

TEST_F(FinxessEntriesTest, PitchStepsOfTransposingStaves) {
    // Middle C in C major on a staff with the transposition word, read with or without it.
    const auto read = [](uint16_t word, int16_t secondKey, bool transposing) {
        hostapi::NoteRecord middleC;
        uint8_t staffRecord[hostapi::StaffSpecLayout::kSize] = {};
        hostapi::WriteU16(staffRecord, hostapi::StaffSpecLayout::kTransposition, word);
        int32_t altered = 99;
        const int32_t step = NotePitchStep(middleC.data(), 0, secondKey, transposing, staffRecord, &altered);
        return std::pair(step, altered);
    };
    // Written a second higher in D major: concert C reads D.
    EXPECT_EQ(read(1 << 6, 2, true), std::pair(1, 0));
    EXPECT_EQ(read(1 << 6, 2, false).first, 0) << "without transposition";
    // A chromatic transposition: one step, two semitones up.
    EXPECT_EQ(read(0, 5, true).first, 6) << "no transposition into B major: its tonic step";
    EXPECT_EQ(read(0xFC0, 0xFE, true).first, -1) << "a second lower in B flat major: concert C reads B flat";
    // Two octaves and a third make 7 + 7 + 2 = 16 steps.
    EXPECT_EQ(read(0x400, 4, true).first, 16) << "two octaves and a third higher in E major: the six bits all read";
    EXPECT_EQ(read(0x2001, 0, true), std::pair(1, 0));
    EXPECT_EQ(read(0x20FF, 0, true), std::pair(-1, 0)) << "one step down, a semitone down: C reads B";
    EXPECT_EQ(read(0x2040, 0, true), std::pair(64, 0)) << "the low byte's eight bits all read";
    // No step and four semitones up, the alteration's four bits all read: C with four sharps. The
    // difference is reduced to -5..6: six semitones stay six sharps, seven read as five flats.
    EXPECT_EQ(read(0x2400, 0, true), std::pair(0, 4));
    EXPECT_EQ(read(0x2600, 0, true), std::pair(0, 6));
    EXPECT_EQ(read(0x2700, 0, true), std::pair(0, -5));

    // A two-note entry whose second note is four steps above the first.
    hostapi::EntryRecord entry;
    entry.view().setNoteCount(2);
    entry.view().note(1).setHarmonicLevel(4);
    // An index of -1 gives note 1's step, 4.
    EXPECT_EQ(EntryNoteStep(entry.data(), -1, 0, 0, false, nullptr, nullptr), 4);
    // Note 0 in D major is 1 + 0 = 1.
    EXPECT_EQ(EntryNoteStep(entry.data(), 0, 2, 2, false, nullptr, nullptr), 1);
    EXPECT_EQ(EntryNoteStep(hostapi::EntryRecord().data(), -1, 2, 2, false, nullptr, nullptr), 0) << "a rest";
    int32_t altered = 99;
    // An index past the note count answers step 0 with no alteration.
    EXPECT_EQ(EntryNoteStep(entry.data(), 2, 2, 2, false, nullptr, &altered), 0);
    EXPECT_EQ(altered, 0);
}

// ---- Pitch statistics ----

using testsupport::Region;

// A region holding only a rest has no pitches, so every pitch figure falls back to 60 and the
// count is 0.
TEST_F(FinxessEntriesTest, PitchStatisticsOfARegionWithoutNotes) {
    Notes("notes 1 1 r/1\n");
    PitchStats stats;
    RegionPitchStats(Region(1, 2, 1, 4), stats);
    // Lowest, highest, mean, the band, the count and the largest chord.
    EXPECT_EQ(std::tuple(stats.lowest, stats.highest, stats.mean, stats.bandLow, stats.bandHigh, stats.count,
                         stats.largestChordSum),
              std::tuple(60, 60, 60, 60, 60, 0, 0));
}

TEST_F(FinxessEntriesTest, PitchStatisticsCountsChordsAndFindsTheCentralBand) {
    Notes("notes 1 1 c4+e4+g4/4 c5/4 r/2\nnotes 1 1 layer 2 a3+c4/2 r/2\n");
    PitchStats stats;
    // In MIDI numbers the pitches are 60, 64, 67, 72, 57 and 60, summing to 380. The mean is 380 /
    // 6 = 63 in whole numbers.
    RegionPitchStats(Region(1, 2, 1, 4), stats);
    // The largest chord sum, the lowest and highest pitch, their sum, count and mean, the top of the
    // last chord (layer 2's comes last) and the band.
    EXPECT_EQ((std::vector{stats.largestChordSum, stats.lowest, stats.highest, stats.sum, stats.count, stats.mean,
                           stats.lastTop, stats.bandLow, stats.bandHigh}),
              (std::vector{5, 57, 72, 60 + 64 + 67 + 72 + 57 + 60, 6, 63, 60, 57, 72}));
}

TEST_F(FinxessEntriesTest, PitchStatisticsBandLeavesAnOutlierOutAndKeepsToTheRegion) {
    // Measure 1 has eight c4 eighths; measure 2 has two c4 quarters and a c6 half.
    Notes("notes 1 1 c4/8 c4/8 c4/8 c4/8 c4/8 c4/8 c4/8 c4/8\nnotes 1 2 c4/4 c4/4 c6/2\n");
    PitchStats stats;
    RegionPitchStats(Region(1, 1, 1, 2), stats);
    // The sum is 10 × 60 + 84 = 684, and 684 / 11 = 62. The band stops at 64, below the single c6.
    EXPECT_EQ(std::tuple(stats.count, stats.mean, stats.bandLow, stats.bandHigh, stats.highest),
              std::tuple(11, 62, 60, 64, 84));

    // From 2048 in measure 1 to 1024 in measure 2: four eighths and two quarters.
    RegionPitchStats(Region(1, 1, 1, 2, 2048, 1024), stats);
    EXPECT_EQ(std::tuple(stats.count, stats.highest, stats.bandHigh), std::tuple(6, 60, 60));
    // From 512 to 2048: nine c4 and the c6. Nine of ten is 90 percent, not more: the band grows.
    RegionPitchStats(Region(1, 1, 1, 2, 512, 2048), stats);
    EXPECT_EQ(std::tuple(stats.count, stats.bandLow, stats.bandHigh), std::tuple(10, 60, 84));
}

// ---- Durations and small services ----

TEST(DurationTest, SplitDotsAndPowers) {
    struct Split {
        Edu duration;
        int32_t count;
        Edu unit;
    };
    // The cases split a duration into a count times a power-of-two unit no larger than 2048: 1536
    // = 3 × 512, 4096 = 2 × 2048 and 1792 = 7 × 256. Zero and negative durations give 0 and 0.
    for (const Split& s : {Split{1536, 3, 512}, Split{4096, 2, 2048}, Split{0, 0, 0}, Split{-1024, 0, 0},
                           Split{1024, 1, 1024}, Split{1, 1, 1}, Split{6144, 3, 2048}, Split{1792, 7, 256}}) {
        SCOPED_TRACE(s.duration);
        int32_t count = -1;
        Edu unit = -1;
        DurationSplit(s.duration, count, unit);
        EXPECT_EQ(count, s.count);
        EXPECT_EQ(unit, s.unit);
    }
    // 1792 = 1024 + 512 + 256 carries two dots and 1536 one; zero and negative durations have
    // none.
    EXPECT_EQ((std::vector{DotCount(1792), DotCount(1536), DotCount(1024), DotCount(0), DotCount(-1536)}),
              (std::vector<decltype(DotCount(0))>{2, 1, 0, 0, 0}));
    // Zero and negatives answer 0, and the largest int32 floors to 2^30.
    EXPECT_EQ((std::vector{PowerOfTwoFloor(0), PowerOfTwoFloor(-5), PowerOfTwoFloor(1023), PowerOfTwoFloor(INT32_MAX)}),
              (std::vector<decltype(PowerOfTwoFloor(0))>{0, 0, 512, 1 << 30}));
    // The absolute value of INT32_MIN is answered as INT32_MAX.
    EXPECT_EQ((std::vector{IntAbs(-7), IntAbs(0), IntAbs(INT32_MIN)}), (std::vector<int32_t>{7, 0, INT32_MAX}));
}

TEST_F(FinxessEntriesTest, CellKeysAndClearingNoteRecordFlags) {
    // The two keys differ only in their fourth value.
    const int16_t a[4] = {1, 2, 3, 4};
    const int16_t b[4] = {1, 2, 3, 5};
    EXPECT_TRUE(CellKeyEquals(a, a));
    EXPECT_FALSE(CellKeyEquals(a, b));

    const Tag tag = MakeTag("E\x03Ts");
    const auto put = [&](int16_t inci, int16_t id, int32_t flags) {
        // A 30-byte record for entry 70000 with an id at offset 0 and flags at offset 8.
        Save(host::RecordKey::EntryDetail(tag, 70000, inci), 30, {{0, id}, {8, flags}});
    };
    const auto flags = [&](int16_t inci) {
        return hostapi::ReadU16(Doc().Records().Find(host::RecordKey::EntryDetail(tag, 70000, inci))->data(), 8);
    };
    put(0, 1, 0x0801);
    put(1, 2, 0x0A01);
    // Id 2 picks the record under inci 1, whose 0x0A01 keeps only 0x0200. The record with id 1
    // keeps its 0x0801.
    EXPECT_TRUE(EntryRecordClearFlags(tag, 70000, 2));
    EXPECT_EQ(flags(1), 0x0200);
    EXPECT_EQ(flags(0), 0x0801);
    // A second clear finds nothing left to clear, and an id with no record fails too.
    EXPECT_FALSE(EntryRecordClearFlags(tag, 70000, 2)) << "nothing left to clear";
    EXPECT_FALSE(EntryRecordClearFlags(tag, 70000, 3));
    // With -1 the record of id 1 is cleared as well, leaving its flags at 0.
    EXPECT_TRUE(EntryRecordClearFlags(tag, 70000, -1));
    EXPECT_EQ(flags(0), 0x0000);
}

}  // namespace
