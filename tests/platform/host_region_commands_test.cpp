// The host's region commands: copy, clear and paste of whole-measure regions with their entry
// detail records, and the keys that drive them (Ctrl+C, Backspace, Ctrl+V and the region dialog).
#include <gtest/gtest.h>

#include <sstream>

#include "apps/hostsim/script.h"
#include "platform/host/cell_dump.h"
#include "platform/host/host.h"
#include "platform/host/region_commands.h"
#include "platform/host/score_text.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/win.h"
#include "platform/win/windows.h"
#include "tests/platform/host_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

const std::string kTrio = testsupport::DataFile("platform/host_region_commands.score");
constexpr const char* kCases = "platform/host_region_commands.cases";

constexpr hostapi::Tag kDetailTag = hostapi::MakeTag('e', 'd', 'C', 'N');

TEST(RegionCommandsTest, PasteRenumbersEntriesAndCarriesTheirDetailRecords) {
    auto document = host::ParseScoreText(kTrio, "trio");
    const hostapi::EntryNumber first = hostapi::ConstEntryView(document->EntriesOf({1, 1, 0})[0].data()).number();
    document->SaveRecord(host::RecordKey::EntryDetail(kDetailTag, first, 0), host::Bytes{1, 2});
    document->SaveRecord(host::RecordKey::EntryDetail(kDetailTag, first, 1), host::Bytes{3});
    const auto copied = host::CopyRegion(*document, host::WholeMeasureRegion(*document, 1, 1, 1, 2));
    ASSERT_TRUE(copied.has_value());
    const auto pasted = host::PasteRegion(*document, *copied, host::WholeMeasureRegion(*document, 3, 3, 1, 1));
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->firstStaff(), 3);
    EXPECT_EQ(pasted->lastMeasure(), 2);
    EXPECT_EQ(host::CellListing(*document, {3, 3}, {1, 2}), testsupport::DataListing(kCases, "PastedWithTheirDetails"));
    const host::Bytes* detail = document->Records().Find(host::RecordKey::EntryDetail(kDetailTag, 6, 1));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(*detail, host::Bytes{3});
    EXPECT_EQ(document->Records().Find(host::RecordKey::EntryDetail(kDetailTag, 7, 0)), nullptr);

    // Clearing the source takes its entries and their detail records, and nothing of staff 3.
    host::ClearRegion(*document, host::WholeMeasureRegion(*document, 1, 1, 1, 2));
    EXPECT_EQ(host::CellListing(*document, {1, 1}, {1, 2}), testsupport::DataListing(kCases, "Staff1Cleared"));
    EXPECT_EQ(document->Records().Find(host::RecordKey::EntryDetail(kDetailTag, first, 0)), nullptr);
    EXPECT_NE(document->Records().Find(host::RecordKey::EntryDetail(kDetailTag, 6, 0)), nullptr);
    EXPECT_EQ(document->EntriesOf({3, 2, 0}).size(), 1u);
}

TEST(RegionCommandsTest, PasteOutsideTheDocumentChangesNothing) {
    auto document = host::ParseScoreText(kTrio, "trio");
    const auto copied = host::CopyRegion(*document, host::WholeMeasureRegion(*document, 1, 2, 1, 2));
    ASSERT_TRUE(copied.has_value());
    const host::CellMap before = document->Cells();
    EXPECT_FALSE(host::PasteRegion(*document, *copied, host::WholeMeasureRegion(*document, 4, 4, 1, 1)));
    EXPECT_FALSE(host::PasteRegion(*document, *copied, host::WholeMeasureRegion(*document, 1, 1, 3, 3)));
    EXPECT_EQ(document->Cells(), before);
    // Two staves pasted at staff 3 keep only the one the document has.
    const auto pasted = host::PasteRegion(*document, *copied, host::WholeMeasureRegion(*document, 3, 3, 2, 2));
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->lastStaff(), 3);
    EXPECT_EQ(pasted->lastMeasure(), 2);
    EXPECT_EQ(host::CellListing(*document, {3, 3}, {2, 2}), testsupport::DataListing(kCases, "PastedAtTheLastStaff"));
}

class RegionKeysTest : public ScriptRunnerTest {
protected:
    void SetUp() override {
        ScriptRunnerTest::SetUp();
        m_host->AddDocument(host::ParseScoreText(kTrio, "trio"));
    }
    std::vector<std::string> Cells(int32_t staff) {
        return host::CellListing(*m_host->FrontDocument(), {staff, staff}, {1, 2});
    }
};

TEST_F(RegionKeysTest, TheRegionDialogSelectsWhatCtrlCBackspaceAndCtrlVWorkOn) {
    // The dialog: staff 2 from measure 1 to staff 2, measure 2; then copy.
    Run(testsupport::TestCaseField(kCases, "Scripts", "script") + "\n");
    const auto& selection = m_host->Selection();
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->firstStaff(), 2);
    EXPECT_EQ(selection->lastStaff(), 2);
    EXPECT_EQ(selection->firstMeasure(), 1);
    EXPECT_EQ(selection->lastMeasure(), 2);
    const std::vector<std::string> source = Cells(2);
    Run("select 1 1-2\npress Backspace\n");
    EXPECT_EQ(Cells(1), testsupport::DataListing(kCases, "Staff1Cleared"));
    Run("select 3 1\npress Ctrl+V\n");
    EXPECT_EQ(Cells(3), testsupport::DataListing(kCases, "Staff2PastedToStaff3"));
    EXPECT_EQ(Cells(2), source);
    EXPECT_EQ(m_host->Selection()->lastMeasure(), 2);  // the paste selects what it pasted
    Run("press Ctrl+A\n");
    EXPECT_EQ(m_host->Selection()->lastStaff(), 3);
}

TEST_F(RegionKeysTest, ADialogWithoutMeasureNumbersOrEscapedSelectsNothing) {
    Run(testsupport::TestCaseField(kCases, "Scripts", "script") + "\n");
    EXPECT_EQ(m_host->Selection()->firstMeasure(), 1);
    EXPECT_EQ(m_host->Selection()->lastMeasure(), 1);
    // Ctrl+V with nothing copied changes nothing.
    Run("press Ctrl+V\n");
    EXPECT_EQ(Cells(1).size(), 5u);
}

/// The menu loop messages the host's main window was sent, as a call-window hook sees them.
std::vector<std::string>& MenuLoopMessages() {
    static std::vector<std::string> messages;
    return messages;
}

intptr_t MenuLoopWatch(int32_t code, uintptr_t wParam, intptr_t lParam) {
    const auto* info = reinterpret_cast<const win::CallWindowInfo*>(lParam);
    if (info->message == win::WM_ENTERMENULOOP || info->message == win::WM_EXITMENULOOP) {
        MenuLoopMessages().push_back(info->message == win::WM_ENTERMENULOOP ? "enter" : "exit");
    }
    (void)code;
    (void)wParam;
    return 0;
}

// A menu of the host runs its modal loop from the letter that opens it until a command is chosen
// or it closes, and tells its window (WM_ENTERMENULOOP, WM_EXITMENULOOP); while one of its dialogs
// is open the main window is disabled, as a modal dialog's owner is.
TEST_F(RegionKeysTest, MenusTellTheirLoopAndDialogsDisableTheMainWindow) {
    MenuLoopMessages().clear();
    const win::Hhook hook = win::SetWindowsHookEx(win::WH_CALLWNDPROC, MenuLoopWatch, win::kNoModule, 1);
    const win::Hwnd window = m_host->MainWindow();
    Run("press Alt+F\n");
    EXPECT_EQ(MenuLoopMessages(), std::vector<std::string>{"enter"});
    EXPECT_TRUE(win::IsWindowEnabled(window));
    Run("press Escape\npress Alt+E\n");
    EXPECT_EQ(MenuLoopMessages(), (std::vector<std::string>{"enter", "exit", "enter"}));
    Run("press O\n");  // the region dialog
    EXPECT_EQ(MenuLoopMessages(), (std::vector<std::string>{"enter", "exit", "enter", "exit"}));
    EXPECT_FALSE(win::IsWindowEnabled(window));
    Run("press Escape\n");
    EXPECT_TRUE(win::IsWindowEnabled(window));
    // A letter the menu does not take closes it.
    Run("press Alt+F\npress Z\n");
    EXPECT_EQ(MenuLoopMessages(), (std::vector<std::string>{"enter", "exit", "enter", "exit", "enter", "exit"}));
    Run("press Alt+F\npress P\n");  // the print dialog
    EXPECT_FALSE(win::IsWindowEnabled(window));
    Run("press Enter\n");
    EXPECT_TRUE(win::IsWindowEnabled(window));
    win::UnhookWindowsHookEx(hook);
}

}  // namespace
