// Messages and questions in the message dialog: texts, buttons, captions, and the remembered
// answers of skipped questions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/free_texts.h"
#include "core/host/access_state.h"
#include "core/host/text_file_utils.h"
#include "core/messages.h"
#include "core/module.h"
#include "core/startup.h"
#include "platform/win/win.h"
#include "tests/core/score_host_fixture.h"

namespace {

using namespace orvex;

// Each test starts from the module's fresh state, and Shown reads then clears the dialog
// transcript, so every check sees only the dialogs opened since the previous check.
class MsgDlgTest : public testsupport::ModuleTest {
protected:
    /// The transcript of the dialogs shown since the last call.
    std::vector<std::string> Shown() {
        std::vector<std::string> lines = win::TranscriptLines();
        // Without the clear, a later Shown() would repeat earlier dialogs, and checks that expect
        // an empty transcript after a skipped message would fail.
        win::ClearTranscript();
        return lines;
    }
};

TEST_F(MsgDlgTest, MessageWithNumberAndCaption) {
    // The message's %1 is filled with .first = 5, and the caption chooses the form's title.
    ShowMessage({.id = MSG_REMOVED_BEAT_CHART_HANDLES, .caption = Caption::BeatChartOptimizer, .first = 5});
    testsupport::ExpectLines({"[form] \"Orvex Beat Chart Optimizer\" TMsgDlg, modal",
                              "  label Message \"I removed 5 extraneous beat chart handles.\"", "  button OkBtn \"OK\"",
                              "  user: Escape", "  -> OK (no action was queued: Escape)"},
                             Shown());
    // Not skippable: shown every time, but its answer is remembered at position 10.
    EXPECT_EQ(TheModule.process.ShowMessagesText, "1111111111");
    // No action was queued, so Escape closes the dialog as OK. Its answer 1 is stored at position
    // 10 after padding with '0'; ShowMessagesText is padded with '1' to the same length.
    EXPECT_EQ(TheModule.process.LastAnswersText, "0000000001");
}

TEST_F(MsgDlgTest, SkippedMessageIsNotShownAgain) {
    // Queued actions go to the next TMsgDlg in order: tick Skip, then click OK.
    win::QueueFormAction("TMsgDlg", {win::FormAction::Kind::Set, "Skip", "checked"});
    win::QueueFormAction("TMsgDlg", {win::FormAction::Kind::Click, "OkBtn", ""});
    ShowMessage({.id = MSG_BEAT_CHART_REFRESH_OFF, .skippable = true});
    // A 0 at position 9 marks this message as skipped from now on.
    EXPECT_EQ(TheModule.process.ShowMessagesText, "111111110");
    EXPECT_FALSE(Shown().empty());
    ShowMessage({.id = MSG_BEAT_CHART_REFRESH_OFF, .skippable = true});
    // The second skippable call reads that 0 and opens no dialog at all.
    EXPECT_TRUE(Shown().empty());
    // A message that may not be skipped shows even so.
    ShowMessage({.id = MSG_BEAT_CHART_REFRESH_OFF});
    EXPECT_FALSE(Shown().empty());
}

TEST_F(MsgDlgTest, QuestionInGermanWithCancel) {
    // Language 1 selects the German texts, the German check box label and the German button
    // captions.
    TheAccessLayer.host.language = 1;
    // The queued IDNO answers the dialog as a click on NoBtn.
    win::QueueMessageBoxAnswer(win::IDNO);
    EXPECT_EQ(Ask({.id = MSG_PROCESS_WHOLE_DOCUMENT, .skippable = true, .cancel = true}), Answer::No);
    testsupport::ExpectLines(
        {"[form] \"Orvex 1.88d\" TMsgDlg, modal",
         "  label Message \"Es ist kein Bereich markiert. Soll das ganze Dokument bearbeitet werden?\"",
         "  check box Skip \"In Zukunft überspringen\": unchecked", "  button YesBtn \"&Ja\"",
         "  button NoBtn \"&Nein\"", "  button CancelBtn \"&Abbrechen\"", "  user: click NoBtn", "  -> No"},
        Shown());
    EXPECT_EQ(TheModule.process.ShowMessagesText, "11111111111");
    // With Skip unchecked the show flag stays 1, and No is remembered as 7 at position 11.
    EXPECT_EQ(TheModule.process.LastAnswersText, "00000000007");
}

TEST_F(MsgDlgTest, SkippedQuestionAnswersItsLastAnswerUnseen) {
    TheModule.process.ShowMessagesText = "11111111110";
    TheModule.process.LastAnswersText = "00000000006";
    // Position 11 is 0, so the question is not shown, and the remembered 6 comes back as Yes.
    EXPECT_EQ(Ask({.id = MSG_PROCESS_WHOLE_DOCUMENT, .skippable = true}), Answer::Yes);
    EXPECT_TRUE(Shown().empty());
    // A remembered Cancel is a Cancel, a remembered OK (a message's answer) a No.
    TheModule.process.LastAnswersText = "00000000002";
    // The remembered 2 gives Cancel even though this question offers no Cancel button.
    EXPECT_EQ(Ask({.id = MSG_PROCESS_WHOLE_DOCUMENT, .skippable = true}), Answer::Cancel);
    TheModule.process.LastAnswersText = "00000000001";
    EXPECT_EQ(Ask({.id = MSG_PROCESS_WHOLE_DOCUMENT, .skippable = true}), Answer::No);
    EXPECT_TRUE(Shown().empty());
    // Answering from memory does not rewrite the remembered digit.
    EXPECT_EQ(TheModule.process.LastAnswersText, "00000000001");
}

TEST_F(MsgDlgTest, QuestionNumbersAndYesNoButtons) {
    win::QueueMessageBoxAnswer(win::IDYES);
    // Message 21 takes both numbers: %1 is 4 and %2 is 3. No Skip box is shown, so the buttons
    // follow the label directly.
    EXPECT_EQ(Ask({.id = 21, .first = 4, .second = 3}), Answer::Yes);
    const auto lines = Shown();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(lines[1].find("layer 4, is not empty") != std::string::npos) << lines[1];
    EXPECT_TRUE(lines[1].find("use layer 3 instead") != std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "  button YesBtn \"&Yes\"");
    EXPECT_EQ(lines[3], "  button NoBtn \"&No\"");
}

TEST_F(MsgDlgTest, FreeTextsAndInternalErrors) {
    TheAccessLayer.host.language = 1;
    // The second text is empty, so the German setting falls back to the first text.
    ShowFilledMessage({"English only", ""});
    EXPECT_EQ(Shown()[1], "  label Message \"English only\"");
    ReportInternalError("list");
    EXPECT_EQ(Shown()[1], "  label Message \"Interner Fehler: list\"");
    // Because of &&, Shown() runs only when the check returns true, and it must then find no
    // dialog.
    EXPECT_TRUE(CheckOrReportInternalError(true, "never shown") && Shown().empty());
    win::QueueMessageBoxAnswer(win::IDNO);
    // The "3" fills the free text's placeholder in the German question.
    EXPECT_EQ(Ask(FreeText::NFilesHaveBeenPrinted, {"3"}), Answer::No);
    EXPECT_EQ(Shown()[1], "  label Message \"3 Dateien gedruckt. Weiter?\"");
}

TEST_F(MsgDlgTest, FileThatCouldNotBeWrittenIsReported) {
    std::ostringstream good;
    good << "fine";
    EXPECT_TRUE(CheckFileWritten(good) && Shown().empty());
    // The stream was never opened, so the write sets its failure state, and CheckFileWritten
    // reports it.
    std::ofstream bad;  // never opened: writing fails
    bad << "lost";
    TheAccessLayer.host.language = 1;
    EXPECT_FALSE(CheckFileWritten(bad));
    EXPECT_EQ(Shown()[1], "  label Message \"Die Datei konnte nicht beschrieben werden\"");
}

TEST_F(MsgDlgTest, ExceptionReportAsksToSaveThenShowsTheError) {
    // win::kNoWindow gives the report no owner window. The exception's text appears on its own
    // transcript line, prefixed with "  | ".
    ReportException(win::kNoWindow, std::runtime_error("List index out of bounds (7)"));
    const auto lines = Shown();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(
        lines[1].starts_with("  label Message \"Well, a small error has occurred. Please use 'save as' to save "
                             "your document with a new name."))
        << lines[1];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  | List index out of bounds (7)"), lines.end());
}

}  // namespace
