// "Vx Add &Cue Notes..." end to end: the source staff's entries of the selected stretch become cue
// notes in an empty layer of the destination staff, with hidden rests outside the stretch, tuplets
// kept whole, the cue name on the first note and every copy sized; the first layer is completed
// with rests; a layer that holds entries refuses the command.
#include "core/tool_items.h"
#include "platform/hostapi/entry_records.h"
#include "tests/tools/notes_fixture.h"

namespace {

constexpr int32_t kCueNotes = orvex::ToolCode(orvex::ToolItem::CueNotes);

/// The Flute begins with a quarter triplet that reaches into the stretch from beat 2 (its third
/// note starts at 1365); the Oboe has a whole note in measure 2 only.
constexpr const char* kScore = R"(
font 3 "Times New Roman"
staff "Flute"
staff "Oboe"
measures 2 time 4/4
notes 1 1 {3:2 c5/4 d5/4 e5/4} f5/4 g5/4
notes 1 2 a5/2 b5/2
notes 2 2 c4/1
)";

class CueNotesTest : public testsupport::NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        StartHost(kScore);
        SelectPositions(1, 1, 1, 1024, 2, 1024);  // measure 1 from its second beat to measure 2's second beat
    }

    /// A cell as words: "n" a visible note, "r" a visible rest, "h" a hidden rest.
    std::string Kinds(int16_t staff, int16_t measure, int16_t layer) {
        std::string kinds;
        for (const host::EntryBytes& bytes : Cell(staff, measure, layer)) {
            const auto entry = View(bytes);
            kinds += entry.isNote() ? (entry.has(hostapi::kEntryHidden) ? '?' : 'n')
                                    : (entry.has(hostapi::kEntryHidden) ? 'h' : 'r');
        }
        return kinds;
    }
};

// A slur over the Flute's measure 2, whose first entry has lost its mark of note-attached shapes:
// the copies it is copied to are marked as the host marks them; without the slur no copy claims one.
TEST_F(CueNotesTest, TheCopiesASlurIsAttachedToSaySo) {
    for (const char* copySlurs : {"1", "0"}) {
        SCOPED_TRACE(std::string("copy note-attached shapes: ") + copySlurs);
        StartHost(std::string(kScore) + "shape 0 1 2:1 2:2\nentry 1 2:1 -note-shapes\n");
        Select(1, 1, 2, 2);
        RunTool(kCueNotes, {{"Row0", "+1"}, {"Row8", copySlurs}});
        const host::CellEntries& copies = Cell(2, 2, 4);
        ASSERT_EQ(copies.size(), 2u);
        for (const host::EntryBytes& copy : copies) {
            const bool linked = !EntryRecord("edEx", View(copy).number()).empty();
            EXPECT_EQ(linked, copySlurs[0] == '1');
            EXPECT_EQ((View(copy).moreFlags() & hostapi::kEntryMoreSmartShapes) != 0, linked);
        }
    }
}

TEST_F(CueNotesTest, RefusesALayerThatHoldsEntries) {
    RunTool(kCueNotes, {{"Row0", "+1"}, {"Row1", "1"}});
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "Cue notes can only be entered in an empty layer.  Please select a layer with no entries!"});
    EXPECT_TRUE(Cell(2, 1).empty());
    EXPECT_TRUE(Cell(2, 1, 4).empty());
}

// With every text expression number in use the cue name cannot be made: the copies go without it.
TEST_F(CueNotesTest, WithoutAFreeTextExpressionNumberNoNameIsAttached) {
    for (int32_t number = 1; number <= INT16_MAX; ++number) {
        Document().Records().Save(
            host::RecordKey::Other(hostapi::MakeTag("SODT"), static_cast<hostapi::Cmper>(number), 0),
            host::Bytes(12, 0));
    }
    RunTool(kCueNotes, {{"Row0", "+1"}});
    EXPECT_EQ(Kinds(2, 1, 4), "rrnnn");
    EXPECT_EQ(View(Cell(2, 1, 4)[2]).moreFlags() & 0x0001, 0);
    EXPECT_TRUE(EntryRecord("edED", View(Cell(2, 1, 4)[2]).number()).empty());
}

ORDINARY_MUSIC_CASES(CueNotes, "tests/tools/ordinary.cases", "cue notes");
ORDINARY_MUSIC_CASES(MoreCueNotes, "tests/tools/ordinary-notes.cases", "cue notes");

}  // namespace

// A note's tie record is held at 30 bytes; the copy takes all of it, not a 10-byte head.
TEST_F(CueNotesTest, ACopiedTieRecordKeepsAllItsBytes) {
    const auto tied = View(Cell(1, 1)[3]);  // f5/4, inside the stretch
    std::vector<uint8_t> tie(hostapi::NoteTieLayout::kSize);
    for (size_t i = 0; i < tie.size(); ++i) {
        tie[i] = static_cast<uint8_t>(i + 1);
    }
    PutEntryRecord("E\x03Ts", tied.number(), tie);
    EditEntry(1, 1, 3, [](hostapi::EntryView entry) { entry.setFlag(hostapi::kEntryTieDetails, true); });
    RunTool(kCueNotes, {{"Row0", "+1"}});
    const auto copy = View(Cell(2, 1, 4)[3]);
    EXPECT_TRUE(copy.has(hostapi::kEntryTieDetails));
    EXPECT_EQ(EntryRecord("E\x03Ts", copy.number()), tie);
}
