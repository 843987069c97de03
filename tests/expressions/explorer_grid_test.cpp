// The explorer's grid: the layout arithmetic of both layouts, the cells as drawn on the canvas,
// the fitting of a text to its cell, and in-place editing (text, font, size, style letters,
// playback values, metatool keys, mass changes over a column range, New and Duplicate).
#include <gtest/gtest.h>

#include <regex>

#include "core/module.h"
#include "tests/expressions/explorer_fixture.h"

namespace {

using namespace orvex;
using exprtest::kExplorerScore;

class ExplorerGridTest : public exprtest::ExplorerTest {
protected:
    /// The TextRect lines drawn for a cell when it is painted now.
    std::vector<std::string> TextsDrawn(int32_t col, int32_t row) {
        vcl::TCanvas& canvas = m_form->Grid->Canvas();
        canvas.ClearLog();
        m_form->Grid->InvalidateCell(col, row);
        std::vector<std::string> lines;
        for (const std::string& line : canvas.Log()) {
            if (line.starts_with("TextRect")) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    static std::string Corners(const vcl::TRect& r) {
        return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
               std::to_string(r.Bottom);
    }
    static std::string TextRect(const vcl::TRect& r, int32_t x, int32_t y, const std::string& text,
                                const std::string& font) {
        return "TextRect " + Corners(r) + " " + std::to_string(x) + "," + std::to_string(y) + " \"" + text + "\" " +
               font + " clWindowText";
    }
    /// A score of `count` expressions "e1", "e2", ... in Arial.
    static std::string Expressions(int32_t count) {
        std::string score = "font 2 \"Arial\"\nstaff \"Flute\"\nmeasures 1\n";
        for (int32_t n = 1; n <= count; ++n) {
            score += "expression " + std::to_string(n) + " \"e" + std::to_string(n) + "\" font 2\n";
        }
        return score;
    }
};

TEST_F(ExplorerGridTest, TwoDimensionalItemsRunDownTheColumns) {
    TTextExprForm& form = Show(Expressions(10), true);
    // Below the header (24) the scroll bar's 16 pixels count 12/10 (19): (191 - 24 - 19) / 37 + 1 = 5
    // rows, four items a column. One pixel less would leave 4.
    form.Grid->SetHeight(191);
    form.Relayout(0);
    EXPECT_EQ(form.Grid->RowCount(), 5);
    EXPECT_EQ(form.Grid->ColCount(), 4);
    EXPECT_EQ(form.Grid->ColWidths(1), (553 - 40 - 4) / 5 - 1);
    // Every cell: the item it draws (a = 1), "-" for none (item 11 is the empty slot), and "x" where
    // selecting item (column - 1) x 4 + row focuses it (items 0 and 13 have no cell).
    std::string drawn;
    std::string focused;
    for (int32_t row = 0; row < 5; ++row) {
        drawn += row > 0 ? " " : "";
        focused += row > 0 ? " " : "";
        for (int32_t col = 0; col < 4; ++col) {
            const bool cell = form.DrawCell().Setup(col, row, false, true);
            drawn += cell ? static_cast<char>('a' + form.DrawCell().Index) : '-';
            form.SelectItem(col == 0 ? 0 : row == 0 ? 13 : (col - 1) * 4 + row);
            focused += form.Grid->Col() == col && form.Grid->Row() == row ? 'x' : '-';
        }
    }
    EXPECT_EQ(drawn, "---- -aei -bfj -cg- -dh-");
    EXPECT_EQ(focused, "---- -xxx -xxx -xxx -xxx");
    // Item 11 is the empty slot: no record until something is typed there.
    EXPECT_FALSE(form.DrawCell().Setup(3, 3, false, true));
    EXPECT_EQ(form.DrawCell().Index, 10);
    // 146 pixels between the header and the scroll bar hold three rows of 36 and their lines (37
    // each), not four.
    form.Grid->SetHeight(24 + 146 + 19);
    form.Relayout(0);
    EXPECT_EQ(form.Grid->RowCount(), 4);
    // New goes to the empty slot, item 11: column 4, row 2.
    form.NewBtnClick(&form);
    EXPECT_EQ(std::make_pair(form.Grid->Col(), form.Grid->Row()), std::make_pair(4, 2));
    // A grid too low for one item a column keeps a row for one: ten items and the slot.
    form.Grid->SetHeight(40);
    form.Relayout(0);
    EXPECT_EQ(std::make_pair(form.Grid->RowCount(), form.Grid->ColCount()), std::make_pair(2, 12));
    // Typing into the slot, in the last row, opens a column for the next slot.
    ASSERT_TRUE(form.DrawCell().Setup(11, 1, true, true));
    EXPECT_EQ(form.Grid->ColCount(), 13);
    // Back in one dimension the item in focus stays in focus: item 6 is row 6. The detail box
    // shows again, the column count no longer.
    form.SelectItem(6);
    form.xTwoDim->SetChecked(false);
    EXPECT_EQ(std::make_tuple(form.Grid->Row(), form.DetailBox->Visible(), form.xColCount->Visible()),
              std::make_tuple(6, true, false));
    form.xColCount->SetText("some");  // no number: the five columns the explorer starts with
    EXPECT_EQ(form.State().ColumnsWanted, 5);
}

// The remembered scroll position lies past the rows of a document with fewer expressions: the
// explorer opens at its first expression.
TEST_F(ExplorerGridTest, AScrollPastTheRowsOpensAtTheTop) {
    Show(Expressions(10), false);
    m_form->Grid->FocusCell(2, 6);
    m_form->Grid->SetTopRow(5);
    Close(true);
    Show(Expressions(3), false);  // 5 rows: the header, 3 expressions and the empty slot
    EXPECT_EQ(std::make_tuple(m_form->Grid->TopRow(), m_form->Grid->Col(), m_form->Grid->Row()),
              std::make_tuple(1, 1, 1));
}

TEST_F(ExplorerGridTest, EmptyTableHasTheHeaderAndTheEmptySlot) {
    TTextExprForm& form = Show("staff \"Flute\"\nmeasures 1\n", false);
    EXPECT_EQ(form.Grid->RowCount(), 2);
    // Escape takes the table's only expression, typed into the slot, away again.
    form.NewBtnClick(&form);
    form.Grid->PressKey(win::VK_F2);
    Type("tutti");
    Editor().Editor().PressKey(win::VK_ESCAPE);
    EXPECT_EQ(TextExpressionTable().ExpressionCount(), 0);
    form.xTwoDim->SetChecked(true);
    EXPECT_EQ(std::make_tuple(form.Grid->ColCount(), form.DetailBox->Visible()), std::make_tuple(2, false));
    // A click past the last row and column takes the last cell.
    Editor().ClickCell(99, 99);
    EXPECT_EQ(std::make_pair(form.Grid->Col(), form.Grid->Row()), std::make_pair(1, form.Grid->RowCount() - 1));
}

TEST_F(ExplorerGridTest, CellsOfARowAndItsHeader) {
    TTextExprForm& form = Show(kExplorerScore, false);
    struct Case {
        int32_t kind;
        const char* header;
        const char* row1;  ///< "dolce": Arial 12, bold, key 'A', not placed yet counted
    };
    const Case cases[] = {
        {kKindFont, "Font", "Arial"},    {kKindSize, "siz", "12"},     {kKindFirstStyle, "B", "B"}, {5, "I", ""},
        {kKindPlayback, "playback", ""}, {kKindMetatool, "meta", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int32_t col = ColumnOf(c.kind);
        ASSERT_GT(col, 0);
        form.Grid->SetLeftCol(col);
        const vcl::TRect header = form.Grid->CellRect(col, 0);
        EXPECT_EQ(TextsDrawn(col, 0),
                  (std::vector<std::string>{
                      TextRect(header, header.Left + 5, header.Top + (24 - 17) / 2, c.header, "MS Sans Serif 10")}));
        const vcl::TRect cell = form.Grid->CellRect(col, 1);
        std::vector<std::string> expected;
        if (*c.row1 != '\0') {
            expected.push_back(
                TextRect(cell, cell.Left + 5, cell.Top + (cell.Height() - 17) / 2, c.row1, "MS Sans Serif 10"));
        }
        EXPECT_EQ(TextsDrawn(col, 1), expected);
        // The texts the cells give an editor opened on them.
        EXPECT_TRUE(form.DrawCell().Setup(col, 0, false, true) && form.DrawCell().CellText() == c.header);
        EXPECT_TRUE(form.DrawCell().Setup(col, 1, false, true) && form.DrawCell().CellText() == c.row1);
    }
    form.Grid->SetLeftCol(1);
    // The font column comes right after the text column.
    EXPECT_EQ(ColumnOf(kKindFont), 2);
    // The text column takes a quarter of the grid; row heights follow the expression's size: 12
    // points are 16 pixels, and 4 more. The text column starts past the number column and a line.
    EXPECT_EQ(std::make_tuple(form.Grid->ColWidths(1), form.Grid->RowHeights(1), form.Grid->CellRect(1, 1).Left),
              std::make_tuple(form.Grid->Width() / 4, 20, form.Grid->ColWidths(0) + 1));
    // The expression in its own font, a quarter of its size in from the left; the metatool key
    // at 6 points in the top right corner ('A' is 5 pixels wide there).
    const vcl::TRect text = form.Grid->CellRect(1, 1);
    EXPECT_EQ(TextsDrawn(1, 1), (std::vector<std::string>{
                                    TextRect(text, text.Left + 3, text.Top, "dolce", "Arial 12 bold"),
                                    TextRect(text, text.Right - 5 - 1, text.Top, "A", "MS Sans Serif 6"),
                                }));
    const vcl::TRect number = form.Grid->CellRect(0, 2);
    EXPECT_EQ(TextsDrawn(0, 2),
              (std::vector<std::string>{
                  TextRect(number, number.Left, number.Top + (number.Height() - 17) / 2, " 2", "MS Sans Serif 10")}));
}

TEST_F(ExplorerGridTest, ATwoWordTextBreaksAtTheLastSpaceThatFits) {
    // Six columns are 83 pixels wide; "molto espressivo" in Arial 8 needs 4 + 87.
    Show(testsupport::DataText("expressions/ordinary.cases", "ExplorerTwoWordTexts"), true);
    // "1 column" to "12 columns", "adjust width", all 13 lines shown when the list drops down.
    ASSERT_EQ(std::make_pair(m_form->xColCount->Items().Count(), m_form->xColCount->DropDownCount()),
              std::make_pair(13, 13));
    m_form->xColCount->SetText(m_form->xColCount->Items()[5]);
    const vcl::TRect cell = m_form->Grid->CellRect(1, 1);
    EXPECT_EQ(TextsDrawn(1, 1), (std::vector<std::string>{
                                    TextRect(cell, cell.Left + 2, cell.Top, "molto", "Arial 8"),
                                    TextRect(cell, cell.Left + 2, cell.Top + 13, "espressivo", "Arial 8"),
                                }));
    // "sforzandissimo e" is too wide as well: a break is looked for from the length - 2 down, so the
    // last space, which would leave one letter, is passed by, and the second pass breaks there.
    const vcl::TRect next = m_form->Grid->CellRect(1, 2);
    EXPECT_EQ(TextsDrawn(1, 2), (std::vector<std::string>{
                                    TextRect(next, next.Left + 2, next.Top, "sforzandissimo", "Arial 8"),
                                    TextRect(next, next.Left + 2, next.Top + 13, " e", "Arial 8"),
                                }));
}

TEST_F(ExplorerGridTest, AWideTextShrinksOrWidensItsColumn) {
    Show("font 2 \"Arial\"\nstaff \"Flute\"\nmeasures 1\nexpression 1 \"pianississimo\" font 2 size 12\n", true);
    const std::vector<std::string> shrunk = TextsDrawn(1, 1);
    ASSERT_EQ(shrunk.size(), 1u);
    std::smatch size;
    ASSERT_TRUE(std::regex_search(shrunk[0], size, std::regex("\"pianississimo\" Arial (\\d+) clWindowText")));
    EXPECT_LT(std::stoi(size[1]), 12);
    // With "adjust width" the column grows to the text instead: 12 / 2 + 101 pixels in Arial 12.
    m_form->xColCount->SetText("adjust width");
    EXPECT_FALSE(m_form->xShrinkToFit->Checked());
    TextsDrawn(1, 1);
    EXPECT_EQ(m_form->Grid->ColWidths(1), 6 + 101);
}

TEST_F(ExplorerGridTest, TypedMetatoolKeyIsUpperCaseAndTakenFromItsHolder) {
    Show(kExplorerScore, false);
    const int32_t col = ColumnOf(kKindMetatool);
    Editor().ClickCell(col, 2);
    m_form->Grid->PressKey('B');  // "b": the key opens the editor with its character
    ASSERT_TRUE(Editor().EditorMode());
    Editor().Editor().PressKey(win::VK_RETURN);
    EXPECT_FALSE(Editor().EditorMode());
    // The key, its extra flag, the old holder without it, "dolce" keeping 'A', one change.
    EXPECT_EQ(std::make_tuple(Record(1).MetatoolKey, Record(1).ExtraFlags, Record(2).MetatoolKey, Record(0).MetatoolKey,
                              Record(1).Modified, m_form->State().ChangedCount),
              std::make_tuple('B', 1, 0, 'A', 1, 1));
    m_form->Grid->PressKey('Z');  // the last letter is a key too
    Editor().Editor().PressKey(win::VK_RETURN);
    EXPECT_EQ(Record(1).MetatoolKey, 'Z');
}

// Letters, digits (48-90) and the number pad (96-111) switch editing on over a cell that takes
// typing; other keys do not, nor does any key over a style letter.
TEST_F(ExplorerGridTest, TypingKeysSwitchEditingOnOverEditableCells) {
    const std::pair<uint16_t, bool> keys[] = {{47, false}, {48, true}, {90, true},  {91, false},
                                              {95, false}, {96, true}, {111, true}, {112, false}};
    for (const int32_t kind : {kKindText, kKindSize, kKindMetatool, kKindFirstStyle}) {
        for (const auto& [key, switches] : keys) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", key " + std::to_string(key));
            Show(kExplorerScore, false);
            Editor().ClickCell(ColumnOf(kind), 2);
            m_form->Grid->PressKey(key);
            EXPECT_EQ(Editor().Editing(), switches && kind != kKindFirstStyle);
        }
    }
}

TEST_F(ExplorerGridTest, SizeColumnTakesNumbersWithinAByte) {
    Show(kExplorerScore, false);
    Editor().ClickCell(ColumnOf(kKindSize), 1);
    m_form->Grid->PressKey(win::VK_F2);
    ASSERT_TRUE(Editor().EditorMode());
    EXPECT_EQ(Editor().Editor().Text(), "12");
    const std::pair<const char*, int32_t> cases[] = {{"300", 255}, {"forte", 11}, {"9", 9}};
    for (const auto& [typed, size] : cases) {
        SCOPED_TRACE(typed);
        Type(typed);
        EXPECT_EQ(Record(0).FontSize(), size);
        EXPECT_EQ(m_form->State().NewFontSize, size);
    }
    EXPECT_EQ(Record(0).FontNumber(), 2);
}

// A size typed or a font chosen from the list (which the release on the range's last cell opens),
// here the document's font of the highest number a font can have.
TEST_F(ExplorerGridTest, AValueOverAColumnRangeGoesIntoEveryRow) {
    Show(std::string(kExplorerScore) + "font 255 \"Wingdings\"\n", false);
    const int32_t col = ColumnOf(kKindSize);
    Editor().DragCells(col, 1, col, 3);
    m_form->Grid->PressKey(win::VK_F2);
    Type("14");
    EXPECT_EQ(m_form->State().ChangedCount, 3);
    Editor().DragCells(ColumnOf(kKindFont), 1, ColumnOf(kKindFont), 3);
    m_form->Grid->Canvas().ClearLog();
    EXPECT_EQ(m_form->FontBox->UserSet("Wingdings"), "");
    std::string drawn;
    for (const std::string& line : m_form->Grid->Canvas().Log()) {
        drawn += line + "\n";
    }
    for (int32_t position = 0; position < 3; ++position) {
        EXPECT_EQ(Record(position).FontSize(), 14) << position;
        EXPECT_EQ(Record(position).FontNumber(), 255) << position;
        EXPECT_EQ(Record(position).Modified, 1) << position;
        // Each row's expression is drawn again in its new font (14 points, a quarter in: 3 pixels).
        const vcl::TRect text = m_form->Grid->CellRect(1, position + 1);
        const std::string font = position == 0 ? "Wingdings 14 bold" : "Wingdings 14";
        EXPECT_NE(drawn.find(TextRect(text, text.Left + 3, text.Top, Record(position).Text, font)), std::string::npos)
            << drawn;
        // Every font cell of the range is painted as selected, not only the focused one.
        const vcl::TRect cell = m_form->Grid->CellRect(ColumnOf(kKindFont), position + 1);
        EXPECT_NE(drawn.find("FillRect " + Corners(cell) + " clHighlight"), std::string::npos);
    }
    // A new expression takes the text font and the size chosen last.
    m_form->NewBtnClick(m_form.get());
    m_form->Grid->PressKey(win::VK_F2);
    Type("tutti");
    EXPECT_EQ(Record(3).FontWord(), (14 << 8) | 255);
}

TEST_F(ExplorerGridTest, StyleLettersToggleByClickAndOverARange) {
    Show(kExplorerScore, false);
    const int32_t col = ColumnOf(kKindFirstStyle);
    m_form->Grid->Canvas().ClearLog();
    Editor().ClickCell(col, 2);
    EXPECT_EQ(Record(1).Style(), 1);
    // The row's text is drawn again at once, now bold.
    EXPECT_EQ(std::ranges::count_if(
                  m_form->Grid->Canvas().Log(),
                  [](const std::string& line) { return line.ends_with("\"pizz.\" Arial 10 bold clWindowText"); }),
              1);
    Editor().ClickCell(col, 2);
    EXPECT_EQ(Record(1).Style(), 0);
    // A drag toggles the rows it selects, the first (bold to plain) and the last (plain to
    // bold), and the release gives the whole range the last row's bit.
    Editor().DragCells(col, 1, col, 3);
    for (int32_t position = 0; position < 3; ++position) {
        EXPECT_EQ(Record(position).Style(), 1) << position;
    }
    // Space: every row gets the inverse of the focused row's bit.
    m_form->Grid->PressKey(win::VK_SPACE);
    for (int32_t position = 0; position < 3; ++position) {
        EXPECT_EQ(Record(position).Style(), 0) << position;
    }
    // A click in the range toggles the row clicked alone.
    Editor().ClickCell(col, 2);
    EXPECT_EQ(std::make_tuple(Record(0).Style(), Record(1).Style(), Record(2).Style()), std::make_tuple(0, 1, 0));
}

TEST_F(ExplorerGridTest, EscapeInTheEditorRestoresTheText) {
    Show(kExplorerScore, false);
    Editor().ClickCell(1, 1);
    m_form->Grid->PressKey(win::VK_F2);
    Editor().Editor().PressKey(win::VK_RETURN);  // closed unchanged: editing stays on
    m_form->Grid->PressKey(win::VK_SPACE);       // a space typed opens the editor again
    Type("dolcissimo");
    EXPECT_EQ(Record(0).Text, "dolcissimo");
    Editor().Editor().PressKey(win::VK_ESCAPE);
    EXPECT_EQ(Record(0).Text, "dolce");
    EXPECT_FALSE(Editor().EditorMode());
    EXPECT_TRUE(m_form->Visible());  // Escape in the editor does not cancel the explorer
}

TEST_F(ExplorerGridTest, SecondClickOnTheFontCellOpensTheFontList) {
    Show(kExplorerScore, false);
    const int32_t col = ColumnOf(kKindFont);
    Editor().ClickCell(col, 1);
    EXPECT_FALSE(m_form->FontBox->Visible());
    Editor().ClickCell(col, 1);
    ASSERT_TRUE(m_form->FontBox->Visible());
    EXPECT_TRUE(m_form->FontBox->Focused());
    EXPECT_EQ(m_form->FontBox->Text(), "Arial");
    EXPECT_NE(m_form->FontBox->Items().IndexOf("Times New Roman"), -1);
    EXPECT_EQ(m_form->FontBox->UserSet("Times New Roman"), "");
    EXPECT_EQ(std::make_tuple(Record(0).FontNumber(), Record(0).FontSize(), m_form->State().NewFontName),
              std::make_tuple(3, 12, "Times New Roman"));
    // A name typed into the list counts with Enter only; a new one joins the list.
    const std::vector<std::string> fonts = m_form->FontBox->Items().Items();
    m_form->FontBox->SetText("Courier New");
    m_form->FontBox->PressKey(win::VK_F2);
    EXPECT_EQ(Record(0).FontNumber(), 3);
    m_form->FontBox->PressKey(win::VK_RETURN);
    EXPECT_FALSE(m_form->FontBox->Visible());
    EXPECT_TRUE(m_form->Grid->Focused());  // the grid takes the focus back
    EXPECT_EQ(Record(0).FontNumber(), 4);
    EXPECT_EQ(m_form->State().NewFontName, "Courier New");
    std::vector<std::string> more = fonts;
    more.push_back("Courier New");
    EXPECT_EQ(m_form->FontBox->Items().Items(), more);
    m_form->FontBox->SetText(fonts[0]);  // the first of the list: it is not listed again
    m_form->FontBox->PressKey(win::VK_RETURN);
    EXPECT_EQ(m_form->FontBox->Items().Items(), more);
    // The size cell's editor closed unchanged leaves editing on, so F2 opens it on the font cell
    // too: a name typed there did not come through the list and is not taken.
    for (const uint16_t key : {win::VK_RIGHT, win::VK_F2, win::VK_RETURN, win::VK_LEFT, win::VK_F2}) {
        m_form->Grid->PressKey(key);
    }
    ASSERT_TRUE(Editor().EditorMode());
    Type("Times New Roman");
    EXPECT_EQ(Record(0).FontNumber(), 2);
}

// A font new to a document that has a font 255 becomes font 256, past what an expression's font
// byte holds: the expression keeps its font and size.
TEST_F(ExplorerGridTest, AFontPastNumber255IsNotTaken) {
    Show(std::string(kExplorerScore) + "font 255 \"Wingdings\"\n", false);
    Editor().ClickCell(ColumnOf(kKindFont), 1);
    Editor().ClickCell(ColumnOf(kKindFont), 1);
    m_form->FontBox->SetText("Courier New");
    m_form->FontBox->PressKey(win::VK_RETURN);
    EXPECT_EQ(Record(0).FontWord(), (12 << 8) | 2);
}

TEST_F(ExplorerGridTest, PlaybackValuesStayWithinTheirLimits) {
    // Kind 2 is key velocity (a word from 0 to 127); kind 3 transpose (may be negative); kind 1
    // tempo has its first value at byte 2 (up to 16384) and its second at byte 0 (up to 1000).
    struct Case {
        int32_t flags;
        int32_t param;
        const char* typed;
        int16_t word4;
        int16_t word6;
    };
    const Case cases[] = {
        {2, 0, "300", 127, 0}, {2, 0, "-5", 0, 0},      {3, 0, "-500", -127, 0},
        {1, 0, "120", 0, 120}, {1, 1, "2000", 1000, 0}, {1, 2, "9", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Show("font 2 \"Arial\"\nstaff \"Flute\"\nmeasures 1\nexpression 1 \"f\" font 2 flags " +
                 std::to_string(c.flags) + "\n",
             false);
        const int32_t col = ColumnOf(kKindFirstParam + c.param);
        ASSERT_GT(col, 0);
        Editor().ClickCell(col, 1);
        m_form->Grid->PressKey(win::VK_F2);
        if (c.param == 2) {
            EXPECT_FALSE(Editor().EditorMode());  // tempo has two values
            continue;
        }
        Type(c.typed);
        EXPECT_EQ(static_cast<int16_t>(Record(0).Word4()), c.word4);
        EXPECT_EQ(Record(0).Word6(), c.word6);
        // Read back from the record, the cell shows the value kept.
        ASSERT_TRUE(m_form->DrawCell().Setup(col, 1, false, true));
        EXPECT_EQ(m_form->DrawCell().CellText(), std::to_string(c.flags == 1 && c.param == 0 ? c.word6 : c.word4));
    }
    // Typed over a range, the tempo's second value (word 4) goes only where the kind has one: key
    // velocity keeps its word 4.
    Show(testsupport::DataText("expressions/ordinary.cases", "ExplorerTempoAndVelocity"), false);
    EXPECT_EQ(m_form->Grid->RowHeights(2), m_form->Height() / 2 + 4);  // 255 points: 340 pixels, past half the form
    Editor().DragCells(ColumnOf(kKindFirstParam + 1), 2, ColumnOf(kKindFirstParam + 1), 1);
    m_form->Grid->PressKey(win::VK_F2);
    Type("500");
    EXPECT_EQ(std::make_tuple(Record(0).Word4(), Record(1).Word4()), std::make_tuple(500, 100));
    const std::vector<std::string> kind = TextsDrawn(ColumnOf(kKindPlayback), 1);
    EXPECT_TRUE(kind.size() == 1 && kind[0].find("\"Tempo\"") != std::string::npos);  // kind 1 is drawn by name
}

// Only the kinds 1-8 and the MIDI status kinds 0xB0-0xEF have playback parameters: for any other
// kind the parameter cells stay empty and typing into them writes no parameter bytes.
TEST_F(ExplorerGridTest, KindsWithoutParametersShowAndWriteNone) {
    EXPECT_EQ(PlaybackTypeIndex(8), 7);
    EXPECT_EQ(PlaybackTypeIndex(0xB0), 8);
    EXPECT_EQ(PlaybackTypeIndex(0xEF), 11);
    for (const int32_t kind : {9, 12, 15, 16, 100, 0xA0, 0xAF, 0xF0, 0xFF}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        EXPECT_EQ(PlaybackTypeIndex(kind), -1);
        Show("font 2 \"Arial\"\nstaff \"Flute\"\nmeasures 1\nexpression 1 \"f\" font 2 flags " + std::to_string(kind) +
                 "\n",
             false);
        const int32_t col = ColumnOf(kKindFirstParam);
        ASSERT_GT(col, 0);
        EXPECT_TRUE(TextsDrawn(col, 1).empty());
        Editor().ClickCell(col, 1);
        m_form->Grid->PressKey(win::VK_F2);
        Type("50");
        EXPECT_EQ(Record(0).Word4(), 0);
        EXPECT_EQ(Record(0).Word6(), 0);
    }
}

TEST_F(ExplorerGridTest, NewExpressionTypedIntoTheEmptySlotIsWrittenOnOk) {
    Show(std::string(kExplorerScore) + "font 0 \"Courier New\"\n", false);
    m_form->NewBtnClick(m_form.get());
    EXPECT_EQ(m_form->Grid->Row(), 4);
    m_form->Grid->PressKey(win::VK_F2);
    Type("tutti");
    EXPECT_EQ(TextExpressionTable().ExpressionCount(), 4);
    EXPECT_EQ(m_form->Grid->RowCount(), 6);
    EXPECT_EQ(Record(3).FontWord(), (11 << 8) | 3);  // no size chosen yet: Times New Roman 11
    // The size last chosen for a text font and the font chosen for new ones (font 0 as well) go to
    // the next new expression.
    Editor().ClickCell(ColumnOf(kKindSize), 1);
    m_form->Grid->PressKey(win::VK_F2);
    Type("14");
    m_form->SetExtraString(1, "Courier New");
    m_form->NewBtnClick(m_form.get());
    m_form->Grid->PressKey(win::VK_F2);
    Type("solo");
    EXPECT_EQ(Record(4).FontWord(), (14 << 8) | 0);
    Close(true);
    EXPECT_EQ(StoredText(4), "tutti");
    EXPECT_EQ(StoredText(5), "solo");
    EXPECT_EQ(TextExpressionTable().Written(), true);
}

TEST_F(ExplorerGridTest, EscapeInTheEmptySlotLeavesNoExpression) {
    Show(kExplorerScore, false);
    m_form->NewBtnClick(m_form.get());
    const int32_t rows = m_form->Grid->RowCount();
    m_form->Grid->PressKey(win::VK_F2);
    ASSERT_TRUE(Editor().EditorMode());
    // Typing makes the new expression at once; Escape takes it away again.
    Type("tut");
    ASSERT_EQ(TextExpressionTable().ExpressionCount(), 4);
    Editor().Editor().PressKey(win::VK_ESCAPE);
    EXPECT_FALSE(Editor().EditorMode());
    EXPECT_EQ(TextExpressionTable().ExpressionCount(), 3);
    EXPECT_EQ(m_form->Grid->RowCount(), rows);
    EXPECT_EQ(m_form->State().ChangedCount, 0);
    // Typed again, the new slot below it is measured anew: 10 points are 13 pixels, and 4.
    m_form->Grid->PressKey(win::VK_F2);
    Type("tut");
    EXPECT_EQ(m_form->Grid->RowHeights(rows), 17);
    Editor().Editor().PressKey(win::VK_ESCAPE);
    Close(true);
    EXPECT_EQ(StoredText(4), "<none>");
    EXPECT_FALSE(TextExpressionTable().Written());
}

TEST_F(ExplorerGridTest, ANewMetatoolKeyTakesTheOldKeysRecordAway) {
    orvex::TheModule.options.ExplorerMetatoolKey = 0;  // OK gives no key of its own to the expression in focus
    Show(kExplorerScore, false);
    const int32_t col = ColumnOf(kKindMetatool);
    Editor().ClickCell(col, 1);  // "dolce", key 'A'
    m_form->Grid->PressKey('C');
    ASSERT_TRUE(Editor().EditorMode());
    Editor().Editor().PressKey(win::VK_RETURN);
    EXPECT_EQ(Record(0).MetatoolKey, 'C');
    Close(true);
    EXPECT_EQ(StoredWord(host::RecordKey::Other(exprtest::kTagMetatool, 'C', 0), 0), 1);
    // The old shortcut no longer inserts "dolce"; "arco" keeps 'B'.
    EXPECT_FALSE(HasRecord(exprtest::kTagMetatool, 'A'));
    EXPECT_EQ(StoredWord(host::RecordKey::Other(exprtest::kTagMetatool, 'B', 0), 0), 3);
}

TEST_F(ExplorerGridTest, DuplicateCopiesTheFocusedExpressionWithoutItsKey) {
    Show(kExplorerScore, true);
    m_form->SelectItem(1);
    m_form->DuplicateBtnClick(m_form.get());
    ASSERT_EQ(TextExpressionTable().ExpressionCount(), 4);
    const TTxtExprRec& copy = Record(3);
    EXPECT_EQ(std::make_tuple(copy.Number, copy.MovedTo, copy.Text, copy.Style(), copy.MetatoolKey, copy.Modified,
                              m_form->State().ChangedCount),
              std::make_tuple(4, 4, "dolce", 1, 0, 1, 1));
    EXPECT_EQ(Record(0).MetatoolKey, 'A');
    Close(true);
    EXPECT_EQ(StoredText(4), "dolce");
}

}  // namespace
