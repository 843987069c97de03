// The host's document windows: one per document in the MDI client, the one in front active,
// the view's controls, the page field read through service 57, the Speedy Entry window, and the
// window list that `print windows` shows.
#include <gtest/gtest.h>

#include <memory>

#include "platform/host/document_windows.h"
#include "platform/host/host.h"
#include "platform/hostapi/services.h"
#include "platform/win/messages.h"
#include "platform/win/user32.h"
#include "platform/win/win.h"
#include "tests/platform/host_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

constexpr const char* kCases = "platform/document_windows.cases";

// Adds helpers over HostTest's m_host; documents are numbered from 1 in the order they are added,
// so WindowOf(1) is the first one added until a document closes.
class DocumentWindowsTest : public HostTest {
protected:
    // Makes a document that holds only a name and hands it to the host, which gives it a window in
    // the MDI client and puts it in front.
    void Add(const std::string& name) { m_host->AddDocument(std::make_unique<host::Document>(name)); }
    // Asks the MDI client for its active child with WM_MDIGETACTIVATE and turns the answer back
    // into a handle; it is kNoWindow while no document is open.
    win::Hwnd Active() const {
        return static_cast<win::Hwnd>(win::SendMessage(m_host->Windows().MdiClient(), win::WM_MDIGETACTIVE));
    }
    // Finds a control two child ids deep: first the pane in the document's window, then the
    // control in that pane.
    win::Hwnd Control(int32_t document, int32_t pane, int32_t id) const {
        return win::GetDlgItem(win::GetDlgItem(m_host->Windows().WindowOf(document), pane), id);
    }
    // Reads a control the way a plug-in would, through the host's GetControlValue service; the
    // tests expect 0 for an unknown control, an unknown kind of value or a window without the
    // field.
    int32_t ReadValue(win::Hwnd window, int32_t control, int32_t kind) const {
        const auto read = Service<hostapi::GetControlValueFn>(hostapi::Service::GetControlValue);
        return read(window, control, kind, hostapi::kInterfaceVersion);
    }
};

TEST_F(DocumentWindowsTest, EachDocumentHasAWindowAndTheOneInFrontIsActive) {
    const win::Hwnd client = m_host->Windows().MdiClient();
    EXPECT_EQ(win::GetParent(client), m_host->MainWindow());
    EXPECT_EQ(win::GetClassName(client), "MDIClient");
    EXPECT_EQ(Active(), win::kNoWindow);
    Add("flutes");
    Add("oboes");
    const win::Hwnd flutes = m_host->Windows().WindowOf(1);
    const win::Hwnd oboes = m_host->Windows().WindowOf(2);
    EXPECT_EQ(win::GetWindowText(flutes), "flutes");
    EXPECT_EQ(win::GetClassName(oboes), "FinaleDocument");
    EXPECT_EQ(Active(), oboes);
    ASSERT_TRUE(m_host->BringToFront(1));
    EXPECT_EQ(Active(), flutes);
    // Children keep the order they were made in, whatever is in front.
    EXPECT_EQ(win::GetChildWindows(client), (std::vector<win::Hwnd>{flutes, oboes}));
    // Closes flutes, which is in front after BringToFront(1); oboes then becomes number 1, as the
    // last line checks.
    ASSERT_TRUE(m_host->CloseFront());
    EXPECT_FALSE(win::IsWindow(flutes));
    EXPECT_EQ(Active(), oboes);
    EXPECT_EQ(m_host->Windows().WindowOf(1), oboes);
}

// A program that activates a document window (WM_MDIACTIVATE to the MDI client) brings its
// document to the front, as the host's Window menu does.
TEST_F(DocumentWindowsTest, ActivatingADocumentWindowBringsItsDocumentToTheFront) {
    Add("flutes");
    Add("oboes");
    const win::Hwnd flutes = m_host->Windows().WindowOf(1);
    // The window to activate travels in the message's first parameter as an integer.
    win::SendMessage(m_host->Windows().MdiClient(), win::WM_MDIACTIVATE, static_cast<uintptr_t>(flutes));
    EXPECT_EQ(m_host->FrontNumber(), 1);
    EXPECT_EQ(Active(), flutes);
    EXPECT_EQ(win::GetWindowText(m_host->MainWindow()), "Finale 2000 - [flutes]");
    // The window in front already, and a window that is no document's, change nothing.
    win::SendMessage(m_host->Windows().MdiClient(), win::WM_MDIACTIVATE, static_cast<uintptr_t>(flutes));
    win::SendMessage(m_host->Windows().MdiClient(), win::WM_MDIACTIVATE, static_cast<uintptr_t>(m_host->MainWindow()));
    EXPECT_EQ(m_host->FrontNumber(), 1);
}

TEST_F(DocumentWindowsTest, TheViewsControlsAndThePageField) {
    Add("score");
    const win::Hwnd pageMark = Control(1, host::kViewControlsPaneId, host::kPageViewMarkId);
    const win::Hwnd scrollBar = Control(1, host::kScrollPaneId, host::kMeasureScrollBarId);
    const win::Hwnd pane = win::GetDlgItem(m_host->Windows().WindowOf(1), host::kViewControlsPaneId);
    // In scroll view the page mark stays hidden and the scroll bar starts at measure 1.
    EXPECT_FALSE(win::IsWindowVisible(pageMark));
    EXPECT_EQ(win::SendMessage(scrollBar, win::SBM_GETPOS), 1);
    EXPECT_TRUE(m_host->Windows().ScrollToMeasure(12));
    EXPECT_EQ(win::SendMessage(scrollBar, win::SBM_GETPOS), 12);
    // Page view shows the mark and sets the scroll bar to 0; the scroll view's measure 12 comes
    // back when scroll view returns below.
    m_host->RunCommandId(host::kCommandPageView);
    EXPECT_TRUE(win::IsWindowVisible(pageMark));
    EXPECT_EQ(win::SendMessage(scrollBar, win::SBM_GETPOS), 0);
    // Kind 3 reads the page number, here page 1.
    EXPECT_EQ(ReadValue(pane, host::kPageFieldId, 3), 1);
    EXPECT_FALSE(m_host->Windows().ShowPage(2));           // a document without pages has one
    EXPECT_EQ(ReadValue(pane, host::kPageFieldId, 1), 0);  // no other kind of value
    EXPECT_EQ(ReadValue(pane, 1004, 3), 0);                // no such control
    EXPECT_EQ(ReadValue(m_host->MainWindow(), host::kPageFieldId, 3), 0);
    m_host->RunCommandId(host::kCommandScrollView);
    EXPECT_EQ(win::SendMessage(scrollBar, win::SBM_GETPOS), 12);  // back where it was
}

TEST_F(DocumentWindowsTest, TheSpeedyEntryToolShowsItsWindowInTheView) {
    Add("score");
    // Looks for a window of class FinSpeedy inside the view child of the given document's window.
    const auto speedy = [this](int32_t document) {
        const win::Hwnd view = win::GetDlgItem(m_host->Windows().WindowOf(document), 59648);
        return win::FindWindowEx(view, win::kNoWindow, "FinSpeedy");
    };
    EXPECT_EQ(speedy(1), win::kNoWindow);
    // Commands are found by their menu path, so the test does not depend on command ids.
    m_host->RunCommandId(m_host->FindMenuCommand("Tools/Speedy Entry Tool"));
    EXPECT_NE(speedy(1), win::kNoWindow);
    Add("second");  // the tool is the host's, for every document
    EXPECT_NE(speedy(2), win::kNoWindow);
    // Choosing another tool removes the window from every document's view, not only the one in
    // front.
    m_host->RunCommandId(m_host->FindMenuCommand("Tools/Selection Tool"));
    EXPECT_EQ(speedy(1), win::kNoWindow);
    EXPECT_EQ(speedy(2), win::kNoWindow);
}

TEST_F(DocumentWindowsTest, BeforeTheYear2000TheViewIsChild50) {
    // The version is set before the document is added, so the window made for it gets the older
    // view child id.
    m_host->SetRawVersion(0x04800000);  // Finale 1998
    Add("score");
    EXPECT_NE(win::GetDlgItem(m_host->Windows().WindowOf(1), 50), win::kNoWindow);
    EXPECT_EQ(win::GetDlgItem(m_host->Windows().WindowOf(1), 59648), win::kNoWindow);
}

TEST_F(DocumentWindowsTest, TheWindowList) {
    Add("flutes");
    Add("oboes");
    m_host->Windows().ShowPage(1);
    // An owned tool window that is no document's window; SetWindowPos makes it top-most at (10,
    // 20), 200 wide and 100 high, before the listing is compared with the data file's lines.
    const win::Hwnd tool = win::CreateWindow({.className = "TTool", .title = "Tool", .owner = m_host->MainWindow()});
    win::SetWindowPos(tool, win::HWND_TOPMOST, 10, 20, 200, 100, 0);
    testsupport::ExpectLines(testsupport::DataListing(kCases, "TheWindowList"), host::WindowListLines(*m_host));
}

}  // namespace
