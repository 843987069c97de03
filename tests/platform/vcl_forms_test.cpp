// Forms and the UI driver: what a form shows in the transcript, how the queued actions of a
// test or script answer it, what an unanswered form does, and the form's window, position,
// closing, releasing and scaling.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "tests/support/case_names.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

// The named listings in this data file hold the expected transcripts and the keyboard cases.
constexpr const char* kCases = "platform/vcl_forms.cases";

using win::FormAction;

// The test form holds a label, an edit, a check box, a radio group, a default OK button and a
// cancel Cancel button. Its counters record Cancel clicks and OnClose calls. mayClose and
// closeAction let each test steer OnCloseQuery and OnClose.
class TTestForm : public vcl::TForm {
public:
    explicit TTestForm(vcl::TComponent* owner) : vcl::TForm(owner) {
        SetCaption("Test form");
        // SetBounds takes the left, top, width and height.
        SetBounds(100, 50, 300, 200);
        NameLabel = Place(new vcl::TLabel(this), "NameLabel", 8, 8);
        NameLabel->SetCaption("&Name:");
        NameEdit = Place(new vcl::TEdit(this), "NameEdit", 60, 8);
        NameEdit->SetText("abc");
        Enable = Place(new vcl::TCheckBox(this), "Enable", 8, 40);
        Enable->SetCaption("&Enable");
        Mode = Place(new vcl::TRadioGroup(this), "Mode", 8, 70);
        Mode->SetCaption("Mode");
        // The list item is "&Fast", yet the tests set the group by "Fast".
        Mode->Items().Assign({"Slow", "&Fast"});
        Mode->SetItemIndex(0);
        OkBtn = Place(new vcl::TButton(this), "OkBtn", 60, 160);
        OkBtn->SetCaption("OK");
        // With mrOk as its modal result, a click on OK ends ShowModal with mrOk. SetDefault lets
        // Enter click it as well.
        OkBtn->SetModalResult(vcl::mrOk);
        OkBtn->SetDefault(true);
        CancelBtn = Place(new vcl::TButton(this), "CancelBtn", 140, 160);
        CancelBtn->SetCaption("Cancel");
        CancelBtn->SetModalResult(vcl::mrCancel);
        // SetCancel lets Escape click this button, which is what the unanswered-form test relies
        // on.
        CancelBtn->SetCancel(true);
        CancelBtn->OnClick = [this](vcl::TObject*) { ++cancelClicks; };
        // Each close counts here and then takes the close action the test chose, caHide unless
        // changed.
        OnClose = [this](vcl::TObject*, vcl::TCloseAction& action) {
            ++closes;
            action = closeAction;
        };
        OnCloseQuery = [this](vcl::TObject*, bool& canClose) { canClose = mayClose; };
    }

    // Place sets the name, then the parent, then the position, and returns the control with its
    // own type so the constructor can keep it in a typed field.
    template <class T>
    T* Place(T* control, const char* name, int32_t left, int32_t top) {
        control->SetName(name);
        control->SetParent(this);
        control->SetLeft(left);
        control->SetTop(top);
        return control;
    }

    vcl::TLabel* NameLabel;
    vcl::TEdit* NameEdit;
    vcl::TCheckBox* Enable;
    vcl::TRadioGroup* Mode;
    vcl::TButton* OkBtn;
    vcl::TButton* CancelBtn;
    int cancelClicks = 0;
    int closes = 0;
    bool mayClose = true;
    vcl::TCloseAction closeAction = vcl::caHide;
};

class VclFormsTest : public testsupport::DesktopTest {
protected:
    // The form has no owner, so the unique_ptr alone frees it.
    std::unique_ptr<TTestForm> MakeForm() { return std::unique_ptr<TTestForm>(vcl::Create<TTestForm>(nullptr)); }
    // Actions are queued under the class name "TTestForm". The next form of that class to be shown
    // takes them.
    static void Queue(FormAction::Kind kind, const std::string& control = "", const std::string& value = "") {
        win::QueueFormAction("TTestForm", FormAction{kind, control, value});
    }
};

// Queued actions are applied in order. The OK click ends the modal loop with mrOk, hides the form
// and runs OnClose once, and every action is used up.
TEST_F(VclFormsTest, ModalFormTakesTheQueuedActionsAndShowsWhatTheUserSees) {
    auto form = MakeForm();
    Queue(FormAction::Kind::Set, "NameEdit", "xyz");
    Queue(FormAction::Kind::Click, "enable");  // control names compare case-insensitively
    // "Fast" finds the item "&Fast", so item text is matched without the access-key ampersand.
    Queue(FormAction::Kind::Set, "Mode", "Fast");
    Queue(FormAction::Kind::Click, "OkBtn");
    EXPECT_EQ(form->ShowModal(), vcl::mrOk);
    testsupport::ExpectLines(testsupport::DataListing(kCases, "ModalFormTakesTheQueuedActions"),
                             win::TranscriptLines());
    EXPECT_EQ(form->NameEdit->Text(), "xyz");
    EXPECT_TRUE(form->Enable->Checked());
    EXPECT_EQ(form->Mode->ItemIndex(), 1);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->closes, 1);
    EXPECT_EQ(win::PendingFormActions(), 0u);
}

// With nothing queued, the driver presses Escape. That clicks the Cancel button, so cancelClicks
// goes to 1 and the result is mrCancel.
TEST_F(VclFormsTest, UnansweredModalFormPressesEscapeAndIsLogged) {
    auto form = MakeForm();
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
    EXPECT_EQ(form->cancelClicks, 1);  // Escape clicked the Cancel button
    const auto& lines = win::TranscriptLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "  user: Escape");
    EXPECT_EQ(lines.back(), "  -> Cancel (no action was queued: Escape)");
}

// With the Cancel button hidden, Escape clicks nothing. The form closes as its close box would
// close it: OnClose runs once and the result is still mrCancel.
TEST_F(VclFormsTest, UnansweredFormWithoutCancelButtonClosesAsByItsCloseBox) {
    auto form = MakeForm();
    form->CancelBtn->SetVisible(false);
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
    EXPECT_EQ(form->cancelClicks, 0);
    EXPECT_EQ(form->closes, 1);
    EXPECT_EQ(win::TranscriptLines().back(), "  -> Cancel (no action was queued: Escape)");
}

// OnCloseQuery refuses both the OK close and the Escape after it, so the driver hides the form
// itself. OnClose never runs and the result is mrCancel, not mrOk.
TEST_F(VclFormsTest, FormThatRefusesToCloseIsClosedByTheDriver) {
    auto form = MakeForm();
    form->mayClose = false;
    Queue(FormAction::Kind::Click, "OkBtn");
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->closes, 0);
    EXPECT_EQ(win::TranscriptLines().back(), "  -> Cancel (the form stayed open after Escape; the driver closed it)");
}

// The OK click ends the first showing. The two actions after it wait for the next showing of the
// class, and an action queued for another class is never taken here.
TEST_F(VclFormsTest, ActionsAfterTheCloseWaitForTheNextFormOfTheClass) {
    auto form = MakeForm();
    Queue(FormAction::Kind::Click, "OkBtn");
    Queue(FormAction::Kind::Set, "NameEdit", "second");
    Queue(FormAction::Kind::Click, "OkBtn");
    win::QueueFormAction("TOtherForm", FormAction{FormAction::Kind::Close, "", ""});
    EXPECT_EQ(form->ShowModal(), vcl::mrOk);
    EXPECT_EQ(form->NameEdit->Text(), "abc");
    // The class name also matches without regard to case.
    EXPECT_EQ(win::PendingFormActions("ttestform"), 2u);
    EXPECT_EQ(form->ShowModal(), vcl::mrOk);
    EXPECT_EQ(form->NameEdit->Text(), "second");
    EXPECT_EQ(win::PendingFormActions(), 1u);  // the other class's action stays queued
}

// A missing control, a disabled check box, a hidden label, an item the group lacks and a Set on a
// button are each logged and skipped. The Close then ends the form with mrCancel.
TEST_F(VclFormsTest, ActionsTheUserCannotDoAreLoggedAndSkipped) {
    auto form = MakeForm();
    form->Enable->SetEnabled(false);
    form->NameLabel->SetVisible(false);
    Queue(FormAction::Kind::Set, "Missing", "1");
    Queue(FormAction::Kind::Click, "Enable");
    Queue(FormAction::Kind::Click, "NameLabel");
    Queue(FormAction::Kind::Set, "Mode", "7");
    Queue(FormAction::Kind::Set, "OkBtn", "1");
    Queue(FormAction::Kind::Close);
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
    testsupport::ExpectLines(testsupport::DataListing(kCases, "ActionsTheUserCannotDo"), win::TranscriptLines());
    EXPECT_EQ(form->Mode->ItemIndex(), 0);
}

// The component name is the class name without its T, with _1 added for the second form. The
// window exists and has the form's class name before Show, but it only becomes visible when shown.
TEST_F(VclFormsTest, ShownFormIsAWindowOfItsClassInFrontWithTheFocusOnTheFirstControl) {
    auto form = MakeForm();
    auto second = MakeForm();
    EXPECT_EQ(form->Name(), "TestForm");
    EXPECT_EQ(second->Name(), "TestForm_1");
    const win::Hwnd handle = form->Handle();
    EXPECT_EQ(win::GetClassName(handle), "TTestForm");
    EXPECT_EQ(win::GetWindowText(handle), "Test form");
    EXPECT_FALSE(win::IsWindowVisible(handle));
    EXPECT_EQ(win::GetParent(form->NameEdit->Handle()), handle);
    EXPECT_EQ(win::GetClassName(form->NameEdit->Handle()), "TEdit");

    int enters = 0;
    form->NameEdit->OnEnter = [&](vcl::TObject*) { ++enters; };
    form->Show();
    EXPECT_TRUE(win::IsWindowVisible(handle));
    EXPECT_EQ(win::GetForegroundWindow(), handle);
    // The edit, not the label placed before it, takes the focus, and its OnEnter runs exactly
    // once.
    EXPECT_EQ(form->ActiveControl(), form->NameEdit);
    EXPECT_EQ(win::GetFocus(), form->NameEdit->Handle());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(win::TranscriptLines().front(), "[form] \"Test form\" TTestForm");
    form->SetCaption("Renamed");
    EXPECT_EQ(win::GetWindowText(handle), "Renamed");
    // ShowModal on a form that is already visible throws a logic_error.
    EXPECT_THROW(form->ShowModal(), std::logic_error);
}

// Show applies the queued actions and leaves a modeless form open. Close then runs OnClose with
// caHide.
TEST_F(VclFormsTest, ModelessFormTakesItsActionsAndStaysOpen) {
    auto form = MakeForm();
    Queue(FormAction::Kind::Set, "NameEdit", "typed");
    form->Show();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->NameEdit->Text(), "typed");
    Queue(FormAction::Kind::Close);
    form->Show();  // already visible: it comes to the front and takes nothing
    // The Close action stays queued because the form was already visible.
    EXPECT_EQ(win::PendingFormActions(), 1u);
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->closes, 1);
}

// A form that steps aside inside one of the user's actions (hides, shows something, shows itself
// again) takes the user's next action only after that action's handler has finished.
TEST_F(VclFormsTest, AFormShownAgainInsideAnActionTakesTheNextActionAfterIt) {
    // The handler's own Hide and Show do not take the queued Set. The Set runs only after the
    // handler returns, so the handler still sees "abc".
    auto form = MakeForm();
    std::vector<std::string> events;
    form->Enable->OnClick = [&](vcl::TObject*) {
        form->Hide();
        form->Show();
        events.push_back("handler ends with \"" + form->NameEdit->Text() + "\"");
    };
    form->NameEdit->OnChange = [&](vcl::TObject*) { events.push_back("typed \"" + form->NameEdit->Text() + "\""); };
    Queue(FormAction::Kind::Click, "Enable");
    Queue(FormAction::Kind::Set, "NameEdit", "next");
    form->Show();
    EXPECT_EQ(events, (std::vector<std::string>{"handler ends with \"abc\"", "typed \"next\""}));
    EXPECT_EQ(win::PendingFormActions(), 0u);
}

// caNone keeps the form visible. caFree hides it and only marks a release; the owner keeps it
// until messages are processed, and then it is destroyed and leaves the owner.
TEST_F(VclFormsTest, CloseActionsChooseWhatHappens) {
    bool freed = false;
    // The destructor raises the caller's flag, so the test can see when the deferred release
    // really deletes the form.
    struct TTracked : TTestForm {
        TTracked(vcl::TComponent* owner, bool& freedFlag) : TTestForm(owner), freed(freedFlag) {}
        ~TTracked() override { freed = true; }
        bool& freed;
    };
    auto owner = std::make_unique<vcl::TComponent>(nullptr);
    auto* form = vcl::Create<TTracked>(owner.get(), freed);
    form->closeAction = vcl::caNone;
    form->Show();
    form->Close();
    EXPECT_TRUE(form->Visible());
    form->closeAction = vcl::caFree;
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->ReleasePending());
    EXPECT_EQ(owner->ComponentCount(), 1);
    // The pending release is carried out here, during message processing.
    vcl::Application->ProcessMessages();
    EXPECT_TRUE(freed);
    EXPECT_EQ(owner->ComponentCount(), 0);
}

// The handler puts mrNone back while the edit is empty, so the first OK click leaves the form
// open. The queued Set and the second click then end it with mrOk.
TEST_F(VclFormsTest, HandlerMayKeepAModalFormOpenBySettingNoResult) {
    auto form = MakeForm();
    form->OkBtn->OnClick = [&](vcl::TObject*) {
        if (form->NameEdit->Text().empty()) {
            form->SetModalResult(vcl::mrNone);
        }
    };
    form->NameEdit->SetText("");
    Queue(FormAction::Kind::Click, "OkBtn");
    Queue(FormAction::Kind::Set, "NameEdit", "now");
    Queue(FormAction::Kind::Click, "OkBtn");
    EXPECT_EQ(form->ShowModal(), vcl::mrOk);
    EXPECT_EQ(form->NameEdit->Text(), "now");
}

// Without KeyPreview, 'A' reaches only the edit, whose OnKeyPress sees lower-case 'a'. With
// KeyPreview the form sees each key first: zeroing Q swallows it, and Shift+B reaches the edit as
// 'B'.
TEST_F(VclFormsTest, KeysGoThroughTheFormFirstWithKeyPreview) {
    auto form = MakeForm();
    std::vector<std::string> seen;
    form->OnKeyDown = [&](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
        seen.push_back("form " + std::to_string(key));
        if (key == 'Q') {
            key = 0;
        }
    };
    form->NameEdit->OnKeyDown = [&](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
        seen.push_back("edit " + std::to_string(key));
    };
    form->NameEdit->OnKeyPress = [&](vcl::TObject*, char& key) { seen.push_back(std::string("press ") + key); };
    form->Show();
    form->SendKey('A');
    form->SetKeyPreview(true);
    form->SendKey('Q');
    form->SendKey('B', vcl::ssShift);
    EXPECT_EQ(seen, (std::vector<std::string>{"edit 65", "press a", "form 81", "form 66", "edit 66", "press B"}));
    form->SendKey(win::VK_RETURN);  // Enter clicks the default button
    // A modeless form also records the default button's modal result.
    EXPECT_EQ(form->ModalResult(), vcl::mrOk);
}

/// What the user does by keys alone in the modal test form, and what the form holds then. The
/// edit has the focus first, its text "abc" selected.
class VclKeyboardTest : public VclFormsTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

// Each line of "keys" is a kind word followed by the rest of the line as the key. "type" queues a
// Type action and any other word queues a Press.
TEST_P(VclKeyboardTest, KeysReachTheFocusedControlThroughTheModalLoop) {
    const testsupport::DataCase& c = GetParam();
    auto form = MakeForm();
    std::istringstream keys(c["keys"]);
    for (std::string kind, key; keys >> kind && std::getline(keys >> std::ws, key);) {
        win::QueueFormAction("TTestForm", {kind == "type" ? FormAction::Kind::Type : FormAction::Kind::Press, "", key});
    }
    // Every case that does not end in mrOk is expected to go through a click on the Cancel button,
    // as the cancelClicks check below requires.
    const int32_t result = c["result"] == "mrOk" ? vcl::mrOk : vcl::mrCancel;
    EXPECT_EQ(form->ShowModal(), result);
    EXPECT_EQ(form->NameEdit->Text(), c["text"]);
    EXPECT_EQ(form->Enable->Checked(), c["enabled"] == "true");
    EXPECT_EQ(form->Mode->ItemIndex(), c.Number<int32_t>("mode"));
    EXPECT_EQ(form->cancelClicks, result == vcl::mrCancel ? 1 : 0);
    // No key may be left over once the modal loop ends.
    EXPECT_EQ(win::PendingInput(), 0u);
}

// Each case of the "Keyboard" listing becomes one test, named by DataCaseName.
INSTANTIATE_TEST_SUITE_P(Cases, VclKeyboardTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Keyboard")),
                         testsupport::DataCaseName);

// The form is centred before OnShow runs: (1024 - 320) / 2 is 352 and (768 - 240) / 2 is 264. Only
// the first showing places it, so a later SetLeft(10) is kept.
TEST_F(VclFormsTest, CentredFormAppearsInTheMiddleOfTheScreenBeforeItsOnShow) {
    auto form = MakeForm();
    form->SetPosition(vcl::poScreenCenter);
    form->SetBounds(0, 0, 320, 240);
    int32_t leftSeenByOnShow = -1;
    form->OnShow = [&](vcl::TObject*) { leftSeenByOnShow = form->Left(); };
    form->Show();
    EXPECT_EQ(form->BoundsRect(), vcl::Bounds(352, 264, 320, 240));
    EXPECT_EQ(leftSeenByOnShow, 352);
    form->Hide();
    form->SetLeft(10);
    form->Show();  // only the first showing places the form
    EXPECT_EQ(form->Left(), 10);
}

// The numbers fit a 3-pixel frame on each side plus a 19-pixel caption: 489 + 6 is 495 and 178 +
// 25 is 203. With bsNone the whole width is client area.
TEST_F(VclFormsTest, ClientSizeLeavesOutTheFrame) {
    auto form = MakeForm();
    form->SetBorderStyle(vcl::bsDialog);
    form->SetClientWidth(489);
    form->SetClientHeight(178);
    EXPECT_EQ(form->Width(), 495);
    EXPECT_EQ(form->Height(), 203);
    form->SetBorderStyle(vcl::bsNone);
    EXPECT_EQ(form->ClientWidth(), 495);
}

// A form created at 120 pixels per inch scales its design by 120/96 = 1.25. OK at 60,160 moves to
// 75,200, its 75 by 25 size becomes 94 by 31 after rounding, and 292 client pixels become 365.
TEST_F(VclFormsTest, ScaledFormFollowsTheScreenResolution) {
    ASSERT_TRUE(win::SetSimulatedPixelsPerInch(120));
    auto scaled = MakeForm();
    EXPECT_EQ(scaled->OkBtn->BoundsRect(), vcl::Bounds(75, 200, 94, 31));
    EXPECT_EQ(scaled->ClientWidth(), 365);  // 292 client pixels at 96 per inch
    EXPECT_EQ(scaled->PixelsPerInch(), 120);

    struct TUnscaled : TTestForm {
        explicit TUnscaled(vcl::TComponent* owner) : TTestForm(owner) { SetScaled(false); }
    };
    std::unique_ptr<TUnscaled> unscaled(vcl::Create<TUnscaled>(nullptr));
    // SetScaled(false) keeps the design pixels whatever the resolution.
    EXPECT_EQ(unscaled->OkBtn->BoundsRect(), vcl::Bounds(60, 160, 75, 25));
}

// Release inside the OK handler still ends ShowModal with mrOk and leaves the later Set queued.
// The form is destroyed, and leaves its owner, only when messages are processed.
TEST_F(VclFormsTest, ReleasedModalFormEndsItsShowing) {
    auto owner = std::make_unique<vcl::TComponent>(nullptr);
    auto* form = vcl::Create<TTestForm>(owner.get());
    form->OkBtn->OnClick = [form](vcl::TObject*) { form->Release(); };
    Queue(FormAction::Kind::Click, "OkBtn");
    Queue(FormAction::Kind::Set, "NameEdit", "left for later");
    EXPECT_EQ(form->ShowModal(), vcl::mrOk);
    EXPECT_EQ(win::PendingFormActions(), 1u);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(owner->ComponentCount(), 0);
}

// The handler's exception leaves ShowModal only after the form is hidden and no longer modal.
// Shown again with nothing queued, it ends by Escape with mrCancel.
TEST_F(VclFormsTest, FailingHandlerClosesTheModalFormAndReachesTheCaller) {
    auto form = MakeForm();
    form->OkBtn->OnClick = [](vcl::TObject*) { throw std::runtime_error("handler failed"); };
    Queue(FormAction::Kind::Click, "OkBtn");
    EXPECT_THROW(form->ShowModal(), std::runtime_error);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Modal());
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);  // and it can be shown again
}

}  // namespace
