// The text expression table: loading with placeholders, playback data and metatool shortcuts,
// the zero record, finding or creating an expression, writing back, the reuse test, counting
// placements, renumbering the document after a sort, and the explorer's filter.
#include <gtest/gtest.h>

#include <vector>

#include "core/tool_context.h"
#include "expressions/txtexpr.h"
#include "tests/expressions/expressions_fixture.h"
#include "tests/support/data_cases.h"

namespace {

using namespace orvex;
using exprtest::kTagExpression;
using exprtest::kTagMetatool;
using exprtest::kTagPlayback;

// The shared font table prefix from the "TableFonts" data case; Expressions starts every generated
// score with it so that "font 2" has a font to refer to.
const std::string kFonts = testsupport::DataText("expressions/ordinary.cases", "TableFonts");

/// Expressions n "E<n>" for the numbers given, in Arial 12.
std::string Expressions(const std::vector<int32_t>& numbers) {
    // For {1, 9} this yields the font table followed by 'expression 1 "E1" font 2' and 'expression
    // 9 "E9" font 2'; an empty list yields the font table alone, which the first test uses as a
    // document without expressions.
    std::string text = kFonts;
    for (const int32_t n : numbers) {
        text += "expression " + std::to_string(n) + " \"E" + std::to_string(n) + "\" font 2\n";
    }
    return text;
}

// Each test gets a fresh fixture, so m_table starts default-constructed (stale and empty) every
// time Load is called.
class TextExpressionTableTest : public exprtest::ExpressionsTest {
protected:
    /// Opens the score and loads its expressions into the table.
    TTextExpressions& Load(const std::string& score) {
        // The score must be opened first, because LoadFromDocument reads whatever document is in
        // front.
        OpenScore(score);
        m_table.LoadFromDocument();
        return m_table;
    }
    TTextExpressions m_table;
};

TEST_F(TextExpressionTableTest, ConstructedEmptyAndStale) {
    TTextExpressions table;
    // A table that has never loaded reports Stale as true, and none of its sort tables, sorting or
    // analysis exist yet.
    EXPECT_EQ(
        std::make_tuple(table.Count(), table.Stale(), table.SortTables().Built(), table.Sorted(), table.Analysed()),
        std::make_tuple(0, true, false, false, false));
    OpenScore(Expressions({}));
    table.LoadFromDocument();  // a document without expressions
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.LastNumber(), 0);
}

TEST_F(TextExpressionTableTest, MissingNumbersBecomePlaceholders) {
    // The numbers 1 to 5, 9 and 10 leave a gap of 6, 7 and 8. Each missing number gets a
    // placeholder, so Count is 10 rather than 7, and EmptyMet records that a placeholder was made.
    TTextExpressions& table = Load(Expressions({1, 2, 3, 4, 5, 9, 10}));
    ASSERT_EQ(table.Count(), 10);
    EXPECT_EQ(table.ExpressionCount(), 10);
    EXPECT_EQ(table.LastNumber(), 10);
    EXPECT_TRUE(table.EmptyMet());
    EXPECT_FALSE(table.Stale());
    for (int16_t n = 6; n <= 8; ++n) {
        SCOPED_TRACE("placeholder " + std::to_string(n));
        // Placeholders fill the gaps, so number n always sits at zero-based position n - 1.
        const TTxtExprRec& placeholder = table.Item(n - 1);
        // Times New Roman 11, its text's length and the 13 bytes before it.
        EXPECT_EQ(
            std::make_tuple(placeholder.Number, placeholder.Text, placeholder.FontNumber(), placeholder.FontSize(),
                            placeholder.NotRead, placeholder.StoredLength),
            std::make_tuple(n, "empty: " + std::to_string(n) + " (not read)", 1, 11, 1, placeholder.Text.size() + 13));
        EXPECT_EQ(placeholder.Playback, (std::array<uint8_t, 12>{}));
    }
    const TTxtExprRec& nine = table.Item(8);
    // A record that was actually read follows the same length rule: "E9" has 2 characters, and 2 +
    // 13 = 15.
    EXPECT_EQ(std::make_tuple(nine.Number, nine.Text, nine.FontNumber(), nine.FontSize(), nine.NotRead,
                              nine.StoredLength, nine.UsageCount, nine.MovedTo),
              std::make_tuple(9, "E9", 2, 12, 0, 15, 0, 0));
}

// A full font table (its last number 32767) has no number for "Times New Roman": font 0 stands in.
TEST_F(TextExpressionTableTest, GapsOfUpTo101NumbersAreBridged) {
    // Numbers 1 and 103 leave 101 missing numbers (2 to 102). All of them are bridged, so Count is
    // 103.
    TTextExpressions& table = Load("font 32767 \"Last\"\nexpression 1 \"E1\"\nexpression 103 \"E103\"\n");
    EXPECT_EQ(table.Count(), 103);
    // The font word carries the size in its high byte and the font number in its low byte: 11 *
    // 256 means size 11 in font 0.
    EXPECT_EQ(std::make_pair(table.Item(101).Text, table.Item(101).FontWord()),
              std::make_pair(std::string("empty: 102 (not read)"), uint16_t{11 * 256}));
    EXPECT_EQ(table.Item(102).Text, "E103");
}

TEST_F(TextExpressionTableTest, The102ndMissingNumberEndsTheScan) {
    // Numbers 1 and 104 leave 102 missing numbers (2 to 103). The scan stops at the 102nd, so only
    // expression 1 remains and no placeholder is kept.
    TTextExpressions& table = Load(Expressions({1, 104}));
    EXPECT_EQ(table.Count(), 1);
    EXPECT_FALSE(table.EmptyMet());
    EXPECT_EQ(table.LastNumber(), 1);
}

TEST_F(TextExpressionTableTest, TheScanEndsAtNumber10000) {
    std::vector<int32_t> numbers;
    // Numbers 100, 200, … up to 10100 leave gaps of 99, which are all bridged. The scan stops at
    // number 10000, so 10100 is never loaded.
    for (int32_t n = 100; n <= 10100; n += 100) {
        numbers.push_back(n);
    }
    TTextExpressions& table = Load(Expressions(numbers));
    EXPECT_EQ(table.Count(), 10000);
    EXPECT_EQ(table.Item(9999).Text, "E10000");
}

TEST_F(TextExpressionTableTest, OutsideTheTableItemIsTheZeroRecord) {
    TTextExpressions& table = Load(Expressions({1, 2}));
    // Every index outside 0 to Count - 1, whether negative or past the end, returns the same zero
    // record.
    const TTxtExprRec* before = &table.Item(-1);
    const TTxtExprRec* after = &table.Item(table.Count());
    EXPECT_EQ(before, after);
    EXPECT_EQ(std::make_tuple(after->Number, after->Text, after->SortText, after->SortKey),
              std::make_tuple(0, "", "", ""));
    EXPECT_EQ(after->Header, (std::array<uint8_t, 14>{}));
    const TTextExpressions& constant = table;
    // The const overload returns that same zero record.
    EXPECT_EQ(&constant.Item(-1), before);
    EXPECT_EQ(&constant.Item(constant.Count()), before);
    EXPECT_EQ(constant.Item(0).Number, 1);
    EXPECT_EQ(constant.Item(constant.Count() - 1).Number, 2);
    // A caller that changes it does not change what the next caller gets.
    table.Item(5).Text = "changed";
    EXPECT_TRUE(table.Item(7).Text.empty());
}

TEST_F(TextExpressionTableTest, PlaybackDataAndItsMissingRecord) {
    // The playback hex has 24 digits, which is 12 bytes, filling Playback exactly.
    TTextExpressions& table = Load(std::string(kFonts) + R"(
expression 1 "f" font 0 playback 0000000004000200A0000110
expression 2 "p" font 0 flags 2048
expression 3 "mf" font 0 flags 7
)");
    ASSERT_EQ(table.Count(), 3);
    EXPECT_TRUE(table.Item(0).HasPlayback());
    EXPECT_EQ(table.Item(0).Playback, (std::array<uint8_t, 12>{0, 0, 0, 0, 0x04, 0, 0x02, 0, 0xA0, 0, 0x01, 0x10}));
    // Enclosure reads the 12 bytes as three little-endian 32-bit values: bytes 0–3 give 0, bytes
    // 04 00 02 00 give 0x20004, and bytes A0 00 01 10 give 0x100100A0.
    EXPECT_EQ(table.Item(0).Enclosure(), (std::array<int32_t, 3>{0, 0x20004, 0x100100A0}));
    // Flag 0x0800 without an 'otDe' record: the flag is cleared.
    EXPECT_FALSE(table.Item(1).HasPlayback());
    EXPECT_EQ(table.Item(1).Flags(), 0);
    // Flags 7 lacks 0x0800, so the flags are kept and Playback stays all zero.
    EXPECT_EQ(table.Item(2).Flags(), 7);
    EXPECT_EQ(table.Item(2).Playback, (std::array<uint8_t, 12>{}));
}

TEST_F(TextExpressionTableTest, MetatoolShortcutsNameTheirExpressions) {
    // A record of another kind (90) and one naming a number beyond the table (91) give no key.
    OpenScore(std::string(kFonts) + R"(
expression 1 "f" font 0 metatool 70
expression 2 "p" font 0 metatool 80
record ot&d other 90 0 hex 12 0100 0200 0000 0000 0000 0000
record ot&d other 91 0 hex 12 0300 0100 0000 0000 0000 0000
)");
    TTextExpressions table;
    table.LoadFromDocument();
    // Metatool keys given on the expressions themselves are read into MetatoolKey; the records for
    // 90 and 91 do not change them.
    EXPECT_EQ(table.Item(0).MetatoolKey, 70);
    EXPECT_EQ(table.Item(1).MetatoolKey, 80);
    // There are 255 shortcut slots, with key k at index k - 1. Key 70 is at index 69, whose first
    // word names expression 1; key 1 has no record, so index 0 stays all zero.
    ASSERT_EQ(table.Shortcuts().size(), 255u);
    EXPECT_EQ(table.Shortcuts()[69].word(0), 1);
    EXPECT_EQ(table.Shortcuts()[0].bytes, (std::array<uint8_t, 12>{}));
    // Record 90 is still kept in its slot as read: its words 0100 and 0200 give word 1 the value
    // 2.
    EXPECT_EQ(table.Shortcuts()[89].word(1), 2);
}

TEST_F(TextExpressionTableTest, FindOrCreateComparesTextFontSizeAndStyle) {
    TTextExpressions& table =
        Load(std::string(kFonts) + "expression 1 \"cresc.\" font 1 size 12 word4 7 word6 -3 flags 5\n");
    // Words given as 0 are not compared.
    EXPECT_EQ(table.FindOrCreate("cresc.", nullptr, 12, 0, 0, 0, 0, 1), 1);
    EXPECT_EQ(table.FindOrCreate("cresc.", nullptr, 12, 0, 5, 7, -3, 1), 1);
    // The match holds even with 99 as the final argument, so here the name "Times New Roman"
    // decides the font.
    EXPECT_EQ(table.FindOrCreate("cresc.", "Times New Roman", 12, 0, 0, 0, 0, 99), 1);
    EXPECT_EQ(table.Count(), 1);
    // Another size makes a new expression, written to the document at once.
    EXPECT_EQ(table.FindOrCreate("cresc.", nullptr, 14, 0, 0, 0, 0, 1), 2);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(StoredText(2), "cresc.");
    EXPECT_EQ(StoredWord(host::RecordKey::Other(kTagExpression, 2, 0), 0), 14 * 256 + 1);
    EXPECT_EQ(table.Item(1).MovedTo, 2);
    EXPECT_FALSE(HasRecord(kTagPlayback, 2));
    // A given word that differs makes a new one too.
    EXPECT_EQ(table.FindOrCreate("cresc.", nullptr, 12, 0, 0, 8, 0, 1), 3);
    EXPECT_EQ(StoredWord(host::RecordKey::Other(kTagExpression, 3, 0), 4), 8);
    // A font name the document does not know yet joins its font table.
    EXPECT_EQ(table.FindOrCreate("sfz", "Jazz", 10, 0x00FF, 0, 0, 0, 0), 4);
    EXPECT_EQ(Document().Fonts().at(4), "Jazz");
    EXPECT_EQ(table.Item(3).FontNumber(), 4);
    EXPECT_EQ(table.Item(3).Style(), 0x00FF);
}

TEST_F(TextExpressionTableTest, WriteBackOfAnEmptyTextStoresOneBlank) {
    TTextExpressions& table = Load(Expressions({1}));
    // Writing back an empty text stores one blank: 13 + 1 = 14 bytes, with the table's text and
    // StoredLength updated to match.
    table.Item(0).Text.clear();
    table.WriteBack(1, false);
    EXPECT_EQ(StoredText(1), " ");
    EXPECT_EQ(Stored(host::RecordKey::Other(kTagExpression, 1, 0))->size(), 14u);
    EXPECT_EQ(table.Item(0).StoredLength, 14);
    EXPECT_EQ(table.Item(0).Text, " ");
}

TEST_F(TextExpressionTableTest, WriteBackKeepsPlaybackAndMetatoolInStep) {
    TTextExpressions& table = Load(std::string(kFonts) + R"(
expression 1 "f" font 0 playback 0102030405060708090A0B0C metatool 5
expression 2 "p" font 0 playback 0102030405060708090A0B0C
)");
    // After SetEnclosure({7, 8, 9}), the long at byte offset 4 of the playback record is 8. The
    // record's metatool 5 still names expression 1, in both word 0 and word 2.
    table.Item(0).SetEnclosure({7, 8, 9});
    table.Item(0).Modified = 1;
    // Clearing the flags of expression 2 removes its playback record on write-back.
    table.Item(1).SetFlags(0);
    table.Item(1).Modified = 1;
    table.WriteBackModified();
    EXPECT_TRUE(table.Written());
    // Write-back resets Modified and sets Written.
    EXPECT_EQ(table.Item(0).Modified, 0);
    EXPECT_EQ(StoredLong(host::RecordKey::Other(kTagPlayback, 1, 0), 4), 8);
    EXPECT_EQ(StoredWord(host::RecordKey::Other(kTagMetatool, 5, 0), 0), 1);
    EXPECT_EQ(StoredWord(host::RecordKey::Other(kTagMetatool, 5, 0), 2), 1);
    EXPECT_FALSE(HasRecord(kTagPlayback, 2));
}

TEST_F(TextExpressionTableTest, PlaceholdersAreNeverWritten) {
    TTextExpressions& table = Load(Expressions({1, 3}));
    // Position 1 is the placeholder for number 2. Marking it modified writes nothing, so Written
    // stays false.
    table.Item(1).Modified = 1;
    table.WriteBackModified();
    EXPECT_FALSE(table.Written());
    EXPECT_FALSE(HasRecord(kTagExpression, 2));
}

TEST_F(TextExpressionTableTest, TheReuseTestFollowsTheDocument) {
    host::Document& document = OpenScore(Expressions({1, 2}));
    TTextExpressions table;
    // On an empty table IsComplete loads; while CheckCurrent holds, it leaves the table, including
    // usage counts, untouched.
    table.IsComplete();  // empty: loads
    EXPECT_EQ(table.Count(), 2);
    EXPECT_TRUE(table.CheckCurrent());
    table.Item(0).UsageCount = 4;
    table.IsComplete();  // still current: nothing is loaded again
    EXPECT_EQ(table.Item(0).UsageCount, 4);

    // A 13-byte record is an expression with 13 header bytes and no text. Saving it makes the
    // table out of date.
    host::Bytes third(13, 0);
    document.SaveRecord(host::RecordKey::Other(kTagExpression, 3, 0), third);
    // CheckCurrent only compares with the document. It marks the table stale, but the new record
    // arrives only at the next IsComplete, which also resets UsageCounted.
    EXPECT_FALSE(table.CheckCurrent());
    EXPECT_TRUE(table.Stale());
    EXPECT_EQ(table.Count(), 2);  // the check loads nothing
    table.IsComplete();
    EXPECT_EQ(table.Count(), 3);
    EXPECT_FALSE(table.UsageCounted());
    EXPECT_FALSE(table.OtherDocument());

    // Another document in front: the title differs.
    m_host->AddDocument(host::ParseScoreText(Expressions({1, 2, 3}), "other"));
    EXPECT_FALSE(table.CheckCurrent());
    table.IsComplete();
    EXPECT_TRUE(table.OtherDocument());
    EXPECT_NE(table.WindowTitle().find("other"), std::string::npos);
}

/// Two staves, measure expressions, note expressions and a shape expression.
const std::string kPlaced = testsupport::DataText("expressions/ordinary.cases", "TablePlacements");

TEST_F(TextExpressionTableTest, CountUsageCountsTextPlacementsOnly) {
    TTextExpressions& table = Load(kPlaced);
    EXPECT_TRUE(table.CountUsage());
    EXPECT_TRUE(table.UsageCounted());
    EXPECT_EQ(table.Item(0).UsageCount, 0);  // only as a shape expression
    EXPECT_EQ(table.Item(1).UsageCount, 2);
    EXPECT_EQ(table.Item(2).UsageCount, 3);
    EXPECT_EQ(table.Item(3).UsageCount, 0);
}

TEST_F(TextExpressionTableTest, AStoppedCountSaysSo) {
    TTextExpressions& table = Load(kPlaced);
    // Stopping the progress at its first step makes CountUsage return false, and the counts stay
    // at 0.
    m_host->Progress().StopNextAt(1);
    EXPECT_FALSE(table.CountUsage());
    EXPECT_EQ(table.Item(2).UsageCount, 0);
}

TEST_F(TextExpressionTableTest, RenumberingFollowsTheSort) {
    TTextExpressions& table = Load(std::string(kPlaced) + R"(
expression 5 "five" font 2
expression 6 "six" font 2
expression 7 "aaa" font 2 metatool 12
measureexpression 2 7
)");
    // The sort reorders the table by text. MovedTo then gives, for each old position, the new
    // number: old position 6 (number 7, "aaa") goes to 1, and old position 2 ("three") goes to 6.
    table.Sort(false);
    // "aaa" sorts first, then "five", "four", "one", "six", "three", "two".
    ASSERT_EQ(table.Item(0).Number, 7);
    EXPECT_EQ(table.Item(6).MovedTo, 1);  // expression 7 moved to position 1
    EXPECT_EQ(table.Item(2).MovedTo, 6);  // "three"
    // Counting after the sort credits each placement to the new position, so "aaa", placed once in
    // measure 2, counts at position 0.
    ASSERT_TRUE(table.CountUsage());
    EXPECT_EQ(table.Item(0).UsageCount, 1);  // the placement of 7 counts for position 1
    EXPECT_EQ(table.Item(5).UsageCount, 3);  // "three"
    // Renumbering rewrites the expression records in the new order and changes each text placement
    // to the new number. A shape expression's placement keeps its value, as does a placement
    // naming 9, which has no expression. The metatool 12 record now names 1.
    ASSERT_TRUE(table.RenumberDocument());
    EXPECT_EQ(StoredText(1), "aaa");
    EXPECT_EQ(StoredText(6), "three");
    EXPECT_EQ(StoredText(7), "two");
    EXPECT_EQ(MeasurePlacement(2, 1), 1);  // was 7
    EXPECT_EQ(MeasurePlacement(1, 0), 6);  // was 3
    EXPECT_EQ(MeasurePlacement(2, 0), 1);  // a shape expression is left alone
    EXPECT_EQ(NotePlacements(1, 1, 2), (std::vector<int16_t>{6, 1}));
    EXPECT_EQ(NotePlacements(2, 2, 1), (std::vector<int16_t>{7, 9}));  // 9 has no expression
    EXPECT_EQ(StoredWord(host::RecordKey::Other(kTagMetatool, 12, 0), 0), 1);
}

TEST_F(TextExpressionTableTest, FilterBySearchUsageAndMetatools) {
    TTextExpressions& table = Load(std::string(kPlaced) + R"(
expression 5 " " font 2
expression 6 "tiny" font 2 size 2 flags 1
expression 7 "Three Times" font 2 metatool 3 flags 256
)");
    ASSERT_TRUE(table.CountUsage());
    // The filter runs on a table whose usage is counted and whose sort tables are built.
    table.SortTables().Build("");

    // The first FilteredCount items carry, in FilterListEntry, the entries the filter lists.
    const auto shown = [&] {
        std::vector<int32_t> positions;
        for (int32_t k = 0; k < table.FilteredCount(); ++k) {
            positions.push_back(table.Item(k).FilterListEntry);
        }
        return positions;
    };
    // The search "three" matches "three" (3) and "Three Times" (7), so the match ignores case and
    // finds the text anywhere in the string.
    table.Filter(3 | 8, 0, 0, "three");
    EXPECT_EQ(shown(), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(table.Item(2).Shown, 1);
    EXPECT_EQ(table.Item(0).Shown, 0);
    // The text "(empty expressions)" selects 5 (a blank) and 6 ("tiny", size 2), not expressions
    // containing those words.
    table.Filter(3 | 8, 0, 0, "(empty expressions)");
    EXPECT_EQ(shown(), (std::vector<int32_t>{5, 6}));
    // Bit 0x100 selects the one expression with flag 256 set.
    table.Filter(3 | 0x100, 0, 0, "");
    EXPECT_EQ(shown(), (std::vector<int32_t>{7}));
    // The field from bit 4 up picks by usage. With counts 2 and 3 on numbers 2 and 3 and 0
    // elsewhere, mode 1 with 2 gives {2}, mode 2 with 3 gives {3}, mode 3 gives the unused ones
    // and mode 4 the used ones.
    table.Filter(3 | (1 << 4), 0, 2, "");
    EXPECT_EQ(shown(), (std::vector<int32_t>{2}));
    table.Filter(3 | (2 << 4), 3, 0, "");
    EXPECT_EQ(shown(), (std::vector<int32_t>{3}));
    table.Filter(3 | (3 << 4), 0, 0, "");
    EXPECT_EQ(shown(), (std::vector<int32_t>{1, 4, 5, 6, 7}));
    table.Filter(3 | (4 << 4), 0, 0, "");
    EXPECT_EQ(shown(), (std::vector<int32_t>{2, 3}));
    // Arial is no music font: only the textual fonts show it.
    table.Filter(1, 0, 0, "");
    EXPECT_EQ(table.FilteredCount(), 7);
    table.Filter(2, 0, 0, "");
    EXPECT_EQ(table.FilteredCount(), 0);
    // Playback effects only: a flag in the low byte (1 on "tiny"), not 0x100 (on "Three Times").
    table.Filter(3 | 4, 0, 0, "");
    EXPECT_EQ(shown(), (std::vector<int32_t>{6}));
}

TEST_F(TextExpressionTableTest, OneSharedTableAndOneOfEachToolContext) {
    OpenScore(Expressions({1}));
    // TextExpressionTable always returns the same shared instance.
    TTextExpressions& shared = TextExpressionTable();
    EXPECT_EQ(&shared, &TextExpressionTable());
    auto context = InitToolContext();
    ASSERT_NE(context->TextExpressions, nullptr);
    // Each tool context owns its own table, starting stale; loading it leaves the shared table at
    // Count 0.
    EXPECT_NE(context->TextExpressions.get(), &shared);
    EXPECT_TRUE(context->TextExpressions->Stale());
    context->TextExpressions->LoadFromDocument();
    EXPECT_EQ(context->TextExpressions->Count(), 1);
    EXPECT_EQ(shared.Count(), 0);
}

TEST(HasAnyOfCharsTest, DynamicsGlyphs) {
    const std::string glyphs = "\xAF\xB8\xB9\x70\x50\xBD\x46\x66\xC4\xEC\xEB\xEA\x5A\x6B\x73\x53\x82\xA7\x8D\x7A\x96";
    // Each byte value from 1 to 255 is tried in the middle of "x?x". HasAnyOfChars must be true
    // exactly for the bytes in the list, and false for an empty string.
    for (int32_t c = 1; c < 256; ++c) {
        const std::string text = {'x', static_cast<char>(c), 'x'};
        EXPECT_EQ(HasAnyOfChars(text), glyphs.find(static_cast<char>(c)) != std::string::npos) << c;
    }
    EXPECT_FALSE(HasAnyOfChars(""));
}

TEST(TextExpressionRecordTest, PlainTextLosesCaretCommands) {
    TTxtExprRec record;
    record.Text = "^fontTxt(Times)^size(12)dolce";
    // PlainText drops the caret commands with their parenthesised arguments and leaves Text itself
    // unchanged.
    EXPECT_EQ(record.PlainText(), "dolce");
    EXPECT_EQ(record.Text, "^fontTxt(Times)^size(12)dolce");
}

}  // namespace
