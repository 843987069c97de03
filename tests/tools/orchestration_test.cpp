// The orchestration pre-fill (voices and ranges of each staff before the selection, whether it
// plays in the selection) and the pasted-region check of the smart explosion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/module.h"
#include "forms/action_control_table.h"
#include "tests/tools/notes_fixture.h"
#include "tools/layout/orchestration.h"

namespace {

using orvex::OptionElement;

constexpr int32_t kRowsPerStaff = 11;

class OrchestrationTest : public testsupport::NotesTest {
protected:
    /// The rows of two staves after the pre-fill over the selected measures.
    std::vector<OptionElement> Prefill(int16_t firstMeasure, int16_t lastMeasure) {
        Select(1, 2, firstMeasure, lastMeasure);
        orvex::TheModule.dispatch.SelectionRecords[0] = *m_host->Selection();
        orvex::TheModule.dispatch.SelectionRecords[1] = m_host->DocumentRegion();
        orvex::TheModule.dispatch.CurrentRegion = &orvex::TheModule.dispatch.SelectionRecords[0];
        std::vector<OptionElement> rows(2 * kRowsPerStaff);
        const auto& defaults = orvex::kActionControlTableData[orvex::ItemNumber(orvex::ToolItem::Orchestration)];
        for (size_t r = 0; r < rows.size(); ++r) {  // the dialog's defaults in each staff's block
            rows[r] = {defaults[r % kRowsPerStaff].text, defaults[r % kRowsPerStaff].value1};
        }
        EXPECT_STREQ(defaults[orvex::kOrchestrationSource].englishCaption, "source");  // the rows the dialog names
        EXPECT_STREQ(defaults[orvex::kOrchestrationDest].englishCaption, "dest");
        orvex::PrefillOrchestrationOptions(nullptr, orvex::ItemNumber(orvex::ToolItem::Orchestration), rows,
                                           kRowsPerStaff, 2);
        return rows;
    }
    /// Rows 2 to 8 of a staff's block: the voices, the four range texts, source and dest.
    static std::string Block(const std::vector<OptionElement>& rows, int32_t staff) {
        const auto row = [&](int32_t r) -> const OptionElement& {
            return rows.at(static_cast<size_t>(staff * kRowsPerStaff + r));
        };
        return std::to_string(row(orvex::kOrchestrationVoices).value) + " " + row(orvex::kOrchestrationLowest).text +
               "-" + row(orvex::kOrchestrationHighest).text + " " + row(orvex::kOrchestrationBandLow).text + "-" +
               row(orvex::kOrchestrationBandHigh).text + " " + std::to_string(row(orvex::kOrchestrationSource).value) +
               std::to_string(row(orvex::kOrchestrationDest).value);
    }
};

TEST_F(OrchestrationTest, EachStaffTakesItsVoicesAndRangesFromTheMeasuresBefore) {
    StartHost("staff \"Flute\"\nstaff \"Oboe\"\nmeasures 3\nnotes 1 1 c4+e4/1\nnotes 1 2 g4/1\nnotes 1 3 c5/1\n");
    const std::vector<OptionElement> rows = Prefill(3, 3);
    EXPECT_EQ(Block(rows, 0), "2 C4-G4 C4-G4 10");
    // Without notes anywhere: middle C in every range, no voices; the staff is a destination.
    EXPECT_EQ(Block(rows, 1), "0 C4-C4 C4-C4 01");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(OrchestrationTest, ASelectionFromTheFirstMeasureKeepsTheDefaults) {
    StartHost("staff \"Flute\"\nstaff \"Oboe\"\nmeasures 3\nnotes 1 1 c4+e4/1\n");
    const std::vector<OptionElement> rows = Prefill(1, 2);
    EXPECT_EQ(Block(rows, 0), "0 C4-C6 C4-C6 11");
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Please select a measure region not starting at the beginning of the piece"});
}

TEST_F(OrchestrationTest, ATargetCellWithAnEntryFewerNamesItsMeasure) {
    StartHost(
        "staff \"Flute\"\nstaff \"Flute 2\"\nmeasures 2\nnotes 1 1 c4/2 d4/2\nnotes 2 1 c4/2 d4/2\n"
        "notes 1 2 c4/4 d4/4 e4/2\nnotes 2 2 c4/2 e4/2\n");
    EXPECT_FALSE(orvex::VerifyPastedRegion({0, 1, 1, 0}, 2, {0, 2, 1, orvex::kNoPosition}));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "Error using Mass Mover tool. Please verify as follows: (1) 2nd-last option in the dialog "
                  "box set correctly?  (2) 'Show active layer only' must be OFF (View menu), (3) is there "
                  "a pickup defined in Finale's music options? You should also undo any changes that this "
                  "plug-in has made. The error was detected in measure 2."});
    EXPECT_TRUE(orvex::VerifyPastedRegion({0, 1, 1, 0}, 1, {0, 2, 1, orvex::kNoPosition}));
}

// Layer 4 of measures 1 and 2 and layer 2 of measure 2 of the target hold the second voice (d4)
// after e4: d4 moves back to second place with its number, c4 takes the source's flags (it
// launches the voice) and e4 keeps its launch only where a second-voice entry follows it. In
// layer 1 of measure 1 the target's first entry is a second-voice one, which the search finds
// first, and in layer 3 of measure 3 d4 stands in its place already: both stay as they are, and
// the source's second-voice chord f4-a4 there finds no entry of its own in the target. A source
// cell of one entry (layer 1 of measure 3) is not compared. Measure 1's entries of layer 4 carry
// a second flag word.
TEST_F(OrchestrationTest, ASecondVoiceEntryLaterInTheTargetMovesToItsSourcePlace) {
    std::string score = "staff \"Flute\"\nstaff \"Flute 2\"\nmeasures 3\nnotes 1 3 c4/1\nnotes 2 3 c4/2 d4/2\n";
    const char* const cells[][3] = {{"1 layer 1", "c4/4 d4/4 e4/4 f4/4", "c4/4 e4/4 d4/4 f4/4"},
                                    {"1 layer 4", "c4/4 d4/4 e4/4 f4/4", "c4/4 e4/4 d4/4 f4/4"},
                                    {"2 layer 2", "c4/4 d4/4 e4/4 f4/4", "c4/4 e4/4 d4/4 f4/4"},
                                    {"2 layer 4", "c4/4 d4/4 e4/2", "c4/4 e4/2 d4/4"},
                                    {"3 layer 3", "c4/4 d4/4 e4/4 f4+a4/4", "c4/4 d4/4 e4/4 f4/4"}};
    for (const auto& cell : cells) {
        score += std::string("notes 1 ") + cell[0] + " " + cell[1] + "\nnotes 2 " + cell[0] + " " + cell[2] + "\n";
    }
    for (const char* entry : {"1 1:1", "1 1:2", "1 1:3", "1 1:4", "2 1:1", "2 1:2", "2 1:3", "2 1:4"}) {
        score += std::string("entry ") + entry + " layer 4 +slashed\n";
    }
    StartHost(score +
              "entry 1 1:1 +voice-2\nentry 1 1:2 +voice-2\nentry 2 1:1 +voice-2\nentry 2 1:3 +voice-2\n"
              "entry 1 1:1 layer 4 +voice-2-start\nentry 1 1:2 layer 4 +voice-2\nentry 2 1:2 layer 4 +voice-2-start\n"
              "entry 2 1:3 layer 4 +voice-2\nentry 1 2:1 layer 2 +voice-2-start\nentry 1 2:2 layer 2 +voice-2\n"
              "entry 1 2:3 layer 2 +voice-2-start\nentry 1 2:4 layer 2 +voice-2\nentry 2 2:2 layer 2 +voice-2-start\n"
              "entry 2 2:3 layer 2 +voice-2\nentry 2 2:4 layer 2 +voice-2\nentry 1 2:1 layer 4 +voice-2-start\n"
              "entry 1 2:2 layer 4 +voice-2\nentry 2 2:2 layer 4 +voice-2-start\nentry 2 2:3 layer 4 +voice-2\n"
              "entry 1 3:1 layer 3 +voice-2-start\nentry 1 3:2 layer 3 +voice-2\nentry 2 3:2 layer 3 +voice-2\n"
              "entry 1 3:3 layer 3 +voice-2-start\nentry 2 3:3 layer 3 +voice-2-start\nentry 1 3:4 layer 3 +voice-2\n");
    std::vector<int32_t> numbers;
    for (const int32_t i : {0, 2, 1, 3}) {
        numbers.push_back(View(Cell(2, 1, 4).at(static_cast<size_t>(i))).number());
    }
    EXPECT_TRUE(orvex::VerifyPastedRegion({0, 1, 1, 0}, 3, {0, 2, 1, orvex::kNoPosition}));
    const auto voices = [&](int16_t measure, int16_t layer) {
        std::string text;
        for (size_t i = 0; i < Cell(2, measure, layer).size(); ++i) {
            const hostapi::ConstEntryView entry = View(Cell(2, measure, layer)[i]);
            const hostapi::ConstEntryView source = View(Cell(1, measure, layer)[i]);
            constexpr uint32_t kVoices = hostapi::kEntryVoice2Start | hostapi::kEntryVoice2;
            EXPECT_EQ(entry.flags() & ~kVoices, source.flags() & ~kVoices) << measure << ":" << i;
            EXPECT_EQ(entry.moreFlags(), source.moreFlags()) << measure << ":" << i;
            text += std::to_string(entry.position()) + (entry.has(hostapi::kEntryVoice2Start) ? "s" : "") +
                    (entry.has(hostapi::kEntryVoice2) ? "v " : " ");
        }
        return text;
    };
    EXPECT_EQ(voices(1, 1), "0v 1024 2048v 3072 ");
    EXPECT_EQ(voices(1, 4), "0s 2048v 1024 3072 ");
    EXPECT_EQ(voices(2, 4), "0s 3072v 1024 ");
    EXPECT_EQ(voices(2, 2), "0s 2048v 1024s 3072v ");
    EXPECT_EQ(voices(3, 3), "0 1024v 2048s 3072 ");
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(View(Cell(2, 1, 4).at(i)).number(), numbers[i]) << i;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

}  // namespace
