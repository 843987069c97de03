// The options form, driven as the user drives it: what it shows, what its OK writes, Cancel
// and closing reading the store back, Defaults, the list buttons with the key-assignment
// editor, listening for a hotkey, the German texts, and the general program options.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/dispatch.h"
#include "core/general_options.h"
#include "core/host/access_state.h"
#include "core/key_assignments.h"
#include "core/module.h"
#include "core/options_store.h"
#include "core/startup.h"
#include "forms/options_form.h"
#include "platform/vcl/registry.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/menus.h"
#include "platform/win/transcript.h"
#include "platform/win/win.h"
#include "tests/forms/forms_test_support.h"
#include "tests/support/case_names.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using namespace orvex;
using namespace formstest;
using Kind = win::FormAction::Kind;

// Builds on DesktopTest and resets the module itself; its TearDown also frees each modeless form
// still listed.
class OptionsFormTest : public testsupport::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ResetModule();
        TheAccessLayer.host.year = 2000;
        // The host gets a window with a File and an Edit menu, so menu commands have live captions
        // to read.
        TheAccessLayer.host.window = win::CreateWindow({.className = "Finale", .title = "Finale"});
        const win::Hmenu bar = win::CreateMenu();
        const win::Hmenu file = win::CreatePopupMenu();
        win::AppendMenu(bar, win::MF_POPUP, static_cast<uint32_t>(file), "&File");
        const win::Hmenu edit = win::CreatePopupMenu();
        win::AppendMenu(bar, win::MF_POPUP, static_cast<uint32_t>(edit), "&Edit");
        win::AppendMenu(edit, win::MF_STRING, 200, "&Undo\tCtrl+Z");
        win::SetMenu(Host().window, bar);
        // The NumLock offer was made before: the store loads without a question.
        Store("asknl2k", "1");
        LoadOptions();
        // Clearing the transcript keeps the setup's output out of each test's Shown().
        win::ClearTranscript();
    }

    void TearDown() override {
        ExpectNothingLeft();
        // Pending releases are processed first, so forms that ended themselves are freed and leave
        // the list.
        vcl::Application->ProcessMessages();
        while (!TheModule.dispatch.ModelessFormList.empty()) {
            // Each delete must take the form out of ModelessFormList, as freed forms do; otherwise
            // the loop would reach the same pointer again.
            delete TheModule.dispatch.ModelessFormList.back();
        }
        DesktopTest::TearDown();
    }

    /// Opens the options form as its command does; answers the form while it is open.
    TOptionsForm* Open() {
        // Actions queued for TOptionsForm run while it shows, so by the return the form may
        // already have ended.
        ShowOptionsForm();
        auto* form = TheModule.dispatch.ModelessFormList.empty()
                         ? nullptr
                         : dynamic_cast<TOptionsForm*>(TheModule.dispatch.ModelessFormList.back());
        // A form that ended by OK, Cancel or closing stays listed until messages are processed.
        // ReleasePending tells it apart, and such a form gives nullptr.
        return form != nullptr && !form->ReleasePending() ? form : nullptr;
    }
};

TEST_F(OptionsFormTest, OpensOnceWithTheStoreAndTheLayout) {
    TheModule.options.ExplorerHotkeyKey = 113;  // the store's F2 over the layout's TAB
    TOptionsForm* form = Open();
    ASSERT_NE(form, nullptr);
    testsupport::ExpectLines(testsupport::DataListing("forms/options_form.cases", "OpensOnceWithTheStoreAndTheLayout"),
                             Shown());
    // The second command below finds this flag set and returns 0 without making a form.
    EXPECT_EQ(TheModule.options.OptionsFormOpen, 1);
    EXPECT_EQ(form->CollapseMode(), 0);
    EXPECT_EQ(form->OwnerWindow(), Host().window);
    EXPECT_EQ(form->ClientWidth(), 632);
    EXPECT_EQ(form->ClientHeight(), 453);
    EXPECT_TRUE(form->KeyPreview());
    // The command while the form is open does nothing.
    EXPECT_EQ(ShowOptionsForm(), 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(TheModule.dispatch.ModelessFormList.size(), 1u);
    // Closed by its close box: the form leaves the modeless list when it is freed.
    form->Close();
    // Close clears the flag at once, while freeing waits for the message queue.
    EXPECT_EQ(TheModule.options.OptionsFormOpen, 0);
    vcl::Application->ProcessMessages();
    EXPECT_TRUE(TheModule.dispatch.ModelessFormList.empty());
}

TEST_F(OptionsFormTest, OkWritesTheHotkeyTheMetatoolAndTheCheckMarks) {
    // "-2" unchecks item 2 and "+0" checks item 0; the OK click comes last, after every field is
    // set.
    Queue("TOptionsForm", {{Kind::Set, "HotKey", "tab"},
                           {Kind::Set, "_Ctrl", "1"},
                           {Kind::Set, "Metatool", "m"},
                           {Kind::Set, "AssignBox", "-2"},
                           {Kind::Set, "AssignBox", "+0"},
                           {Kind::Click, "OkButton", ""}});
    EXPECT_EQ(Open(), nullptr);
    // One letter per modifier, upper case when set: only Ctrl here, so "sCa", then the code of
    // tab, 9.
    EXPECT_EQ(Stored("ExplorerHotkey"), "sCa9");
    EXPECT_EQ(Stored("ExplorerMetatool"), "m");
    // Only the first and third records differ from kDefaultAssignmentDigits, the two whose checks
    // changed.
    EXPECT_EQ(Stored("Assignments2K"), std::string("1") +
                                           "2E002E000000010100000000000000"
                                           "080008000000000100000000000000"
                                           "240024000000000100000000000000"
                                           "230023000000010100000000000000");
    // The store is read back from what was written.
    EXPECT_EQ(TheModule.options.ExplorerHotkeyKey, 9);
    EXPECT_EQ(TheModule.options.ExplorerHotkeyCtrl, 1);
    // The metatool typed as "m" is stored as typed and read back as 'M'.
    EXPECT_EQ(TheModule.options.ExplorerMetatoolKey, 'M');
    testsupport::ExpectLines({"[x] DEL (ask)", "[ ] BACKSP (ask)", "[ ] HOME (ask)", "[x] END (ask)"},
                             KeyAssignmentLines());
    EXPECT_EQ(TheModule.options.OptionsFormOpen, 0);
    // The form's state is remembered; the form frees itself.
    EXPECT_NE(Stored("OptionsForm"), std::nullopt);
    vcl::Application->ProcessMessages();
    EXPECT_TRUE(TheModule.dispatch.ModelessFormList.empty());
}

struct HotkeyTextCase {
    const char* text;
    const char* stored;
    bool notFound;
};

class OptionsHotkeyTest : public OptionsFormTest, public ::testing::WithParamInterface<HotkeyTextCase> {};

TEST_P(OptionsHotkeyTest, HotkeyNameIsStoredAsItsCode) {
    // No modifier box is touched, so the stored prefix stays "sca".
    Queue("TOptionsForm", {{Kind::Set, "HotKey", GetParam().text}, {Kind::Click, "OkButton", ""}});
    Open();
    const std::vector<std::string> shown = Shown();
    EXPECT_EQ(Contains(shown, "  label Message \"Key not found\""), GetParam().notFound);
    EXPECT_EQ(Stored("ExplorerHotkey"), GetParam().stored);
}

// A name the form cannot take shows "Key not found" and stores 0; "#300" is refused although
// KeyNameToCode reads it as 300. "#65" and "a" both give 65, and "(none)" or empty text give 0
// without a message.
INSTANTIATE_TEST_SUITE_P(Texts, OptionsHotkeyTest,
                         ::testing::Values(HotkeyTextCase{"tab", "sca9", false},
                                           HotkeyTextCase{"(none)", "sca0", false}, HotkeyTextCase{"", "sca0", false},
                                           HotkeyTextCase{"F5", "sca116", false}, HotkeyTextCase{"q", "sca81", false},
                                           HotkeyTextCase{"a", "sca65", false}, HotkeyTextCase{"#65", "sca65", false},
                                           HotkeyTextCase{"#300", "sca0", true}, HotkeyTextCase{"xyz", "sca0", true}),
                         testsupport::NameBy(&HotkeyTextCase::text, &HotkeyTextCase::stored));

TEST_F(OptionsFormTest, CancelAfterRemoveAndAddRestoresTheList) {
    // The defaults are stored behind a leading "1", so Cancel has a stored list to read back.
    Store("Assignments2K", std::string("1") + kDefaultAssignmentDigits);
    LoadOptions();
    // Item 0, DEL, is removed and the editor adds an enabled F5; BitBtn1 then ends the form with
    // the store unchanged.
    Queue("TOptionsForm", {{Kind::Set, "AssignBox", "0"},
                           {Kind::Click, "RemoveBtn", ""},
                           {Kind::Click, "AddBtn", ""},
                           {Kind::Click, "BitBtn1", ""}});
    Queue("TAddKeyAssForm", {{Kind::Set, "HotKey", "F5"}, {Kind::Set, "NewKey", "F5"}, {Kind::Click, "OkBtn", ""}});
    Open();
    const std::vector<std::string> shown = Shown();
    // The form shows again after the editor, with the list as edited.
    const auto again = std::find(shown.begin() + 1, shown.end(), "[form] \"Orvex Options 1.88d\" TOptionsForm");
    ASSERT_NE(again, shown.end());
    // Only the item lines after the check list box's line, indented six spaces, are compared.
    testsupport::ExpectLines({"      [ ] BACKSP (ask)", "      [x] HOME (ask)", "      [x] END (ask)", "      [x] F5"},
                             testsupport::LinesStartingWith(std::vector<std::string>(again, shown.end()),
                                                            "  check list box AssignBox: nothing selected", "      "));
    // Cancel read the store back.
    testsupport::ExpectLines({"[ ] DEL (ask)", "[ ] BACKSP (ask)", "[x] HOME (ask)", "[x] END (ask)"},
                             KeyAssignmentLines());
    EXPECT_EQ(Stored("Assignments2K"), std::string("1") + kDefaultAssignmentDigits);
    EXPECT_EQ(TheModule.options.OptionsFormOpen, 0);
}

TEST_F(OptionsFormTest, AddedAssignmentIsStoredByOk) {
    // OK is queued after Add, so it is clicked once the modal editor has returned.
    Queue("TOptionsForm", {{Kind::Click, "AddBtn", ""}, {Kind::Click, "OkButton", ""}});
    Queue("TAddKeyAssForm", {{Kind::Set, "HotKey", "F5"},
                             {Kind::Set, "_Ctrl", "1"},
                             {Kind::Set, "NewKey", "home"},
                             {Kind::Set, "xAsk", "1"},
                             {Kind::Click, "OkBtn", ""}});
    Open();
    const std::vector<std::string> shown = Shown();
    EXPECT_TRUE(Contains(shown, "  -> OK"));
    EXPECT_TRUE(Contains(shown, "      [x] Ctrl-F5 -> HOME (ask)"));
    ASSERT_EQ(TheModule.options.KeyAssignments.size(), 5u);
    EXPECT_EQ(KeyAssignment_ListText(TheModule.options.KeyAssignments[4]), "Ctrl-F5 -> HOME (ask)");
    // The new record is appended after the four defaults, and its digits follow theirs in the
    // stored text.
    EXPECT_EQ(Stored("Assignments2K"), std::string("1") + kDefaultAssignmentDigits + "740024000000010100000100000000");
    EXPECT_EQ(TheModule.options.KeyAssignmentEditorOpen, 0);
}

TEST_F(OptionsFormTest, AddCancelledRemovesTheNewRecord) {
    Queue("TOptionsForm", {{Kind::Click, "AddBtn", ""}});
    // Cancel in the editor takes out the record Add appended, so the list and the box stay at four
    // and the options form stays open.
    Queue("TAddKeyAssForm", {{Kind::Set, "HotKey", "F5"}, {Kind::Click, "CancelBtn", ""}});
    TOptionsForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TheModule.options.KeyAssignments.size(), 4u);
    EXPECT_EQ(form->AssignBox->Items().Count(), 4);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(TheModule.options.KeyAssignmentEditorOpen, 0);
}

TEST_F(OptionsFormTest, EditOfAnUnreachableMenuCommandAsksFirst) {
    // No menu holds 4711, so Edit must first ask whether to go on.
    TheModule.options.KeyAssignments = {MakeKeyAssignment(116, 4711, true, 0, true)};
    // EditBtn is clicked twice, once for each queued answer.
    Queue("TOptionsForm", {{Kind::Set, "AssignBox", "0"}, {Kind::Click, "EditBtn", ""}, {Kind::Click, "EditBtn", ""}});
    // Answers are used in order: No to the first question, Yes to the second.
    win::QueueMessageBoxAnswer(win::IDNO);
    win::QueueMessageBoxAnswer(win::IDYES);
    Open();
    const std::vector<std::string> shown = Shown();
    const std::string question =
        "  label Message \"The menu assigned to this keyboard shortcut is currently inaccessible. You should choose "
        "the appropriate tool before editing this assignment. Continue anyway?\"";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), question), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "[form] \"Orvex Keyboard Remapper\" TMsgDlg, modal"), 2);
    // Only the second answer, Yes, opens the editor, which shows the identifier.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "[form] \"Key Assignment\" TAddKeyAssForm, modal"), 1);
    EXPECT_TRUE(Contains(shown, "  combo box Menu1: \"ok, but currently inaccessible: #4711\""));
    // Nothing was changed in the editor, so the record keeps its target.
    EXPECT_EQ(TheModule.options.KeyAssignments[0].Target(), 4711);
}

TEST_F(OptionsFormTest, DefaultsGiveTheLayoutValuesAndKeepTheList) {
    Queue("TOptionsForm", {{Kind::Set, "HotKey", "F5"},
                           {Kind::Set, "_Alt", "1"},
                           {Kind::Set, "Metatool", "x"},
                           {Kind::Set, "AssignBox", "+0"},
                           {Kind::Click, "AssignButton", ""}});
    TOptionsForm* form = Open();
    ASSERT_NE(form, nullptr);
    // Clicking AssignButton has disabled the list box, and Defaults has to enable it again.
    EXPECT_FALSE(form->AssignBox->Enabled());
    form->Defaults->Click();
    // Defaults puts the layout's values into the controls: TAB, no Alt and metatool "1", with
    // AssignButton checked, the box enabled and item 0 checked.
    EXPECT_EQ(form->HotKey->Text(), "TAB");
    EXPECT_FALSE(form->HotKeyAlt->Checked());
    EXPECT_EQ(form->Metatool->Text(), "1");
    EXPECT_TRUE(form->AssignButton->Checked() && form->AssignBox->Enabled() && form->AssignBox->Checked(0));
    // The form sits horizontally centred in a width of 1024.
    EXPECT_EQ(form->Left(), (1024 - form->Width()) / 2);
}

TEST_F(OptionsFormTest, ListenedHotkeyIsRememberedOverTheStore) {
    Queue("TOptionsForm", {{Kind::Click, "Listen1", ""}});
    TOptionsForm* form = Open();
    ASSERT_NE(form, nullptr);
    // Listen1 puts the form into listening until a key is heard.
    EXPECT_TRUE(form->Listening());
    // The keys come as the keyboard's do, to the button that has the focus.
    const auto press = [](uint16_t key, bool shift) {
        win::QueueUserKey(key, shift, false, false);
        win::RunMessageLoop();
    };
    // VK_F1 + 6 is F7. The heard key fills the box and ends listening.
    press(win::VK_F1 + 6, false);
    EXPECT_EQ(form->HotKey->Text(), "F7");
    EXPECT_FALSE(form->Listening());
    // Without the Listen button a key leaves the box alone.
    press(win::VK_F2, false);
    EXPECT_EQ(form->HotKey->Text(), "F7");
    // Shift held with the key is no key of its own: the key is heard.
    form->ListenBtn->Click();
    // Shift is not taken as the key, Q is; Shift stays unchecked, as the stored "sca81" shows.
    press('Q', true);
    EXPECT_EQ(form->HotKey->Text(), "Q");
    EXPECT_FALSE(form->Listening());
    EXPECT_TRUE(form->Visible());  // the heard key pressed nothing else
    form->OkButton->Click();
    vcl::Application->ProcessMessages();
    // Q is stored as 81 with no modifier set.
    EXPECT_EQ(Stored("ExplorerHotkey"), "sca81");
    EXPECT_EQ(TheModule.options.ExplorerHotkeyKey, 81);
    // The store says F2 with Shift now; the next form shows what its last OK left.
    TheModule.options.ExplorerHotkeyKey = 113;
    TheModule.options.ExplorerHotkeyShift = 1;
    win::ClearTranscript();
    ASSERT_NE(Open(), nullptr);
    const std::vector<std::string> shown = Shown();
    EXPECT_TRUE(Contains(shown, "  combo box HotKey: \"Q\""));
    EXPECT_TRUE(Contains(shown, "  check box _shift \"Shift\": unchecked"));
}

TEST_F(OptionsFormTest, GermanTexts) {
    // Language 1 selects the German texts, compared in full with the data file.
    TheAccessLayer.host.language = 1;
    ASSERT_NE(Open(), nullptr);
    testsupport::ExpectLines(testsupport::DataListing("forms/options_form.cases", "GermanTexts"), Shown());
    const auto& memo = dynamic_cast<TOptionsForm*>(TheModule.dispatch.ModelessFormList.back())->RemapperHelp->Lines();
    EXPECT_EQ(memo[0],
              "Sie können jede Taste umbelegen, so daß sie entweder eine andere Taste oder einen Menübefehl "
              "auslöst.");
    EXPECT_EQ(memo[1], "");
    EXPECT_EQ(memo[12],
              "Um eine Taste mit einer Sicherheitsabfrage zu versehen, können Sie sie mit sich selbst "
              "belegen, und 'Sicherheitsabfrage' ankreuzen.");
}

TEST_F(OptionsFormTest, ShowAllMessagesForgetsTheSkippedOnes) {
    // ShowAllMsgs empties this text of skipped messages but leaves the stored NumLock answer
    // alone.
    TheModule.process.ShowMessagesText = "0101";
    Queue("TOptionsForm", {{Kind::Click, "ShowAllMsgs", ""}});
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(TheModule.process.ShowMessagesText, "");
    EXPECT_EQ(Stored("asknl2k"), "1");
}

TEST_F(OptionsFormTest, NothingEndsWhileTheEditorIsOpen) {
    TOptionsForm* form = Open();
    ASSERT_NE(form, nullptr);
    // With the editor flag set, closing, OK, Cancel and Remove are all ignored: the form stays
    // visible, open and unreleased, and no hotkey is written.
    TheModule.options.KeyAssignmentEditorOpen = 1;
    form->Close();
    form->OkButton->Click();
    form->CancelButton->Click();
    form->RemoveBtn->Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->ReleasePending());
    EXPECT_EQ(TheModule.options.OptionsFormOpen, 1);
    EXPECT_EQ(Stored("ExplorerHotkey"), std::nullopt);
    TheModule.options.KeyAssignmentEditorOpen = 0;
    // Once the flag is clear, Cancel ends the form as usual.
    form->CancelButton->Click();
    EXPECT_TRUE(form->ReleasePending());
    EXPECT_EQ(TheModule.options.OptionsFormOpen, 0);
}

// An editor that fails on showing leaves the form as it was: Cancel ends it again.
TEST_F(OptionsFormTest, AFailingEditorLetsTheFormEnd) {
    TOptionsForm* form = Open();
    ASSERT_NE(form, nullptr);
    // The listener throws when the editor's form line reaches the transcript, so the editor fails
    // while it is being shown.
    win::SetTranscriptListener([](const std::string& line) {
        if (line.find("TAddKeyAssForm") != std::string::npos) {
            throw std::runtime_error("the editor fails");
        }
    });
    EXPECT_THROW(form->AddBtn->Click(), std::runtime_error);
    // The listener is removed before any further transcript line.
    win::SetTranscriptListener({});
    EXPECT_TRUE(form->Visible());
    // Cancel still ends the form after the failure.
    form->CancelButton->Click();
    EXPECT_TRUE(form->ReleasePending());
}

TEST_F(OptionsFormTest, AFormFreedLateLeavesTheNextOneOpen) {
    // BitBtn1 ends the first form, which is still listed and not yet freed when Open returns.
    Queue("TOptionsForm", {{Kind::Click, "BitBtn1", ""}});
    EXPECT_EQ(Open(), nullptr);
    // The command comes again before the first form is freed.
    ASSERT_NE(Open(), nullptr);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(TheModule.options.OptionsFormOpen, 1);
    EXPECT_EQ(TheModule.dispatch.ModelessFormList.size(), 1u);
    // The flag set by the second form still blocks a third.
    ShowOptionsForm();
    EXPECT_EQ(TheModule.dispatch.ModelessFormList.size(), 1u);
}

TEST_F(OptionsFormTest, ClosingReadsTheStoreBack) {
    // Item 3 is removed, then the form is closed without OK, and closing reloads the stored list
    // of four.
    Queue("TOptionsForm", {{Kind::Set, "AssignBox", "3"}, {Kind::Click, "RemoveBtn", ""}, {Kind::Close, "", ""}});
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(TheModule.options.KeyAssignments.size(), 4u);
    EXPECT_EQ(TheModule.options.OptionsFormOpen, 0);
    vcl::Application->ProcessMessages();
    EXPECT_TRUE(TheModule.dispatch.ModelessFormList.empty());
}

TEST_F(OptionsFormTest, MoreShowsTheGeneralOptionsAndReadsThemBack) {
    // The general options are emptied, so the check below sees them filled again from the store.
    TheModule.process.GeneralOptions = {};
    Queue("TOptionsForm", {{Kind::Click, "MoreBtn", ""}});
    ASSERT_NE(Open(), nullptr);
    const std::vector<std::string> shown = Shown();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const std::string& line) { return line.ends_with(" TDActOpt, modal"); }));
    // The general options hold the stored (here the initial) values again.
    const std::array<int32_t, 9> initial = {1, 15, 20, 0, 0, 1, 205, 0, 1};
    for (size_t row = 0; row < initial.size(); ++row) {
        EXPECT_EQ(TheModule.process.GeneralOptions[row].value, initial[row]) << "row " << row;
    }
}

TEST_F(OptionsFormTest, MoreClampsANumberOutsideItsRangeAndKeepsTheOtherChanges) {
    // Keys typed into row 1 ("15" and then "99999"): the driver's "set" would refuse a number out
    // of range, the keys are taken as typed.
    Queue("TDActOpt",
          {{Kind::Click, "#1", ""}, {Kind::Type, "", "99999"}, {Kind::Set, "#2", "33"}, {Kind::Click, "OKBtn", ""}});
    // Actions are queued per class, so the TDActOpt ones wait for the More page that this click
    // opens.
    Queue("TOptionsForm", {{Kind::Click, "MoreBtn", ""}});
    ASSERT_NE(Open(), nullptr);
    // Row 1 runs from 2 to 1000: the page remembers 1000, and row 2's change is kept.
    EXPECT_EQ(TheModule.process.GeneralOptions[GO_DYNAMICS_HOTKEY_STEP].value, 1000);
    // Row 2's "33" survives the clamp of row 1, and the row holding 205 is untouched.
    EXPECT_EQ(TheModule.process.GeneralOptions[GO_SPACING_HOTKEY_STEP].value, 33);
    EXPECT_EQ(TheModule.process.GeneralOptions[GO_SELECTION_LIST_HEIGHT].value, 205);
}

}  // namespace
