// The two print forms by themselves: the copies form's rows, its editing, its rule sets in the
// registry ("Rule#1" to "Rule#49"), and the print form's path edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>

#include "core/module.h"
#include "core/startup.h"
#include "forms/copies.h"
#include "forms/file_controls.h"
#include "forms/printfiles.h"
#include "platform/vcl/registry.h"
#include "platform/win/transcript.h"
#include "platform/win/ui_driver.h"
#include "tests/support/fixture.h"

namespace {

using namespace orvex;

// Each test gets a fresh copies form. TearDown runs ExpectNothingLeft while that form still
// exists, and only then frees it.
class PrintFormsTest : public testsupport::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ResetModule();
        // Created without an owner, so the unique_ptr alone frees the form in TearDown.
        m_copies.reset(vcl::Create<TfmCopies>(nullptr));
    }
    void TearDown() override {
        ExpectNothingLeft();
        m_copies.reset();
        DesktopTest::TearDown();
    }

    // Reads a value from the key that holds the rule sets. It returns "(none)" when the value is
    // absent, so an absent value can be told apart from an empty one.
    static std::string Stored(const char* name) {
        vcl::TRegistry registry;
        registry.OpenKey("Software\\HALVORAN", true);
        return registry.ValueExists(name) ? registry.ReadString(name) : "(none)";
    }
    static void Store(const std::string& name, const std::string& text) {
        vcl::TRegistry registry;
        registry.OpenKey("Software\\HALVORAN", true);
        registry.WriteString(name, text);
    }
    /// Rules in rows 1 and 99 of the rules grid.
    void FillRules(const char* firstCopies) {
        // Column 0 holds the text to look for and column 1 the copies. Row 99 is the grid's last
        // rule row (100 rows, one fixed), so a save must reach the end of the grid to keep it.
        m_copies->sgRules->SetCells(0, 1, "PART");
        m_copies->sgRules->SetCells(1, 1, firstCopies);
        m_copies->sgRules->SetCells(0, 99, "END");
        m_copies->sgRules->SetCells(1, 99, "7");
    }
    static std::string StoredText(const char* name, const char* firstCopies) {
        // Builds the text a save should store: the set name, then ":look-for,copies" for each of
        // rows 1 to 99. The 97 empty rows 2 to 98 each give ":,".
        std::string text = std::string(name) + ":PART," + firstCopies;
        for (int row = 2; row < 99; ++row) {
            text += ":,";
        }
        return text + ":END,7";
    }

    std::unique_ptr<TfmCopies> m_copies;
};

// Go! ends the modal copies form with OK and the go flag; Cancel with Cancel.
TEST_F(PrintFormsTest, GoEndsTheCopiesFormWithOk) {
    // The same form is shown modally twice. Each close sets GoFlag anew: 1 after OK and 0 after
    // Cancel.
    win::QueueFormAction("TfmCopies", {win::FormAction::Kind::Click, "OkBtn", ""});
    EXPECT_EQ(m_copies->ShowModal(), vcl::mrOk);
    EXPECT_EQ(m_copies->GoFlag, 1);
    win::QueueFormAction("TfmCopies", {win::FormAction::Kind::Click, "btCancel", ""});
    EXPECT_EQ(m_copies->ShowModal(), vcl::mrCancel);
    EXPECT_EQ(m_copies->GoFlag, 0);
}

TEST_F(PrintFormsTest, SavingASetWhoseNameExistsReplacesItsValue) {
    // Slot 1 holds another set, so "Parts" goes into the first free slot, 2.
    Store("Rule#1", "Other:X,1");
    FillRules("3");
    m_copies->cbRules->SetText("Parts");
    m_copies->btSaveClick(nullptr);
    EXPECT_EQ(Stored("Rule#2"), StoredText("Parts", "3"));
    m_copies->sgRules->SetCells(1, 1, "4");
    // Saving under the same name again rewrites slot 2 instead of taking slot 3, and the name is
    // listed only once.
    m_copies->btSaveClick(nullptr);
    EXPECT_EQ(Stored("Rule#2"), StoredText("Parts", "4"));
    EXPECT_EQ(Stored("Rule#1"), "Other:X,1");
    EXPECT_EQ(Stored("Rule#3"), "(none)");
    EXPECT_EQ(m_copies->cbRules->Items().Count(), 1);  // "Parts", added once
}

// A set name and the look-for and copies texts of row 1, one of which holds a colon or a comma.
// The field name only names the test case.
struct UnreadableCase {
    const char* name;
    const char* setName;
    const char* lookFor;
    const char* copies;
};

// Lets gtest print a case by its name alone in its output.
void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintFormsUnreadableTest : public PrintFormsTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(PrintFormsUnreadableTest, ASetThatCouldNotBeReadBackIsNotSaved) {
    const UnreadableCase& c = GetParam();
    m_copies->Show();
    m_copies->cbRules->SetText(c.setName);
    m_copies->sgRules->SetCells(0, 1, c.lookFor);
    m_copies->sgRules->SetCells(1, 1, c.copies);
    // Clears the transcript so that the search below sees only what this save showed.
    win::ClearTranscript();
    m_copies->btSaveClick(nullptr);
    // Colon and comma separate the parts of a stored set (see StoredText), so text holding either
    // is refused. No slot is written and the name is not listed.
    EXPECT_EQ(Stored("Rule#1"), "(none)");
    EXPECT_EQ(m_copies->cbRules->Items().Count(), 0);
    const auto& lines = win::TranscriptLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.starts_with(
                                   "  label Message \"The name of a set of rules and its rules "
                                   "may not contain ");
                           }),
              lines.end());
}

// Each case puts one separator into one field; the copies field is tried with a comma only.
INSTANTIATE_TEST_SUITE_P(Separators, PrintFormsUnreadableTest,
                         testing::Values(UnreadableCase{"ColonInTheName", "Set:A", "PART", "3"},
                                         UnreadableCase{"CommaInTheName", "Set,A", "PART", "3"},
                                         UnreadableCase{"ColonInALookFor", "Parts", "A:B", "3"},
                                         UnreadableCase{"CommaInALookFor", "Parts", "A,B", "3"},
                                         UnreadableCase{"CommaInCopies", "Parts", "PART", "3,4"}),
                         [](const testing::TestParamInfo<UnreadableCase>& testCase) { return testCase.param.name; });

TEST_F(PrintFormsTest, ASavedSetReadsBackAsItWasSaved) {
    m_copies->Show();
    m_copies->cbRules->SetText("Set A");
    m_copies->sgRules->SetCells(0, 1, "SCORE PART");
    m_copies->sgRules->SetCells(1, 1, "2");
    m_copies->btSaveClick(nullptr);
    // After saving, Clear empties the grid. Choosing the set through UserSet, which returns ""
    // when it accepts, then fills row 1 back from the registry.
    m_copies->btClearClick(nullptr);
    EXPECT_EQ(m_copies->sgRules->Cells(0, 1) + m_copies->sgRules->Cells(1, 1), "");
    ASSERT_EQ(m_copies->cbRules->UserSet("Set A"), "");
    EXPECT_EQ(m_copies->sgRules->Cells(0, 1), "SCORE PART");
    EXPECT_EQ(m_copies->sgRules->Cells(1, 1), "2");
}

TEST_F(PrintFormsTest, ChoosingASetLoadsEveryRuleItHoldsRow99Too) {
    // Stored directly in slot 7 with the lower slots empty, so the set is found whatever slot it
    // occupies.
    Store("Rule#7", StoredText("Parts", "3"));
    m_copies->Show();
    // This cell is filled beforehand and the set leaves it empty, so its check shows that choosing
    // a set empties the rows the set does not name.
    m_copies->sgRules->SetCells(0, 50, "stale");
    ASSERT_EQ(m_copies->cbRules->UserSet("Parts"), "");
    const auto* rules = m_copies->sgRules;
    EXPECT_EQ((std::vector<std::string>{rules->Cells(0, 1), rules->Cells(1, 1), rules->Cells(0, 50),
                                        rules->Cells(0, 99), rules->Cells(1, 99)}),
              (std::vector<std::string>{"PART", "3", "", "END", "7"}));
    // The grid keeps 100 rows with one fixed header row, so the rules run in rows 1 to 99.
    EXPECT_EQ((std::vector<int32_t>{rules->RowCount(), rules->FixedRows()}), (std::vector<int32_t>{100, 1}));
}

TEST_F(PrintFormsTest, DeleteRemovesEverySlotOfTheSetAndItsName) {
    // Two slots hold "Parts", one holds a name that only begins with "Parts", and slot 50 lies
    // outside the 49 slots the form reads.
    Store("Rule#1", "Parts:A,1");
    Store("Rule#49", "Parts:B,2");
    Store("Rule#5", "Partsbook:C,3");
    Store("Rule#50", "Parts:D,4");  // past the 49 slots: no rule
    m_copies->Show();
    // Three names are listed, from slots 1, 5 and 49. The repeated "Parts" counts once per slot,
    // and slot 50 not at all.
    ASSERT_EQ(m_copies->cbRules->Items().Count(), 3);
    m_copies->cbRules->SetText("Parts");
    // Deleting by name empties every slot whose set name is exactly "Parts" and leaves the combo
    // box text empty. "Partsbook" and slot 50 are left untouched.
    m_copies->btDeleteClick(nullptr);
    EXPECT_EQ((std::vector<std::string>{Stored("Rule#1"), Stored("Rule#49"), Stored("Rule#5"), Stored("Rule#50")}),
              (std::vector<std::string>{"(none)", "(none)", "Partsbook:C,3", "Parts:D,4"}));
    EXPECT_EQ(m_copies->cbRules->Items().Count(), 1);  // "Partsbook"
    EXPECT_EQ(m_copies->cbRules->Text(), "");
}

// The copies form as the user sees it: its layout (`form TfmCopies print`) is the one
// tests/forms/layouts-copies.expected holds.
TEST_F(PrintFormsTest, TheCopiesFormIsLaidOutAsItsDataFileSays) {
    // Selects cell (1, 2), prints the layout into the transcript, then cancels. The whole
    // transcript of this modal showing is compared with the data file.
    win::QueueFormAction("TfmCopies", {win::FormAction::Kind::Set, "sgRules", "1,2"});
    win::QueueFormAction("TfmCopies", {win::FormAction::Kind::Print, "", ""});
    win::QueueFormAction("TfmCopies", {win::FormAction::Kind::Click, "btCancel", ""});
    win::ClearTranscript();
    m_copies->ShowModal();
    std::string shown;
    // Each transcript line gets a newline, so the joined text matches the file line for line.
    for (const std::string& line : win::TranscriptLines()) {
        shown += line + "\n";
    }
    EXPECT_EQ(shown,
              testsupport::FileText(std::filesystem::path(ORVEX_SOURCE_DIR) / "tests/forms/layouts-copies.expected"));
    EXPECT_EQ(m_copies->sgRules->Cells(1, 2), "") << "the user chose the cell, and typed nothing into it";
}

// The print form's layout as the user sees it, in the root folder, is the one
// tests/forms/layouts-print.expected holds (not the folders it lists above it, which differ by machine).
TEST_F(PrintFormsTest, ThePrintFormIsLaidOutAsItsDataFileSays) {
    std::unique_ptr<TPrintMultipleFiles> print(vcl::Create<TPrintMultipleFiles>(nullptr));
    print->edPath->SetText("/");
    win::QueueFormAction("TPrintMultipleFiles", {win::FormAction::Kind::Print, "", ""});
    win::QueueFormAction("TPrintMultipleFiles", {win::FormAction::Kind::Click, "BitBtn1", ""});
    win::ClearTranscript();
    print->ShowModal();
    const auto& lines = win::TranscriptLines();
    std::string shown;
    // Only the lines from the layout header onward are compared, which leaves out the folder lines
    // printed before it.
    for (auto line = std::find(lines.begin(), lines.end(), "  layout of TPrintMultipleFiles: client 400 x 452");
         line != lines.end(); ++line) {
        shown += *line + "\n";
    }
    EXPECT_EQ(shown,
              testsupport::FileText(std::filesystem::path(ORVEX_SOURCE_DIR) / "tests/forms/layouts-print.expected"));
}

// With the 49 slots taken every set is listed, and a new one is not saved: the user is told.
TEST_F(PrintFormsTest, ANewSetIsRefusedWhenAll49SlotsAreTaken) {
    // Fills slots 1 to 48, leaving one slot free.
    for (int slot = 1; slot <= 48; ++slot) {
        Store("Rule#" + std::to_string(slot), "Set" + std::to_string(slot) + ":A,1");
    }
    m_copies->Show();
    m_copies->cbRules->SetText("Set49");
    m_copies->btSaveClick(nullptr);  // the last free slot takes it
    EXPECT_EQ(Stored("Rule#49").substr(0, 6), "Set49:");
    EXPECT_EQ(m_copies->cbRules->Items().Count(), 49);
    m_copies->cbRules->SetText("New");
    win::ClearTranscript();
    // With no slot free, the save writes nothing, the list stays at 49 names, and the message
    // below appears in the transcript.
    m_copies->btSaveClick(nullptr);
    EXPECT_EQ(Stored("Rule#50"), "(none)");
    EXPECT_EQ(m_copies->cbRules->Items().Count(), 49);
    const std::vector<std::string> told = {
        "  label Message \"All 49 places for sets of rules are in use. Please delete a set of rules first.\""};
    // std::search looks for the message line anywhere in the transcript.
    EXPECT_NE(std::search(win::TranscriptLines().begin(), win::TranscriptLines().end(), told.begin(), told.end()),
              win::TranscriptLines().end());
}

TEST_F(PrintFormsTest, TheCopiesGridListsTheSelectedFilesAndTakesCopiesOnly) {
    const auto folder = TempFolder() / "scores";
    std::filesystem::create_directories(folder);
    // Three files in a fresh folder. Selecting items 0 and 2 of the print form's list picks a.MUS
    // and c.MUS.
    for (const char* name : {"a.MUS", "b.MUS", "c.MUS"}) {
        std::ofstream(folder / name) << "\n";
    }
    std::unique_ptr<TPrintMultipleFiles> print(vcl::Create<TPrintMultipleFiles>(nullptr));
    print->edPath->SetText(folder.string());
    print->ListBox->SetSelected(0, true);
    print->ListBox->SetSelected(2, true);
    print->edCopies->SetText("two");
    // The copies form takes its files and its default copies from this print form.
    m_copies->PrintForm = print.get();
    m_copies->Show();
    TStringGrid& grid = *m_copies->sgCopies;
    // Three rows: the header and one per selected file. The columns get 432 × 130 / 170 = 330.35
    // and 432 × 40 / 170 = 101.6, cut to 330 and 101.
    ASSERT_EQ(grid.RowCount(), 3);
    // A copies text that is not a number is one copy, as Go! reads it.
    EXPECT_EQ(grid.DetailLines(), (std::vector<std::string>{"File | Copies", "a.MUS | 1", "c.MUS | 1"}));
    // The columns share the grid's width less its border (436 - 4) as 130 to 40.
    EXPECT_EQ((std::vector<int32_t>{grid.Width(), grid.ColWidths(0), grid.ColWidths(1)}),
              (std::vector<int32_t>{436, 330, 101}));
    // UserSet takes "column,row=text". Only the copies column accepts typing, and the typed 5
    // becomes c.MUS's copies.
    EXPECT_EQ(grid.UserSet("1,2=5"), "");
    EXPECT_EQ(grid.UserSet("0,2=x.MUS"), "the cell cannot be edited");
    EXPECT_EQ(m_copies->CopiesOf("c.MUS"), 5);
    // The grid accepts "x", but CopiesOf reads it as one copy. b.MUS was not selected, so it is
    // not in the grid and gives -1.
    EXPECT_EQ(grid.UserSet("1,1=x"), "");
    EXPECT_EQ(m_copies->CopiesOf("a.MUS"), 1);
    EXPECT_EQ(m_copies->CopiesOf("b.MUS"), -1);
}

TEST_F(PrintFormsTest, APathWithoutTheDrivesColonGetsIt) {
    std::unique_ptr<TPrintMultipleFiles> print(vcl::Create<TPrintMultipleFiles>(nullptr));
    // The missing colon after the drive letter is put in as the text is set, and the list stays
    // empty for that path.
    print->edPath->SetText("C\\MUSIC");
    EXPECT_EQ(print->edPath->Text(), "C:\\MUSIC");
    EXPECT_EQ(print->ListBox->Items().Count(), 0);
    // Setting the edit to an existing folder moves both the current path and the directory list
    // box to it.
    print->edPath->SetText(TempFolder().string());
    EXPECT_EQ(print->CurrentPath(), TempFolder().string());
    EXPECT_EQ(print->DLB->Directory(), TempFolder());
}

// The user drags the forms' frames: neither gets smaller than its least size.
TEST_F(PrintFormsTest, ThePrintFormsKeepTheirLeastSize) {
    std::unique_ptr<TPrintMultipleFiles> print(vcl::Create<TPrintMultipleFiles>(nullptr));
    // The saved place and size are both below the least size.
    Store("PrintMultipleFiles", "P100,100S100,100");  // saved below the least size
    win::QueueFormAction("TPrintMultipleFiles", {win::FormAction::Kind::Print, "", ""});
    // Print writes the layout into the transcript. The 100 x 100 drag is held at the least size,
    // and the 520 x 600 drag is taken.
    win::QueueFormAction("TPrintMultipleFiles", {win::FormAction::Kind::Resize, "", "100 100"});
    win::QueueFormAction("TPrintMultipleFiles", {win::FormAction::Kind::Resize, "", "520 600"});
    print->Show();
    EXPECT_EQ(print->Width(), 520);
    EXPECT_EQ(print->Height(), 600);
    // Shown at the least size (191 x 400: a client of 183 x 373 within the frame), the buttons
    // stand 4 pixels above the client's bottom, the panel ends 4 above them, and the panel and the
    // explanation take the client's width less 19; then the client is widened to "Defaults"'
    // right edge + 25.
    EXPECT_EQ((std::vector<vcl::TRect>{print->OkButton->BoundsRect(), print->pnFiles->BoundsRect(),
                                       print->lbExplanation->BoundsRect()}),
              (std::vector<vcl::TRect>{vcl::Bounds(8, 344, 75, 25), vcl::Bounds(8, 72, 164, 268),
                                       vcl::Bounds(8, 8, 164, 57)}));
    const auto& lines = win::TranscriptLines();
    // The client of 191 x 373 in the transcript shows that the form started at its least size and
    // not at the stored 100 x 100.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  layout of TPrintMultipleFiles: client 191 x 373"), lines.end());
    // At least "Defaults"' right edge + 25 wide, and 400 high.
    const int32_t leastWidth = print->Defaults->Left() + print->Defaults->Width() + 25;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    the form keeps " + std::to_string(leastWidth) + " x 400"),
              lines.end());
    // Asked to shrink to 300 x 200, the copies form keeps a least size tied to its Delete button.
    // Below, the rules grid's columns come out as 432 × 100 / 140 = 308.57 and 432 × 40 / 140 =
    // 123.4, cut to 308 and 123.
    win::QueueFormAction("TfmCopies", {win::FormAction::Kind::Resize, "", "300 200"});
    m_copies->Show();
    EXPECT_EQ(m_copies->Width(), 9 * m_copies->btDelete->Width());
    EXPECT_EQ(m_copies->Height(), 12 * m_copies->btDelete->Height());
    // The grids keep their widths, and their columns share the inner 432 pixels again: 130 and 40
    // of 170, 100 and 40 of 140.
    EXPECT_EQ((std::vector<int32_t>{m_copies->sgCopies->Width(), m_copies->sgCopies->ColWidths(0),
                                    m_copies->sgCopies->ColWidths(1), m_copies->sgRules->Width(),
                                    m_copies->sgRules->ColWidths(0), m_copies->sgRules->ColWidths(1)}),
              (std::vector<int32_t>{436, 330, 101, 436, 308, 123}));
    print->Hide();
}

}  // namespace
