// Helpers of the forms' tests: the values under the program's registry key, what the forms
// showed in the transcript, actions queued for a form, and the key assignments as the options
// form's list shows them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/key_assignments.h"
#include "core/module.h"
#include "core/startup.h"
#include "platform/vcl/registry.h"
#include "platform/win/transcript.h"
#include "platform/win/ui_driver.h"
#include "tests/support/fixture.h"

namespace formstest {

/// The four default key assignments as the store writes them, after the remapper's digit.
inline constexpr const char* kDefaultAssignmentDigits =
    "2E002E000000000100000000000000"
    "080008000000000100000000000000"
    "240024000000010100000000000000"
    "230023000000010100000000000000";

/// Writes a text value under "Software\HALVORAN".
inline void Store(const std::string& name, const std::string& value) {
    vcl::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(orvex::kSettingsKey, true));
    registry.WriteString(name, value);
}

/// A value under "Software\HALVORAN"; none when the key or the value is missing.
inline std::optional<std::string> Stored(const std::string& name) {
    vcl::TRegistry registry;
    if (!registry.OpenKey(orvex::kSettingsKey, false) || !registry.ValueExists(name)) {
        return std::nullopt;
    }
    return registry.ReadString(name);
}

/// The transcript's lines so far; the transcript starts again empty.
inline std::vector<std::string> Shown() {
    std::vector<std::string> lines = win::TranscriptLines();
    win::ClearTranscript();
    return lines;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// Queues actions, in order, for the next form of a class.
inline void Queue(const char* formClass, std::initializer_list<win::FormAction> actions) {
    for (const win::FormAction& action : actions) {
        win::QueueFormAction(formClass, action);
    }
}

/// The key assignments as lines of the options form's list: "[x] " or "[ ] ", then the text.
inline std::vector<std::string> KeyAssignmentLines() {
    std::vector<std::string> lines;
    for (const orvex::KeyAssignment& record : orvex::TheModule.options.KeyAssignments) {
        lines.push_back(std::string(record.Enabled() ? "[x] " : "[ ] ") + orvex::KeyAssignment_ListText(record));
    }
    return lines;
}

/// A test of Orvex188's forms on a fresh desktop: the plug-in's state is reset before the test,
/// and again after the check that the test left nothing behind.
class ModuleTest : public testsupport::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        orvex::ResetModule();
    }
    void TearDown() override {
        ExpectNothingLeft();
        orvex::ResetModule();
        DesktopTest::TearDown();
    }
};

}  // namespace formstest
