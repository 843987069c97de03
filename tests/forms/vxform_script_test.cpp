// hostsim's form commands: a script queues what the user does with a form, and the form shows
// in the transcript with its controls, the user's actions and its result.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "apps/hostsim/script.h"
#include "core/module.h"
#include "core/startup.h"
#include "forms/dxfcheckbox.h"
#include "forms/myedit.h"
#include "forms/vxform.h"
#include "platform/host/host.h"
#include "platform/vcl/stdctrls.h"
#include "platform/win/win.h"
#include "tests/forms/forms_test_support.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

/// A small options dialog as the plug-in's forms are built.
class TScriptForm : public orvex::VxForm {
public:
    // The constructor names the form and the controls that the script lines address: Distance,
    // Lock and GoBtn. The script itself names the form by its class, TScriptForm.
    explicit TScriptForm(vcl::TComponent* owner) : orvex::VxForm(owner) {
        SetName("ScriptForm");
        SetCaption("Spacing options 1.88d");
        SetBorderStyle(vcl::bsDialog);
        Distance = new orvex::TMyEdit(this, orvex::kUnitSpaces);
        Distance->SetName("Distance");
        Distance->SetParent(this);
        // Distance starts at "48" in space units, and the first test's script sets it to 2.5
        // before Go is clicked.
        Distance->SetMyText("48");
        Lock = new orvex::TdxfCheckBox(this);
        Lock->SetName("Lock");
        Lock->SetParent(this);
        Lock->SetCaption("Lock systems");
        auto* go = new vcl::TBitBtn(this);
        go->SetName("GoBtn");
        go->SetParent(this);
        go->SetKind(vcl::bkOK);
        go->SetCaption("&Go");
        // Go's handler saves the form's state with an empty suffix, so the registry value that the
        // first test reads is named ScriptForm.
        go->OnClick = [this](vcl::TObject*) { orvex::VxForm_SaveState(*this, ""); };
        auto* cancel = new vcl::TBitBtn(this);
        cancel->SetName("CancelBtn");
        cancel->SetParent(this);
        cancel->SetKind(vcl::bkCancel);
    }
    orvex::TMyEdit* Distance;
    orvex::TdxfCheckBox* Lock;
};

class FormScriptTest : public formstest::ModuleTest {
protected:
    // Runs the text as if it were read from "test.script", puts whatever the runner wrote as
    // errors into errors, and returns Run's result.
    bool RunScript(const std::string& text, std::string& errors) {
        hostsim::ScriptRunner runner(m_host, {});
        std::istringstream script(text);
        std::ostringstream err;
        const bool ok = runner.Run(script, "test.script", err);
        errors = err.str();
        return ok;
    }

    host::Host m_host;
};

// The script runs before the form exists; its actions wait in a queue, and the form's ShowModal
// takes them in order.
TEST_F(FormScriptTest, ScriptedActionsAnswerTheFormAndTheTranscriptShowsIt) {
    std::string errors;
    ASSERT_TRUE(
        RunScript("form TScriptForm set Distance 2.5\n"
                  "form TScriptForm click Lock\n"
                  "form TScriptForm click GoBtn\n",
                  errors))
        << errors;
    std::unique_ptr<TScriptForm> form(vcl::Create<TScriptForm>(nullptr));
    EXPECT_EQ(form->ShowModal(), vcl::mrOk);
    testsupport::ExpectLines(testsupport::DataListing("forms/vxform_script.cases", "ScriptedActions"),
                             win::TranscriptLines());
    vcl::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(orvex::kSettingsKey, false));
    // This value exists only because the Go click ran the save handler before the form closed with
    // mrOk.
    EXPECT_EQ(registry.ReadString("ScriptForm"), "P0,0S320,240:0:60:1:1");
}

TEST_F(FormScriptTest, CloseActionAndTheNextShowingWithoutActions) {
    std::string errors;
    ASSERT_TRUE(RunScript("form TScriptForm close\n", errors)) << errors;
    std::unique_ptr<TScriptForm> form(vcl::Create<TScriptForm>(nullptr));
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
    EXPECT_EQ(win::TranscriptLines().back(), "  -> Cancel");
    // The single queued close was used by the first showing, so this one finds nothing and falls
    // back to Escape, which the transcript says.
    EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
    EXPECT_EQ(win::TranscriptLines().back(), "  -> Cancel (no action was queued: Escape)");
}

TEST_F(FormScriptTest, WrongFormLinesStopTheScript) {
    // Each case is one line run as a whole script; it must fail, and only the first line of the
    // errors is compared.
    for (const testsupport::DataCase& c : testsupport::DataCases("forms/vxform_script.cases", "WrongFormLines")) {
        std::string errors;
        EXPECT_FALSE(RunScript(c["line"] + "\n", errors)) << c["line"];
        EXPECT_EQ(errors.substr(0, errors.find('\n')), c["error"]);
    }
    // None of the rejected lines left an action queued for a later form.
    EXPECT_EQ(win::PendingFormActions(), 0u);
}

}  // namespace
