// The clipboard and the common file dialogs of the window system, and the class library's
// objects over them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/vcl/clipbrd.h"
#include "platform/vcl/dialogs.h"
#include "platform/win/clipboard.h"
#include "platform/win/commdlg.h"
#include "platform/win/message_box.h"
#include "platform/win/transcript.h"
#include "platform/win/ui_driver.h"
#include "platform/win/windows.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

// Holds the expected transcript listings, such as SelectInputFile, that the dialog tests compare
// against.
constexpr const char* kCases = "platform/clipboard_dialogs.cases";

using Kind = win::FormAction::Kind;

// ---- Clipboard ----

class ClipboardTest : public testsupport::DesktopTest {};

TEST_F(ClipboardTest, TextGoesOnAndComesBackWhileItIsOpen) {
    const win::Hwnd window = win::CreateWindow({.className = "Editor"});
    EXPECT_FALSE(win::ClipboardText().has_value());
    // Clearing the error first makes sure the code checked below was set by this failing call.
    win::SetLastError(0);
    EXPECT_FALSE(win::SetClipboardData(win::CF_TEXT, "x"));  // not open
    EXPECT_EQ(win::GetLastError(), win::ERROR_CLIPBOARD_NOT_OPEN);
    ASSERT_TRUE(win::OpenClipboard(window));
    // A second open fails while the clipboard is already open, even from the same window.
    EXPECT_FALSE(win::OpenClipboard(window));  // open already
    EXPECT_TRUE(win::EmptyClipboard());
    EXPECT_TRUE(win::SetClipboardData(win::CF_TEXT, "Arial\nTimes\n"));
    // Format 2 is refused; here only CF_TEXT is taken.
    EXPECT_FALSE(win::SetClipboardData(2, "bitmap"));
    EXPECT_EQ(win::GetClipboardData(win::CF_TEXT), "Arial\nTimes\n");
    EXPECT_TRUE(win::CloseClipboard());
    EXPECT_FALSE(win::CloseClipboard());
    // After closing, the owner stays the window that opened the clipboard, and the format stays
    // available.
    EXPECT_EQ(win::GetClipboardOwner(), window);
    EXPECT_TRUE(win::IsClipboardFormatAvailable(win::CF_TEXT));
    // The data can only be read while the clipboard is open, even though its format is listed as
    // available.
    EXPECT_FALSE(win::GetClipboardData(win::CF_TEXT).has_value());  // closed
    EXPECT_EQ(vcl::Clipboard()->AsText(), "Arial\nTimes\n");
    vcl::Clipboard()->SetAsText("Courier");
    EXPECT_EQ(win::ClipboardText(), "Courier");
    EXPECT_EQ(win::GetClipboardOwner(), win::kNoWindow);  // the class library opens it for no window
    vcl::Clipboard()->Clear();
    EXPECT_FALSE(vcl::Clipboard()->HasText());
    // After Clear, AsText gives an empty string rather than failing.
    EXPECT_EQ(vcl::Clipboard()->AsText(), "");
}

// ---- File dialogs ----

class FileDialogTest : public testsupport::DesktopTest {
protected:
    // Each test gets a cues folder holding First.txt, and an open-dialog setup whose flags require
    // the path and the file to exist.
    void SetUp() override {
        DesktopTest::SetUp();
        std::filesystem::create_directories(TempFolder() / "cues");
        std::ofstream(TempFolder() / "cues" / "First.txt") << "x";
        // The filter is made of description|pattern pairs, so "All files" is the second type,
        // which is the filterIndex 2 the first test expects.
        m_info.filter = "Auricle Cue Text File (*.txt)|*.txt|All files|*.*";
        m_info.initialDir = (TempFolder() / "cues").string();
        m_info.title = "Select Input File";
        m_info.defaultExt = ".txt";
        m_info.flags = win::OFN_PATHMUSTEXIST | win::OFN_FILEMUSTEXIST;
    }
    // Actions go to the dialog named by its class; the open dialog is the default, and save-dialog
    // actions must name TSaveDialog.
    static void Queue(Kind kind, std::string control, std::string value = {}, std::string dialog = "TOpenDialog") {
        win::QueueFormAction(dialog, {kind, std::move(control), std::move(value)});
    }
    std::string Folder() const { return (TempFolder() / "cues").string(); }

    win::OpenFileName m_info;
};

TEST_F(FileDialogTest, TheUserTypesANameAndOpensIt) {
    m_info.fileName = "old.txt";
    // "nothing" does not exist, so with OFN_FILEMUSTEXIST the first Open is refused and the dialog
    // stays up for the next actions.
    Queue(Kind::Set, "FileName", "nothing");
    Queue(Kind::Click, "Open");
    Queue(Kind::Set, "FileType", "All files");
    // "first" gets the default extension, giving first.txt; this matches First.txt despite the
    // letter case, and the result is spelled as the file is on disk.
    Queue(Kind::Set, "FileName", "first");  // no extension: the default one; any letter case
    Queue(Kind::Click, "Open");
    ASSERT_TRUE(win::GetOpenFileName(m_info));
    EXPECT_EQ(m_info.fileName, (TempFolder() / "cues" / "First.txt").string());
    EXPECT_EQ(m_info.filterIndex, 2);
    // The listing's @cues@ placeholder is replaced by this run's temporary folder path.
    testsupport::ExpectLines(testsupport::DataListing(kCases, "SelectInputFile", {{"@cues@", Folder()}}),
                             win::TranscriptLines());
}

TEST_F(FileDialogTest, CancelAndEscapeChooseNothing) {
    m_info.fileName = "keep.txt";
    Queue(Kind::Click, "Cancel");
    EXPECT_FALSE(win::GetOpenFileName(m_info));
    EXPECT_EQ(m_info.fileName, "keep.txt");
    // Cancelling is not an error, so the extended error code stays 0.
    EXPECT_EQ(win::CommDlgExtendedError(), 0u);
    win::ClearTranscript();
    EXPECT_FALSE(win::GetOpenFileName(m_info));  // nothing queued: the user presses Escape
    EXPECT_EQ(win::TranscriptLines().back(), "  -> Cancel (no action was queued: Escape)");
    // A close action also chooses nothing, in the same way as Cancel.
    Queue(Kind::Close, "");
    EXPECT_FALSE(win::GetOpenFileName(m_info));
}

TEST_F(FileDialogTest, AFolderTypedOpensIt) {
    std::filesystem::create_directories(TempFolder() / "cues" / "Reel 2");
    std::ofstream(TempFolder() / "cues" / "Reel 2" / "hits.txt") << "x";
    m_info.initialDir = TempFolder().string();
    // Typing a folder name and clicking OK moves into that folder; "reel 2" then finds "Reel 2"
    // regardless of letter case.
    Queue(Kind::Set, "FileName", "cues");
    Queue(Kind::Click, "OK");
    Queue(Kind::Set, "Folder", "reel 2");
    Queue(Kind::Set, "FileName", "hits.txt");
    Queue(Kind::Click, "Open");
    ASSERT_TRUE(win::GetOpenFileName(m_info));
    EXPECT_EQ(m_info.fileName, (TempFolder() / "cues" / "Reel 2" / "hits.txt").string());
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst) {
    m_info.flags = win::OFN_OVERWRITEPROMPT | win::OFN_PATHMUSTEXIST;
    // first.txt exists, so Save asks before replacing it; the queued IDNO answer declines, and the
    // dialog takes the next name.
    Queue(Kind::Set, "FileName", "first.txt", "TSaveDialog");
    Queue(Kind::Click, "Save", "", "TSaveDialog");
    Queue(Kind::Set, "FileName", "new", "TSaveDialog");
    Queue(Kind::Click, "Save", "", "TSaveDialog");
    win::QueueMessageBoxAnswer(win::IDNO);
    ASSERT_TRUE(win::GetSaveFileName(m_info));
    // Without OFN_FILEMUSTEXIST, a save target that does not exist yet is accepted.
    EXPECT_EQ(m_info.fileName, (TempFolder() / "cues" / "new.txt").string());  // need not exist
    const auto& lines = win::TranscriptLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    not done: the file is not replaced"), lines.end());
    EXPECT_EQ(lines.front(), "[form] \"Select Input File\" TSaveDialog, modal");
}

TEST_F(FileDialogTest, TheClassLibraryDialogsTakeTheirClassNames) {
    vcl::TOpenDialog open(nullptr);
    open.Filter = "Text|*.txt";
    open.InitialDir = Folder();
    open.FileName = "x";
    open.Options = vcl::ofFileMustExist;
    Queue(Kind::Set, "FileName", "First.txt");
    Queue(Kind::Click, "Open");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, (TempFolder() / "cues" / "First.txt").string());
    vcl::TSaveDialog save(nullptr);
    save.InitialDir = Folder();
    // The default extension is given without a dot and still yields table.csv.
    save.DefaultExt = "csv";
    Queue(Kind::Set, "FileName", "table", "TSaveDialog");
    Queue(Kind::Click, "Save", "", "TSaveDialog");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, (TempFolder() / "cues" / "table.csv").string());
    save.FileName = "kept";
    // With nothing queued the user presses Escape, so Execute fails and FileName keeps its value.
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, "kept");
}

}  // namespace
