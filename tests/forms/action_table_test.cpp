// The action control table: the option rows of every tool item and the companion tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/general_options.h"
#include "core/host/access_state.h"
#include "core/launch_rows.h"
#include "core/module.h"
#include "core/startup.h"
#include "expressions/charset.h"
#include "expressions/cuesheet.h"
#include "expressions/expression_rows.h"
#include "expressions/transfer.h"
#include "expressions/txtexprsorter.h"
#include "expressions/wordext.h"
#include "forms/action_control_table.h"
#include "forms/printfiles.h"
#include "platform/win/system.h"
#include "tests/support/data_cases.h"
#include "tools/layout/analyze.h"
#include "tools/layout/beat_spacing.h"
#include "tools/layout/explosion/explosion.h"
#include "tools/layout/fit_measures.h"
#include "tools/layout/hairpins.h"
#include "tools/layout/layout_services.h"
#include "tools/layout/process_parts.h"
#include "tools/layout/split_point.h"
#include "tools/notes/accidentals.h"
#include "tools/notes/beam_breaker_form.h"
#include "tools/notes/chord_styles.h"
#include "tools/notes/combine.h"
#include "tools/notes/cue_notes.h"
#include "tools/notes/entry_commands.h"
#include "tools/notes/entry_details.h"
#include "tools/notes/entry_filters.h"
#include "tools/notes/export_spreadsheet.h"
#include "tools/notes/fill_rests.h"
#include "tools/notes/find_compare.h"
#include "tools/notes/harp.h"
#include "tools/notes/lyrics.h"
#include "tools/notes/new_spacing.h"
#include "tools/notes/notes_services.h"
#include "tools/notes/playback_effects.h"
#include "tools/notes/rests.h"
#include "tools/notes/slurs.h"
#include "tools/notes/tremolo.h"

namespace {

using namespace orvex;

class ActionTableTest : public ::testing::Test {
protected:
    // ResetModule runs before and after each test because several tests write into the run-time
    // rows (SetValue, the checkBox flag); ResetPutsBackValuesAndCheckBoxFlags shows that it
    // restores both, so no test starts from another test's edits.
    void SetUp() override { ResetModule(); }
    void TearDown() override { ResetModule(); }
};

// Builds the label that SCOPED_TRACE prints with a failure; for example, Where(8, 14) gives "item
// 8 row 14".
std::string Where(size_t item, size_t row) {
    return "item " + std::to_string(item) + " row " + std::to_string(row);
}

// Reads the loaded table kActionControlTableData, not the run-time rows that SetValue changes, so
// it always gives the described starting values. The casts to size_t turn a negative item or row
// into a huge index, so callers must pass numbers inside the table.
const ActionControlRow& LoadedRow(int32_t item, int32_t row) {
    return kActionControlTableData[static_cast<size_t>(item)][static_cast<size_t>(row)];
}

// Any nonzero hasText counts as a text row; CheckBoxesAreZeroOrOne separately pins the flag to 0
// or 1.
bool IsTextRow(const ActionControlRow& row) {
    return row.hasText != 0;
}

/// A row that is a number edit: no marker, no text, no check box.
bool IsNumberRow(const ActionControlRow& row) {
    // A row counts as a number row only when all three tests fail. NumbersStartWithinTheirLimits
    // relies on this to pick the 156 rows whose minimum, maximum and values are real limits.
    return !IsMinimumMarker(row.minimum) && !IsTextRow(row) && !row.IsCheckBox();
}

/// Calls `check(item, row, entry)` for each row of each item in the run-time table, or with
/// `everySlot` for each slot of the loaded table (the unused ones after an item's rows too), under
/// a trace that names the row.
template <class Check>
void ForEachRow(Check check, bool everySlot = false) {
    // Walks every tool item, including those with no rows; for those, the inner loop runs zero
    // times unless everySlot is set.
    for (size_t item = 0; item < static_cast<size_t>(kToolItemCount); ++item) {
        // These are the run-time rows of the item, whose size is the item's row count
        // (EveryItemHasItsNumberOfRows checks this).
        const auto rows = ActionRows(static_cast<int32_t>(item));
        // With everySlot, the bound is the full slot array of the loaded item, so the empty slots
        // after the last row are visited too. Otherwise only the item's real rows are visited.
        for (size_t row = 0; row < (everySlot ? kActionControlTableData[item].size() : rows.size()); ++row) {
            SCOPED_TRACE(Where(item, row));
            // With everySlot the entry comes from the loaded table, so edits made at run time are
            // not seen. Without it the run-time row is passed.
            check(item, row, everySlot ? kActionControlTableData[item][row] : rows[row]);
        }
    }
}

/// Calls `check(item, row, entry)` for each visibility entry other than 0 of the given items,
/// under a trace that names its row.
template <class Check>
void ForEachVisibilityEntry(const std::vector<size_t>& items, Check check) {
    // Only the listed items are visited; callers pass either every item or just the items handled
    // specially.
    for (const size_t item : items) {
        // Walks the visibility slots of the item, which can outnumber its rows. Item 80 has
        // entries but no rows, which is why callers check the row against the item's rows
        // themselves.
        for (size_t row = 0; row < OptionVisibilityTable[item].size(); ++row) {
            // A zero entry means the row has no visibility condition, so it is skipped and not
            // counted.
            if (OptionVisibilityTable[item][row] != 0) {
                SCOPED_TRACE(Where(item, row));
                check(item, row, OptionVisibilityTable[item][row]);
            }
        }
    }
}

// ---- Row counts ----

// The number of rows of each tool item.
// clang-format off
const std::vector<int32_t> kRowCounts = {
     3, 10,  2,  2,  3,  3,  6,  5, 15,  8,  // 0-9
     8,  5,  5,  3,  9, 14,  5,  9,  3,  3,  // 10-19
     6,  9,  5,  9, 12,  0,  9, 14, 11,  6,  // 20-29
     4, 18,  5, 15,  5, 14,  5,  4,  4,  1,  // 30-39
    11,  7,  0,  8,  8,  1,  7,  9,  3,  6,  // 40-49
     4,  0,  2,  0,  2, 15,  4,  5,  4, 11,  // 50-59
     1,  0,  4, 10,  7, 13,  6, 17,  1, 10,  // 60-69
     5,  3,  9,  4,  5, 16, 13,  0,  0,  0,  // 70-79
     0,  0,  // 80-81
};
// clang-format on

TEST_F(ActionTableTest, EveryItemHasItsNumberOfRows) {
    // Asserted first, so that indexing kRowCounts by item below cannot run past the list.
    ASSERT_EQ(kRowCounts.size(), static_cast<size_t>(kToolItemCount));
    int32_t total = 0;
    for (int32_t item = 0; item < kToolItemCount; ++item) {
        EXPECT_EQ(ActionRowCount(item), kRowCounts[static_cast<size_t>(item)]) << "item " << item;
        EXPECT_EQ(ActionRows(item).size(), static_cast<size_t>(kRowCounts[static_cast<size_t>(item)]));
        total += ActionRowCount(item);
    }
    // 508 is the sum of kRowCounts. The caption count in EveryGermanCaptionTranslatesItsEnglishOne
    // must reach the same total.
    EXPECT_EQ(total, 508);
}

// Each tool names its rows next to its code; the last name (or the count a name set ends with)
// must reach the tool's last row in the table, so that a row added or removed there shows here.
struct NamedRows {
    // Printed when the count differs. Some entries join two enum names or add a note, and two
    // pairs of items share one enum, so one change there must match both items.
    const char* names;
    // Turned into the table's item number through ItemNumber before the count is looked up.
    ToolItem item;
    size_t rows;  ///< the last named row + 1
};

// clang-format off
const NamedRows kNamedRows[] = {
    {"TrillNotesRow", ToolItem::TrillNotes, TRILL_NOTES_DOTTED_SHIFT + 1},
    {"RemoveRow", ToolItem::Remove, REMOVE_HIDDEN_RESTS + 1},
    {"RemoveBeatChartElementsRow", ToolItem::RemoveBeatChartElements, REMOVE_BEAT_ELEMENTS_REFRESH + 1},
    {"MakeSpaceRow", ToolItem::MakeSpace, MAKE_SPACE_REFRESH + 1},
    {"AddRemoveSpaceRow", ToolItem::AddRemoveSpace, ADD_SPACE_PLACE + 1},
    {"MoveSyllablesRow", ToolItem::MoveSyllables, MOVE_SYLLABLES_IGNORE_PREVIOUS + 1},
    {"ProportionalityRow", ToolItem::Proportionality, PROPORTIONALITY_MAXIMUM_PERCENT + 1},
    {"LeadingWhitespaceRow", ToolItem::LeadingWhitespace, LEADING_WHITE_REFRESH + 1},
    {"BeamBreakerRow", ToolItem::BeamBreaker, BEAM_SIMPLIFY_RESTS + 1},
    {"SortToolRow", ToolItem::TextExpressionSorter, SORT_DELETE_ONLY + 1},
    {"ParenthesesRow", ToolItem::Parentheses, PAREN_ROW_COUNT},
    {"MoreProportionalityRow", ToolItem::MoreProportionality, MORE_PROPORTIONALITY_MINIMUM_STEPPING + 1},
    {"SortToolMoreRow", ToolItem::MoreSort, SORT_MORE_MUSIC_FONTS + 1},
    {"MelismaRow", ToolItem::LeftAlignMelisma, MELISMA_IGNORE_PREVIOUS + 1},
    {"ScaleStaffPositionsRow", ToolItem::ScaleStaffPositions, SCALE_STAVES_MOVE_FOLLOWING + 1},
    {"ChordStylesRow", ToolItem::CustomChordStyles, CHORD_STYLES_AFTER_ACCIDENTAL + 1},
    {"CopySystemOptimizationRow", ToolItem::CopySystemOptimization, COPY_OPT_UNOPTIMIZED_TOO + 1},
    {"ShiftLyricsRow", ToolItem::ShiftLyrics, SHIFT_LYRICS_IGNORE_PREVIOUS + 1},
    {"ScaleSpacingRow", ToolItem::ExpandSpacing, SCALE_SPACING_WITH_BARLINES + 1},
    {"ScaleSpacingRow", ToolItem::CompressSpacing, SCALE_SPACING_WITH_BARLINES + 1},
    {"NewSpacingRow", ToolItem::NewSpacing, NSP_GLISSANDO_SPACE + 1},
    {"GeneralOptionRow", ToolItem::Options, GO_ROW_COUNT},
    {"NewSpacingMoreRow", ToolItem::MoreNewSpacing, NSP_PLAIN_VALUES_ONLY + 1},
    {"TremoloRow", ToolItem::Tremolo, TREM_PLAYBACK_NOTES + 1},
    {"CueNotesRow", ToolItem::CueNotes, CUE_NOTES_RESET_ACCIDENTALS + 1},
    {"ProcessPartsRow", ToolItem::ProcessParts, PARTS_IGNORE_LAYERS + 1},
    {"ExplosionOption", ToolItem::SmartDistribution, kOptCopyClefs + 1},
    {"MorePartOptionsRow", ToolItem::MorePartOptions, MORE_PARTS_UNHIDE_TUPLETS + 1},
    {"alignrow", ToolItem::AlignMove, alignrow::kMode + 1},
    {"CharsetRow", ToolItem::CharacterSetConversion, CHARSET_EXCLUDED_FONTS + 1},
    {"morerow", ToolItem::MoreAlign, morerow::kShortOffset + 1},
    {"FindRow", ToolItem::Find, ROW_MUSIC_FONT + 1},
    {"TremoloMoreRow", ToolItem::MoreTremolo, TREM_PLAYBACK_MIN_BEAMS + 1},
    {"FitMeasuresRow", ToolItem::FitMeasures, FIT_LOCK_SYSTEMS + 1},
    {"ExplosionOption", ToolItem::SmartExplosion, kOptCopyClefs + 1},
    {"CombineRow", ToolItem::CombineRhythmsAndPitches, COMBINE_SKIP_RESTS + 1},
    {"ExportRow", ToolItem::ExportToSpreadsheet, EXPORT_DECIMAL_POINT + 1},
    {"MeasureWidthsRow", ToolItem::MeasureWidths, MEASURE_WIDTHS_ROW_COUNT},
    {"AccidentalsRow", ToolItem::Accidentals, ACCIDENTALS_SYSTEM_START + 1},
    {"UpdateGroupsRow", ToolItem::UpdateGroups, UPDATE_GROUPS_ADD_NEW + 1},
    {"hairpinrow", ToolItem::CreateHairpins, hairpinrow::kOpeningWidth + 1},
    {"CreateSlursRow", ToolItem::CreateSlurs, CREATE_SLURS_RIGHT_DISTANCE + 1},
    {"HarpRow", ToolItem::HarpPedaling, HARP_CHANGE_SIZE + 1},
    {"MoreBeamBreakerRow", ToolItem::MoreBeamBreaker, BEAM_MORE_RESTS_TO_EIGHTHS + 1},
    {"SplitSystemRow", ToolItem::SplitStaffSystem, SPLIT_SYSTEM_PARTS + 1},
    {"FillRestsRow", ToolItem::FillWithRests, FILL_RANDOM_DEVIATION + 1},
    {"PrintFilesRow", ToolItem::PrintMultipleFiles, PRINT_FILES_LIST + 1},
    {"AfterInsertingRow", ToolItem::AfterInsertingMeasures, AFTER_INSERTING_SYSTEMS + 1},
    {"ShiftSystemRow", ToolItem::ShiftSystemOptimization, SHIFT_SYSTEM_PROPERTIES + 1},
    {"TransferRow", ToolItem::Transfer, TRANSFER_PAGE_TEXT_WORDS + 1},
    {"RemoveAdjustmentsRow", ToolItem::RemoveAdjustments, REMOVE_LYRICS_JUSTIFICATION + 1},
    {"ShiftRow", ToolItem::Shift, SHIFT_GLISSANDI + 1},
    {"ResetRow", ToolItem::Reset, RESET_MEASURE_EXPRESSION_BITS + 1},
    {"CueSheetRow", ToolItem::AuricleImport, CUE_ROW_STREAMER_LENGTH + 1},
    {"HarmonicaRow", ToolItem::Harmonica, HARMONICA_CONVERT + 1},
    {"WordExtensionsRow", ToolItem::WordExtensions, WORD_EXT_SYSTEM_END_OFFSET + 1},
    {"CompareRow", ToolItem::CompareEntries, ROW_IGNORE_NOTEHEADS + 1},
    {"analyzerow", ToolItem::Analyze, analyzerow::kNoteheads + 1},
    {"SpecialRow", ToolItem::SpecialModifications, SPECIAL_KEEP_ONLY + 1},
    {"RestsRow", ToolItem::Rests, RESTS_SIMPLIFY_RHYTHM + 1},
    {"PlaybackRow", ToolItem::Playback, PLAYBACK_TRILL_INTERVAL + 1},
    {"ReplacePitchesRow", ToolItem::ReplacePitches, REPLACE_INTO_5 + 1},
    {"PlaybackMoreRow", ToolItem::MorePlayback, PLAYBACK_MORE_PREFERRED_LAYER + 1},
    {"expressionsrow", ToolItem::Expressions, expressionsrow::kFactor + 1},
    {"EnclosuresRow", ToolItem::Enclosures, ENCLOSURES_PUT + 1},
    {"SplitPointRow, the rows of slot 76", ToolItem::PitchProjection, SPLIT_SIMPLIFY_RHYTHM + 1},
    {"SpecialRegionsRow", ToolItem::SpecialMeasureRegions, SPECIAL_REGIONS_ADD_DOUBLE_BARLINES + 1},
    {"SlurToolRow, CollisionRow", ToolItem::Slurs, SLURS_OFF_CENTER + 1},
};
// clang-format on

TEST_F(ActionTableTest, EveryToolsRowNamesEndWithItsLastRow) {
    // ExpandSpacing and CompressSpacing both end with SCALE_SPACING_WITH_BARLINES, and
    // SmartDistribution and SmartExplosion both end with kOptCopyClefs. Adding a row to one item
    // of such a pair therefore fails here until the other item gets it as well.
    for (const NamedRows& named : kNamedRows) {
        EXPECT_EQ(static_cast<size_t>(ActionRowCount(ItemNumber(named.item))), named.rows)
            << named.names << " for item " << ItemNumber(named.item);
    }
}

TEST_F(ActionTableTest, ItemsWithoutOptionsHaveNoRows) {
    // These are exactly the items whose count is 0 in kRowCounts.
    for (int32_t item : {25, 42, 51, 53, 61, 77, 78, 79, 80, 81}) {
        EXPECT_EQ(ActionRowCount(item), 0) << "item " << item;
        // With no rows, the caption of row 0 is null rather than an empty string.
        EXPECT_EQ(ActionRowCaption(item, 0), nullptr) << "item " << item;
        // Language 1 selects the German captions (see CaptionFollowsTheLanguage). The check is
        // repeated there so that both language paths return null.
        TheAccessLayer.host.language = 1;
        EXPECT_EQ(ActionRowCaption(item, 0), nullptr) << "item " << item;
        // Set back to 0 after each item so the next item and later code start from English
        // captions.
        TheAccessLayer.host.language = 0;
    }
}

TEST_F(ActionTableTest, EveryRowHasBothCaptionsAndNothingFollowsTheLastRow) {
    // Each item needs a slot array in the loaded table, or the everySlot walk below would index
    // past it.
    ASSERT_EQ(kActionControlTableData.size(), static_cast<size_t>(kToolItemCount));
    ForEachRow(
        [](size_t item, size_t row, const ActionControlRow& entry) {
            // Both captions must be set on exactly the item's rows and null on every slot after
            // them. For example, an item with 3 rows needs captions in slots 0 to 2 and null from
            // slot 3 on.
            const auto count = static_cast<size_t>(ActionRowCount(static_cast<int32_t>(item)));
            // A missing German caption would end the item's rows in the German dialog.
            EXPECT_EQ(entry.englishCaption != nullptr, row < count);
            EXPECT_EQ(entry.germanCaption != nullptr, row < count);
        },
        true);
}

// ---- Row invariants ----

TEST_F(ActionTableTest, KindsAreKnownCodes) {
    ForEachRow(
        [](size_t, size_t, const ActionControlRow& entry) {
            // A column radio row uses its kind as an index into RadioPlacementTable, so the kind
            // must lie from 0 to the table size minus 1 rather than be one of the codes below.
            if (entry.minimum == MIN_COLUMN_RADIO) {
                EXPECT_GE(entry.kind, 0);
                EXPECT_LT(entry.kind, static_cast<int32_t>(RadioPlacementTable.size()));
                return;
            }
            // Every other slot, including the unused slots visited through everySlot, must carry
            // one of the known kind codes or fall into the frame or inline ranges.
            const bool known = entry.kind == KIND_ORDINARY || entry.kind == KIND_NO_FRAME || IsFrameKind(entry.kind) ||
                               IsInlineKind(entry.kind) || entry.kind == KIND_NORMAL_WIDTH_TEXT ||
                               entry.kind == KIND_UNIT || entry.kind == KIND_FILE_NAME;
            EXPECT_TRUE(known) << "kind " << entry.kind;
        },
        true);
}

TEST_F(ActionTableTest, KindsAreUsedAsOften) {
    // The counts add up to 508, the number of rows, so each row's kind is counted exactly once.
    const std::map<int32_t, int> expected = {{0, 405}, {-55557890, 52}, {-12345678, 20}, {-1008, 9}, {-2, 5},
                                             {-3, 3},  {-4, 3},         {-6, 3},         {-1, 2},    {-5, 1},
                                             {-7, 1},  {-11, 1},        {-1020, 1},      {-1090, 1}, {-55555890, 1}};
    std::map<int32_t, int> used;
    ForEachRow([&](size_t, size_t, const ActionControlRow& entry) { ++used[entry.kind]; });
    // Comparing whole maps fails both on a new kind value and on a changed count for an existing
    // one.
    EXPECT_EQ(used, expected);
}

TEST_F(ActionTableTest, NumbersStartWithinTheirLimits) {
    int numbers = 0;
    ForEachRow([&](size_t, size_t, const ActionControlRow& entry) {
        if (IsNumberRow(entry)) {
            ++numbers;
            // The starting value must lie within the row's own minimum and maximum.
            EXPECT_LE(entry.minimum, entry.value1);
            EXPECT_LE(entry.value1, entry.maximum);
            // The second option set starts with the same value as the first (see
            // OptionSetTwoHasItsOwnValueField).
            EXPECT_EQ(entry.value2, entry.value1);
        }
    });
    // Pins how many rows IsNumberRow picks out, so a row that changes its class shows up here.
    EXPECT_EQ(numbers, 156);
}

TEST_F(ActionTableTest, CheckBoxesAreZeroOrOne) {
    int boxes = 0;
    ForEachRow([&](size_t item, size_t row, const ActionControlRow& entry) {
        // All three flags are stored as 0 or 1.
        EXPECT_LE(entry.checkBox, 1);
        EXPECT_LE(entry.hasText, 1);
        EXPECT_LE(entry.readOnly, 1);
        // Only the inline table's source and destination columns come with the flag set.
        EXPECT_EQ(entry.checkBox, item == 40 && (row == 7 || row == 8) ? 1 : 0);
        // IsCheckBox does not rest on the checkBox field alone: 278 rows count as check boxes
        // while the flag is set on only two. The box rows must still look like a 0/1 number
        // without text.
        if (entry.IsCheckBox()) {
            ++boxes;
            EXPECT_EQ(entry.minimum, 0);
            EXPECT_EQ(entry.maximum, 1);
            EXPECT_TRUE(entry.value1 == 0 || entry.value1 == 1);
            EXPECT_EQ(entry.value2, entry.value1);
            EXPECT_EQ(entry.hasText, 0);
        }
    });
    EXPECT_EQ(boxes, 278);
}

TEST_F(ActionTableTest, OnlyTextRowsCarryText) {
    ForEachRow([](size_t, size_t, const ActionControlRow& entry) {
        // No row holds a null text; rows without text hold "", so readers never need a null check.
        ASSERT_NE(entry.text, nullptr);
        if (!IsTextRow(entry)) {
            EXPECT_STREQ(entry.text, "");
        }
        // These minimum markers and the file-name kind all need a text field.
        if (entry.minimum == MIN_PITCH || entry.minimum == MIN_FIXED_WIDTH_TEXT || entry.minimum == MIN_WIDE_TEXT ||
            entry.minimum == MIN_STAFF_COLUMN || entry.kind == KIND_FILE_NAME) {
            EXPECT_EQ(entry.hasText, 1);
        }
        // List and radio rows and unit rows keep their choice in the value fields, never in text.
        if (IsListMarker(entry.minimum) || IsRadioMarker(entry.minimum) || entry.kind == KIND_UNIT) {
            EXPECT_EQ(entry.hasText, 0);
        }
    });
}

TEST_F(ActionTableTest, FramesStayWithinTheirItemAndDoNotOverlap) {
    int frames = 0;
    for (int32_t item = 0; item < kToolItemCount; ++item) {
        const auto rows = ActionRows(item);
        // Holds the last row covered by the current frame. It starts at -1 so that a frame on row
        // 0 passes the check below.
        int32_t framedUntil = -1;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (!IsFrameKind(rows[row].kind)) {
                continue;
            }
            SCOPED_TRACE(Where(static_cast<size_t>(item), row));
            ++frames;
            // A new frame must start after the previous one ends, so frames neither nest nor
            // overlap.
            EXPECT_GT(static_cast<int32_t>(row), framedUntil);
            // For example, a frame on row 2 whose kind covers 3 rows spans rows 2 to 4, which sets
            // this to 4.
            framedUntil = static_cast<int32_t>(row) + FrameRowCount(rows[row].kind) - 1;
            // The frame must end on a row the item has.
            EXPECT_LT(framedUntil, static_cast<int32_t>(rows.size()));
        }
    }
    // Seventeen frames in all across the items.
    EXPECT_EQ(frames, 17);
}

TEST_F(ActionTableTest, RadioGroupsListTheirItemsInBothLanguages) {
    int groups = 0;
    ForEachRow([&](size_t, size_t, const ActionControlRow& entry) {
        // Only radio rows are checked; their choices are listed in the caption itself.
        if (!IsRadioMarker(entry.minimum)) {
            return;
        }
        ++groups;
        size_t counts[2] = {0, 0};
        for (int language : {0, 1}) {
            const std::string caption = entry.Caption(language);
            const size_t open = caption.find('[');
            // An ASSERT inside the lambda returns only from this row's call, so later rows are
            // still checked.
            ASSERT_NE(open, std::string::npos) << caption;
            ASSERT_EQ(caption.back(), ']') << caption;
            // Takes the text between '[' and the final ']'.
            const std::string items = caption.substr(open + 1, caption.size() - open - 2);
            // The number of choices is the number of commas plus 1; for example, "[a, b, c]" gives
            // 3.
            counts[language] = 1 + static_cast<size_t>(std::count(items.begin(), items.end(), ','));
        }
        // Both languages must offer the same number of choices.
        EXPECT_EQ(counts[0], counts[1]);
        // value1 selects a choice counted from 0, so it must be less than the number of choices.
        EXPECT_LT(static_cast<size_t>(entry.value1), counts[0]);
    });
    // Only two radio rows exist in the table.
    EXPECT_EQ(groups, 2);
}

TEST_F(ActionTableTest, GeneralOptionsItemIsTheGeneralOptionRows) {
    // Asserted first so that the loop can index the loaded rows of the Options item by
    // kGeneralOptionRows' positions.
    ASSERT_EQ(ActionRowCount(ItemNumber(ToolItem::Options)), static_cast<int32_t>(kGeneralOptionRows.size()));
    for (size_t row = 0; row < kGeneralOptionRows.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const GeneralOptionRowInfo& info = kGeneralOptionRows[row];
        const ActionControlRow& entry = LoadedRow(ItemNumber(ToolItem::Options), static_cast<int32_t>(row));
        EXPECT_STREQ(entry.englishCaption, info.english);
        EXPECT_STREQ(entry.germanCaption, info.german);
        EXPECT_EQ(entry.minimum, info.minimum);
        EXPECT_EQ(entry.maximum, info.maximum);
        // Both option sets start from the general option's initial value.
        EXPECT_EQ(entry.value1, info.initial);
        EXPECT_EQ(entry.value2, info.initial);
        EXPECT_EQ(entry.hasText, 0);
        // The two hotkey steps are lengths in the host's unit.
        EXPECT_EQ(entry.kind, row == 1 || row == 2 ? KIND_UNIT : KIND_ORDINARY);
    }
}

// ---- Rows as the description gives them ----

/// A row as the description gives it (forms/action_rows.cases).
class ActionRowTest : public ActionTableTest, public ::testing::WithParamInterface<testsupport::DataCase> {
protected:
    /// A number field of the case, 0 when it is left out; a minimum or kind may be named.
    int32_t Number(std::string_view key) const {
        // clang-format off
        static const std::map<std::string, int32_t> kNamed = {
            {"MIN_PITCH", MIN_PITCH}, {"MIN_STAFF_LIST", MIN_STAFF_LIST}, {"MIN_GROUP_LIST", MIN_GROUP_LIST},
            {"MIN_FONT_LIST", MIN_FONT_LIST}, {"MIN_EXPRESSION_LIST", MIN_EXPRESSION_LIST},
            {"MIN_MEASURE_LIST", MIN_MEASURE_LIST}, {"MIN_WIDE_TEXT", MIN_WIDE_TEXT}, {"MIN_FILE_LIST", MIN_FILE_LIST},
            {"MIN_STAFF_COLUMN", MIN_STAFF_COLUMN}, {"MIN_UNMARKED", MIN_UNMARKED}, {"MIN_INLINE_RADIO", MIN_INLINE_RADIO},
            {"MIN_COLUMN_RADIO", MIN_COLUMN_RADIO}, {"KIND_UNIT", KIND_UNIT},
            {"KIND_NORMAL_WIDTH_TEXT", KIND_NORMAL_WIDTH_TEXT}, {"KIND_FILE_NAME", KIND_FILE_NAME}};
        // clang-format on
        if (!GetParam().Has(key)) {
            // A field left out of the case expects 0, so a case only needs the fields that are
            // set.
            return 0;
        }
        // A value that names a known constant, such as "MIN_PITCH", maps to that constant;
        // anything else is parsed as a number.
        const std::string text = GetParam()[key];
        const auto named = kNamed.find(text);
        return named != kNamed.end() ? named->second : GetParam().Number<int32_t>(key);
    }
    // A left-out text field expects the empty string, matching the "" that non-text rows hold.
    std::string Text(std::string_view key) const { return GetParam().Has(key) ? GetParam()[key] : ""; }
};

TEST_P(ActionRowTest, RowHoldsTheDescribedFields) {
    // The case's item and row index the loaded table, so the expected values are the starting
    // ones.
    const ActionControlRow& row = LoadedRow(Number("item"), Number("row"));
    // Asserted so that a case naming an empty slot fails here rather than in the string
    // comparison.
    ASSERT_NE(row.englishCaption, nullptr);
    EXPECT_STREQ(row.englishCaption, Text("english").c_str());
    // The German caption is checked only when the case gives one; the English caption is always
    // checked.
    if (GetParam().Has("german")) {
        EXPECT_STREQ(row.germanCaption, Text("german").c_str());
    }
    EXPECT_EQ(row.minimum, Number("minimum"));
    EXPECT_EQ(row.maximum, Number("maximum"));
    // A single "value" field of the case is expected in both option sets.
    EXPECT_EQ(row.value1, Number("value"));
    EXPECT_EQ(row.value2, Number("value"));
    EXPECT_EQ(row.hasText, Number("hasText"));
    EXPECT_STREQ(row.text, Text("text").c_str());
    EXPECT_EQ(row.checkBox, Number("checkBox"));
    EXPECT_EQ(row.readOnly, Number("readOnly"));
    EXPECT_EQ(row.kind, Number("kind"));
}

// Creates one test for each case in the "Rows" section of the file, named through DataCaseName.
INSTANTIATE_TEST_SUITE_P(Rows, ActionRowTest,
                         ::testing::ValuesIn(testsupport::DataCases("forms/action_rows.cases", "Rows")),
                         testsupport::DataCaseName);

TEST_F(ActionTableTest, CharacterSetsOfTheConversionAreTheDescribedBytes) {
    // Mac Roman characters as Windows-1252 bytes, and the Windows bytes that replace them.
    const std::string source =
        "\x86\x9F\x8A\x9A\xA7\x85\x80\x81\x82\x83\x84\x87\x88\x89\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95\x96"
        "\x97\x98\x99\x9B\x9C\x9D\x9E\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA8\xA9\xAA\xAB\xAC\xAE\xAF\xAE\xAF\xB1\xB4\xB5"
        "\xBB\xBE\xBF\xC0\xC1\xC2\xC4\xC7\xC8\xCA\xC9\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDB"
        "\xDC\xDD\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF1\xF2\xF3\xF4\xFB\xFC";
    const std::string target =
        "\xDC\xFC\xE4\xF6\xDF\xD6\xC4\xC5\xC7\xC9\xD1\xE1\xE0\xE2\xE3\xE5\xE7\xE9\xE8\xEA\xEB\xED\xEC\xEE\xEF\xF1"
        "\xF3\xF2\xF4\xF5\xFA\xF9\xFB\x86\x9A\xA2\xA3\xA7\x95\xB6\xAE\xA9\x99\x92\xA8\xC6\xD8\xC6\xD8\xB1\xA5\xB5"
        "\xAA\xE6\xF8\xBF\xA1\xAC\x83\xAB\xBB\xA0\xC9\xC0\xC3\xD5\x8C\x9C\x96\x97\x93\x94\x91\x92\xF7\xFF\x9F\xA4"
        "\x8B\x9B\x87\xB7\xB8\x84\x89\xC2\xCA\xC1\xCB\xC8\xCD\xCE\xCF\xCC\xD3\xD4\xD2\xDA\xDB\xD9\xB0\xB8";
    // Equal lengths keep the two strings in step, one replacement byte for each source byte.
    ASSERT_EQ(source.size(), 102u);
    ASSERT_EQ(target.size(), 102u);
    // Item 30 holds the source characters in row 0 and the replacements in row 1.
    const ActionControlRow& from = LoadedRow(30, 0);
    const ActionControlRow& to = LoadedRow(30, 1);
    // The row text is kept in UTF-8 and turned into bytes through win::Utf8ToAnsi before the
    // comparison.
    EXPECT_EQ(win::Utf8ToAnsi(from.text), source);
    EXPECT_EQ(win::Utf8ToAnsi(to.text), target);
    for (const ActionControlRow* row : {&from, &to}) {
        EXPECT_EQ(row->minimum, MIN_FIXED_WIDTH_TEXT);
        EXPECT_EQ(row->hasText, 1);
        EXPECT_EQ(row->kind, KIND_ORDINARY);
    }
    EXPECT_STREQ(to.englishCaption, "to:");
    EXPECT_STREQ(to.germanCaption, "nach:");
    // The German caption carries header lines separated by "\n" before the final caption line, as
    // EveryGermanCaptionTranslatesItsEnglishOne requires.
    EXPECT_STREQ(from.germanCaption,
                 "Übersetzt werden Liedtext, Vortragsbezeichnungen und Textblöcke\nDie Dokumentinformationen werden "
                 "nicht verändert, und das kann auch\nTitel und Komponist auf der ersten Seite betreffen.\nÜbersetzen "
                 "von:");
}

// ---- The run-time table ----

TEST_F(ActionTableTest, ResetPutsBackValuesAndCheckBoxFlags) {
    // A reference into the run-time rows, so the writes below change the run-time table.
    ActionControlRow& row = ActionRows(0)[1];
    row.SetValue(1, 300);
    row.SetValue(2, -40);
    ActionRows(1)[0].checkBox = 1;
    EXPECT_EQ(row.Value(1), 300);
    EXPECT_EQ(row.Value(2), -40);
    // The loaded row still holds 85, so the run-time table is separate from the loaded one.
    EXPECT_EQ(LoadedRow(0, 1).value1, 85);

    // Copies the loaded values back into the run-time table.
    ResetModule();
    EXPECT_EQ(ActionControlTable()[0][1].value1, 85);
    EXPECT_EQ(ActionControlTable()[0][1].value2, 85);
    // The checkBox flag set on item 1 row 0 is restored as well, not only the values.
    EXPECT_EQ(ActionControlTable()[1][0].checkBox, 0);
}

TEST_F(ActionTableTest, OptionSetTwoHasItsOwnValueField) {
    // Item 5 row 0 starts at 17 in both option sets.
    ActionControlRow& row = ActionRows(5)[0];
    row.SetValue(2, 0);
    EXPECT_EQ(row.Value(2), 0);
    // Writing set 2 leaves the first set untouched.
    EXPECT_EQ(row.Value(1), 17);
    // Any set number other than 2 reads the first set.
    EXPECT_EQ(row.Value(0), 17);
    // Set 0 writes value1 and leaves value2 at the 0 written earlier.
    row.SetValue(0, 20);
    EXPECT_EQ(row.value1, 20);
    EXPECT_EQ(row.value2, 0);
}

TEST_F(ActionTableTest, CaptionFollowsTheLanguage) {
    // Item 45 has a single row, so row 1 is null in both languages.
    EXPECT_STREQ(ActionRowCaption(45, 0), "Split into how many systems:");
    EXPECT_EQ(ActionRowCaption(45, 1), nullptr);
    // Language 1 switches ActionRowCaption to the German captions.
    TheAccessLayer.host.language = 1;
    EXPECT_STREQ(ActionRowCaption(45, 0), "In wieviele Systeme teilen:");
    EXPECT_STREQ(ActionRowCaption(21, 5), "Orvex in der Menüleiste?");
    EXPECT_EQ(ActionRowCaption(45, 1), nullptr);
}

TEST_F(ActionTableTest, ItemsAndRowsOutsideTheTableAreRefused) {
    // Item numbers outside 0 to kToolItemCount - 1 throw std::logic_error.
    EXPECT_THROW(ActionRowCount(-1), std::logic_error);
    EXPECT_THROW(ActionRowCount(kToolItemCount), std::logic_error);
    EXPECT_THROW(ActionRows(82), std::logic_error);
    // Rows 0 to 20 are accepted even past an item's count, while 21 and -1 throw.
    EXPECT_THROW(ActionRowCaption(0, 21), std::logic_error);
    EXPECT_THROW(ActionRowCaption(0, -1), std::logic_error);
    // Item 81 has no rows, yet row 20 is in range and gives a null caption instead of throwing.
    EXPECT_STREQ(ActionRowCaption(81, 20), nullptr);
}

// ---- Companion tables ----

TEST_F(ActionTableTest, RadioPlacements) {
    // Left, width, anchor row, height factor and column stretch of each placement.
    const auto fields = [](const RadioPlacement& p) {
        // Tuples let a whole placement be compared in one check, with every field named in the
        // failure message.
        return std::tuple(p.leftPercent, p.widthPercent, p.anchorRow, p.heightFactorPercent, p.columnStretchPercent);
    };
    EXPECT_EQ(fields(RadioPlacementTable[0]), std::tuple(0, 60, 0, -20, 300));
    EXPECT_EQ(fields(RadioPlacementTable[1]), std::tuple(0, 100, 0, 0, 100));
}

TEST_F(ActionTableTest, VisibilityEntriesDecodeIntoTwoConditions) {
    struct Case {
        int16_t entry;
        int32_t first;
        int32_t second;
    };
    // Each case is an entry followed by its expected first and second conditions. The second is
    // the entry rounded to the nearest hundred, divided by 100, and the first is what remains. For
    // example, 97 gives 1 and 97 - 100 = -3; 906 gives 9 and 6; -103 gives -1 and -3; 49 gives 0
    // and 49.
    const Case cases[] = {{0, 0, 0},   {2, 2, 0},   {-7, -7, 0}, {49, 49, 0}, {-49, -49, 0},  {100, 0, 1},
                          {97, -3, 1}, {103, 3, 1}, {104, 4, 1}, {906, 6, 9}, {-103, -3, -1}, {-97, 3, -1}};
    for (const Case& c : cases) {
        const VisibilityConditions conditions = DecodeVisibility(c.entry);
        EXPECT_EQ(conditions.first, c.first) << "entry " << c.entry;
        EXPECT_EQ(conditions.second, c.second) << "entry " << c.entry;
    }
}

TEST_F(ActionTableTest, VisibilityEntriesAsDescribed) {
    // The keys are (item, row) pairs. The list includes zero entries such as item 8 rows 7 and 13,
    // to pin that they stay empty, and item 80's entries, although that item has no rows.
    const std::map<std::pair<int, int>, int16_t> expected = {
        {{8, 2}, 2},    {{8, 6}, 2},   {{8, 8}, 8},    {{8, 12}, 8},   {{8, 14}, 14},  {{9, 1}, 1},    {{9, 5}, 5},
        {{14, 0}, 7},   {{14, 4}, -7}, {{14, 8}, 7},   {{15, 5}, 2},   {{31, 6}, -6},  {{34, 2}, -1},  {{46, 6}, -5},
        {{55, 11}, 10}, {{66, 5}, 4},  {{67, 2}, 100}, {{67, 3}, 97},  {{67, 6}, 103}, {{67, 16}, 12}, {{72, 3}, 103},
        {{72, 4}, 104}, {{72, 6}, 1},  {{75, 3}, -2},  {{75, 9}, 906}, {{75, 15}, 6},  {{8, 7}, 0},    {{8, 13}, 0},
        {{1, 6}, 6},    {{17, 2}, 2},  {{17, 9}, 2},   {{17, 10}, 10}, {{80, 1}, -1},  {{80, 5}, -1},  {{66, 4}, 4}};
    for (const auto& [where, entry] : expected) {
        // Reads the visibility table directly, without going through DecodeVisibility.
        EXPECT_EQ(OptionVisibilityTable[static_cast<size_t>(where.first)][static_cast<size_t>(where.second)], entry)
            << Where(static_cast<size_t>(where.first), static_cast<size_t>(where.second));
    }
}

TEST_F(ActionTableTest, VisibilityConditionsNameCheckBoxesOfTheSameItem) {
    int entries = 0;
    std::vector<size_t> items(static_cast<size_t>(kToolItemCount));
    // Fills the list with every item number from 0 to kToolItemCount - 1.
    std::iota(items.begin(), items.end(), size_t{0});
    ForEachVisibilityEntry(items, [&](size_t item, size_t row, int16_t entry) {
        ++entries;
        // Items 1, 17 and 80 are counted but checked in
        // VisibilityEntriesThatNameNoCheckBoxAreKept.
        if (item == 1 || item == 17 || item == 80) {
            return;  // their conditions name no check box: below
        }
        const auto rows = ActionRows(static_cast<int32_t>(item));
        // The entry must belong to a row the item has.
        EXPECT_LT(row, rows.size());
        const VisibilityConditions conditions = DecodeVisibility(entry);
        for (int32_t condition : {conditions.first, conditions.second}) {
            if (condition == 0) {
                continue;
            }
            // A condition c names row |c| - 1. For example, entry 906 on item 75 row 9 decodes to
            // 6 and 9, which name rows 5 and 8.
            const auto box = static_cast<size_t>(std::abs(condition) - 1);
            ASSERT_LT(box, rows.size()) << "condition " << condition;
            // A row cannot depend on its own check box.
            EXPECT_NE(box, row);
            EXPECT_TRUE(rows[box].IsCheckBox()) << "condition " << condition;
        }
    });
    // Counts every nonzero entry, the three skipped items included.
    EXPECT_EQ(entries, 91);
}

// The entries of items 1, 17 and 80 stay in the table as the rows were described, but name no
// check box of their item (a number row, a row the item does not have, or no rows at all): the
// dialog ignores them, and those rows show.
TEST_F(ActionTableTest, VisibilityEntriesThatNameNoCheckBoxAreKept) {
    // Only the first condition is checked for these items, since their entries are all below 100
    // in size.
    ForEachVisibilityEntry({1, 17, 80}, [](size_t item, size_t, int16_t entry) {
        const auto rows = ActionRows(static_cast<int32_t>(item));
        const auto box = static_cast<size_t>(std::abs(DecodeVisibility(entry).first) - 1);
        // The named row is either past the item's rows or a row that is not a check box.
        EXPECT_TRUE(box >= rows.size() || !rows[box].IsCheckBox());
    });
    // Item 1 row 6 holds entry 6, which names row 5, a row that is not a check box.
    EXPECT_TRUE(VisibilityApplies(1, 6));
    // Rows 4 and 5 of item 66 both hold entry 4, which names row 3 of the same item;
    // VisibilityApplies is false for both.
    EXPECT_FALSE(VisibilityApplies(66, 4));
    EXPECT_FALSE(VisibilityApplies(66, 5));
    EXPECT_TRUE(VisibilityApplies(66, 3));
}

// Every German caption is a translation of its English one: never "?" or empty, and with header
// lines (a "\n" before the last line) where the English one has them.
TEST_F(ActionTableTest, EveryGermanCaptionTranslatesItsEnglishOne) {
    int32_t captions = 0;
    ForEachRow([&](size_t item, size_t row, const ActionControlRow&) {
        // Captions are read from the loaded row, although the loop runs over the run-time rows.
        const ActionControlRow& def = LoadedRow(static_cast<int32_t>(item), static_cast<int32_t>(row));
        const std::string english = def.englishCaption;
        ASSERT_NE(def.germanCaption, nullptr);
        const std::string german = def.germanCaption;
        ++captions;
        // An empty English caption must be matched by an empty German one.
        if (english.empty()) {
            EXPECT_TRUE(german.empty());
            return;
        }
        EXPECT_FALSE(german.empty());
        EXPECT_NE(german, "?");
        // Only the presence of a "\n" is compared, not how many header lines each caption has.
        if (english.find('\n') != std::string::npos) {
            EXPECT_NE(german.find('\n'), std::string::npos) << german;  // header lines before the caption
        }
    });
    // One caption pair for each of the 508 rows.
    EXPECT_EQ(captions, 508);
}

TEST_F(ActionTableTest, PairedCriteriaAndExtraButtonsBelongToOneItemEach) {
    for (size_t item = 0; item < static_cast<size_t>(kToolItemCount); ++item) {
        SCOPED_TRACE("item " + std::to_string(item));
        // Only item 9 has the paired-criteria flag.
        EXPECT_EQ(PairedCriteriaFlags[item], item == 9 ? 1 : 0);
        // Item 67 is the only item with extra button texts; they are checked after the loop.
        if (item != 67) {
            EXPECT_EQ(FirstExtraButtonText[item], nullptr);
            EXPECT_EQ(SecondExtraButtonText[item], nullptr);
        }
    }
    EXPECT_STREQ(FirstExtraButtonText[67], "Remove these effects from selection");
    EXPECT_STREQ(SecondExtraButtonText[67], "Play");
}

TEST_F(ActionTableTest, ListHeightOutsideItsRangeCountsAsTheDefault) {
    // ListControlHeight keeps heights from 100 to 1000 inclusive; 205 is kept as itself and also
    // equals the default.
    EXPECT_EQ(ListControlHeight(205), 205);
    EXPECT_EQ(ListControlHeight(100), 100);
    EXPECT_EQ(ListControlHeight(1000), 1000);
    // Just outside the range, 99 and 1001 fall back to the default, and so does 0.
    EXPECT_EQ(ListControlHeight(99), kDefaultListHeight);
    EXPECT_EQ(ListControlHeight(1001), kDefaultListHeight);
    EXPECT_EQ(ListControlHeight(0), kDefaultListHeight);
    // Pins the default at 205.
    EXPECT_EQ(kDefaultListHeight, 205);
}

}  // namespace
