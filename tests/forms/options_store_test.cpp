// The options store: reading the hotkey, the metatool key and the key assignments from the
// registry, the four defaults, the one-time NumLock offer, and the value names of old and new
// hosts.
#include <gtest/gtest.h>

#include "core/host/access_state.h"
#include "core/key_assignments.h"
#include "core/module.h"
#include "core/options_store.h"
#include "core/startup.h"
#include "platform/vcl/registry.h"
#include "platform/win/win.h"
#include "tests/forms/forms_test_support.h"
#include "tests/support/case_names.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using namespace orvex;
using namespace formstest;

// The stored text of one assignment record, 30 hex digits; test 101 shows it listed as "#144 ->
// BACKSP (speedy)". The tests put it after a leading 0 or 1 that turns the remapper off or on.
const char* const kNumLockText = "900008000000010200000000000000";

// Each test starts from a reset module on a host of year 2000, where the assignments and the offer
// use the names "Assignments2K" and "asknl2k". A test that wants an old host sets the year itself,
// as the 1998 test does.
class OptionsStoreTest : public testsupport::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ResetModule();
        TheAccessLayer.host.year = 2000;
    }
};

/// The one-time offer of the NumLock assignment as the user sees it (forms/options_store.cases).
std::vector<std::string> NumLockOfferShown() {
    // The expected lines of the offer dialog come from the data file, so the tests only append the
    // user's answer and its result to them.
    return testsupport::DataListing("forms/options_store.cases", "NumLockOffer");
}

TEST_F(OptionsStoreTest, NothingStoredGivesTheDefaultsAndTheOfferComesOnce) {
    // The offer's message box appears during LoadOptions and takes this queued answer, so the
    // answer must be queued before the load.
    win::QueueMessageBoxAnswer(win::IDNO);
    LoadOptions();
    testsupport::ExpectLines({"[ ] DEL (ask)", "[ ] BACKSP (ask)", "[x] HOME (ask)", "[x] END (ask)"},
                             KeyAssignmentLines());
    EXPECT_EQ(TheModule.options.RemapperEnabled, 1);
    EXPECT_EQ(TheModule.options.ExplorerHotkeyKey, 9);
    EXPECT_EQ(TheModule.options.ExplorerMetatoolKey, '1');
    std::vector<std::string> expected = NumLockOfferShown();
    expected.insert(expected.end(), {"  user: click NoBtn", "  -> No"});
    testsupport::ExpectLines(expected, Shown());
    // Declining still stores "1" under the offer name, and that value keeps the offer from coming
    // back. Nothing is written under the assignments name.
    EXPECT_EQ(Stored("asknl2k"), "1");
    EXPECT_EQ(Stored("Assignments2K"), std::nullopt);
    // Not asked again, whatever was answered.
    LoadOptions();
    EXPECT_TRUE(Shown().empty());
    // With still nothing stored, the second load again yields the four default records.
    EXPECT_EQ(TheModule.options.KeyAssignments.size(), 4u);
}

TEST_F(OptionsStoreTest, AcceptedOfferAddsTheNumLockRecordAndSavesIt) {
    // A leading 0 (remapper off) followed by the four default records. There is no NumLock record
    // among them, so the offer is made.
    Store("Assignments2K", std::string("0") + kDefaultAssignmentDigits);
    win::QueueMessageBoxAnswer(win::IDYES);
    LoadOptions();
    testsupport::ExpectLines(
        {"[ ] DEL (ask)", "[ ] BACKSP (ask)", "[x] HOME (ask)", "[x] END (ask)", "[x] #144 -> BACKSP (speedy)"},
        KeyAssignmentLines());
    EXPECT_EQ(TheModule.options.RemapperEnabled, 1);
    // Accepting rewrites the value: the leading digit turns from 0 to 1, and the NumLock record
    // follows the four defaults, five records in all.
    EXPECT_EQ(Stored("Assignments2K"), std::string("1") + kDefaultAssignmentDigits + kNumLockText);
    EXPECT_EQ(Stored("asknl2k"), "1");
    // A NumLock record of its own keeps the offer away, even without the offer value.
    TheModule.options = OptionsState{};
    {
        // A registry object of its own, kept in a block so that it is gone before LoadOptions
        // reads the settings key.
        vcl::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
        registry.DeleteValue("asknl2k");
    }
    // Called for what the first load showed, so the check below concerns the second load only.
    Shown();
    LoadOptions();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(TheModule.options.KeyAssignments.size(), 5u);
    // Because the NumLock record already stands in the list, the offer value is not written back.
    EXPECT_EQ(Stored("asknl2k"), std::nullopt);
}

TEST_F(OptionsStoreTest, StoredOneWithoutRecordsTurnsTheRemapperOnWithAnEmptyList) {
    // A lone "1" is the remapper flag with no records. The list stays empty instead of falling
    // back to the defaults, unlike the case where nothing is stored.
    Store("Assignments2K", "1");
    LoadOptions();
    EXPECT_EQ(TheModule.options.RemapperEnabled, 1);
    EXPECT_TRUE(TheModule.options.KeyAssignments.empty());
    // The offer follows; unanswered, the dialog's No answers it.
    std::vector<std::string> expected = NumLockOfferShown();
    expected.insert(expected.end(), {"  user: Escape", "  -> No (no action was queued: Escape)"});
    testsupport::ExpectLines(expected, Shown());

    TheModule.options = OptionsState{};
    TheAccessLayer.host.year = 2000;
    // With "0" the remapper is off, the list stays empty and this load shows nothing.
    Store("Assignments2K", "0");
    LoadOptions();
    EXPECT_EQ(TheModule.options.RemapperEnabled, 0);
    EXPECT_TRUE(TheModule.options.KeyAssignments.empty() && Shown().empty());
}

TEST_F(OptionsStoreTest, OldValueIsReadOnANewHostAndTheNewOneWritten) {
    // Only the old name holds a value, and this year-2000 host still reads it. It holds the
    // NumLock record, so no offer follows.
    Store("Assignments", std::string("1") + kNumLockText);
    LoadOptions();
    testsupport::ExpectLines({"[x] #144 -> BACKSP (speedy)"}, KeyAssignmentLines());
    EXPECT_TRUE(Shown().empty());
    // SaveKeyAssignments writes through the process registry, which must have the settings key
    // open (see SavingNeedsAnOpenKey). The test opens the key here and closes it after the save.
    ASSERT_TRUE(TheModule.process.Registry->OpenKey(kSettingsKey, false));
    // Turning the remapper off before saving shows that the saved leading digit follows the
    // current flag, 0, and not the 1 that was read.
    TheModule.options.RemapperEnabled = 0;
    EXPECT_TRUE(SaveKeyAssignments());
    TheModule.process.Registry->CloseKey();
    EXPECT_EQ(Stored("Assignments2K"), std::string("0") + kNumLockText);
    // The old value is left exactly as it was; only the new name is written.
    EXPECT_EQ(Stored("Assignments"), std::string("1") + kNumLockText);
}

TEST_F(OptionsStoreTest, OldHostsUseTheOldNamesOnly) {
    // An old host drops the "2K"/"2k" suffix from both names. The value under "Assignments2K" is
    // ignored, even though it holds a NumLock record.
    TheAccessLayer.host.year = 1998;
    EXPECT_STREQ(AssignmentsValueName(), "Assignments");
    EXPECT_STREQ(NumLockOfferValueName(), "asknl");
    Store("Assignments2K", std::string("1") + kNumLockText);
    Store("Assignments", std::string("0") + kDefaultAssignmentDigits);
    win::QueueMessageBoxAnswer(win::IDNO);
    // The four defaults under the old name have no NumLock record, so the offer comes, is
    // declined, and is remembered under "asknl" only.
    LoadOptions();
    EXPECT_EQ(TheModule.options.KeyAssignments.size(), 4u);
    EXPECT_EQ(TheModule.options.RemapperEnabled, 0);
    EXPECT_EQ(Stored("asknl"), "1");
    EXPECT_EQ(Stored("asknl2k"), std::nullopt);
    TheModule.process.Registry->OpenKey(kSettingsKey, false);
    // Dropping the last of the four records leaves three. The saved text is therefore the flag and
    // the first 3 × 30 = 90 digits of the defaults, and the new-name value stays untouched.
    TheModule.options.KeyAssignments.pop_back();
    EXPECT_TRUE(SaveKeyAssignments());
    TheModule.process.Registry->CloseKey();
    EXPECT_EQ(Stored("Assignments"), std::string("0") + std::string(kDefaultAssignmentDigits).substr(0, 90));
    EXPECT_EQ(Stored("Assignments2K"), std::string("1") + kNumLockText);
}

TEST_F(OptionsStoreTest, RoundTripThroughTheRegistry) {
    KeyAssignment menu = MakeKeyAssignment(116, 40017, true, KeyAssignment::kAsk, true);
    menu.SetModifiers(true, true, false);
    // The flags combine kSpeedyOnly with one more bit. SetModifiers is used on the first record
    // and SetNewModifiers on the second, so both kinds of modifier setting have to survive the
    // registry.
    KeyAssignment key = MakeKeyAssignment(65, 90, false, KeyAssignment::kSpeedyOnly | 0x80, false);
    key.SetNewModifiers(false, false, true);
    TheModule.options.KeyAssignments = {menu, key};
    TheModule.options.RemapperEnabled = 1;
    TheModule.process.Registry->OpenKey(kSettingsKey, true);
    ASSERT_TRUE(SaveKeyAssignments());
    TheModule.process.Registry->CloseKey();
    // With no stored offer value and no NumLock record, the load would show the offer; storing "1"
    // keeps it away.
    Store("asknl2k", "1");
    TheModule.options.KeyAssignments.clear();
    TheModule.options.RemapperEnabled = 0;
    // The list and the flag are cleared first, so whatever matches below came from the registry.
    LoadOptions();
    ASSERT_EQ(TheModule.options.KeyAssignments.size(), 2u);
    EXPECT_EQ(TheModule.options.KeyAssignments[0], menu);
    EXPECT_EQ(TheModule.options.KeyAssignments[1], key);
    EXPECT_EQ(TheModule.options.RemapperEnabled, 1);
}

TEST_F(OptionsStoreTest, SavingNeedsAnOpenKey) {
    TheModule.options.KeyAssignments = DefaultKeyAssignments();
    TheModule.process.Registry->CloseKey();
    // With the key closed, the save reports failure and writes no value.
    EXPECT_FALSE(SaveKeyAssignments());
    EXPECT_EQ(Stored("Assignments2K"), std::nullopt);
}

TEST_F(OptionsStoreTest, DamagedRecordsAreReadWithoutReadingPastTheText) {
    Store("asknl2k", "1");
    // One malformed pair in the first record; the second is cut short after 29 digits.
    Store("Assignments2K", std::string("1") + "2E00ZZ000000000100000000000000" + "2400240000000101000000000000F");
    LoadOptions();
    // The record count comes from the whole text, leading digit included: 1 + 30 + 29 = 60
    // characters, 60 / 2 = 30 bytes, 30 / 15 = 2 records. The short second record is therefore
    // still read.
    ASSERT_EQ(TheModule.options.KeyAssignments.size(), 2u);
    EXPECT_EQ(TheModule.options.KeyAssignments[0].Key(), 46);
    EXPECT_EQ(TheModule.options.KeyAssignments[0].Target(), 0);
    EXPECT_EQ(TheModule.options.KeyAssignments[0].Flags(), KeyAssignment::kAsk);
    EXPECT_EQ(TheModule.options.KeyAssignments[1].Key(), 36);
    // Byte 14 needs digits 29 and 30 of the record, and only the 29th ("F") is there. The half
    // pair is not used, and the byte stays 0 rather than being read past the end of the text.
    EXPECT_EQ(TheModule.options.KeyAssignments[1].bytes[14], 0);
    // Text beyond whole records is ignored: (33 / 2) / 15 = 1 record.
    Store("Assignments2K", std::string("0") + kNumLockText + "12");
    LoadOptions();
    EXPECT_EQ(TheModule.options.KeyAssignments.size(), 1u);
}

TEST_F(OptionsStoreTest, AValueOfAnotherTypeLeavesItsSettingAlone) {
    Store("asknl2k", "1");
    {
        vcl::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
        // Integers are written under all three names where the load expects text.
        registry.WriteInteger("Assignments2K", 5);
        registry.WriteInteger("ExplorerHotkey", 5);
        registry.WriteInteger("ExplorerMetatool", 5);
    }
    // A list and a hotkey key that differ from the defaults, so that keeping them shows the
    // wrongly typed values were skipped.
    TheModule.options.KeyAssignments = {NumLockKeyAssignment()};
    TheModule.options.ExplorerHotkeyKey = 112;
    LoadOptions();
    testsupport::ExpectLines({"[x] #144 -> BACKSP (speedy)"}, KeyAssignmentLines());
    // The metatool key, never set by the test, keeps 0, the value it had after the fixture's
    // reset.
    EXPECT_EQ(std::pair(TheModule.options.ExplorerHotkeyKey, TheModule.options.ExplorerMetatoolKey),
              (std::pair<uint8_t, uint8_t>(112, 0)));
}

// One stored "ExplorerHotkey" text, with the key and modifier values the load should make of it.
struct HotkeyCase {
    const char* stored;
    uint8_t key;
    uint8_t shift;
    uint8_t ctrl;
    uint8_t alt;
};

class HotkeyValueTest : public OptionsStoreTest, public ::testing::WithParamInterface<HotkeyCase> {};

TEST_P(HotkeyValueTest, HotkeyFromItsStoredText) {
    // Storing the offer value keeps the NumLock dialog out of every case.
    Store("asknl2k", "1");
    Store("ExplorerHotkey", GetParam().stored);
    LoadOptions();
    EXPECT_EQ(TheModule.options.ExplorerHotkeyKey, GetParam().key);
    EXPECT_EQ(TheModule.options.ExplorerHotkeyShift, GetParam().shift);
    EXPECT_EQ(TheModule.options.ExplorerHotkeyCtrl, GetParam().ctrl);
    EXPECT_EQ(TheModule.options.ExplorerHotkeyAlt, GetParam().alt);
}

// As the cases show, the characters at positions 0, 1 and 2 turn on Shift, Ctrl and Alt when they
// are "S", "C" and "A". The rest must be a whole number from 0 to 255 to become the key. Otherwise
// the key is 9: "sca300" and "sca-1" are out of range, "Sca65x" has trailing text, and "sca" has
// no number. "xyA0" gives key 0 with Alt only.
INSTANTIATE_TEST_SUITE_P(Texts, HotkeyValueTest,
                         ::testing::Values(HotkeyCase{"sca9", 9, 0, 0, 0}, HotkeyCase{"SCA112", 112, 1, 1, 1},
                                           HotkeyCase{"sCa81", 81, 0, 1, 0}, HotkeyCase{"sca", 9, 0, 0, 0},
                                           HotkeyCase{"Sca65x", 9, 1, 0, 0}, HotkeyCase{"S", 9, 1, 0, 0},
                                           HotkeyCase{"xyA0", 0, 0, 0, 1}, HotkeyCase{"sca300", 9, 0, 0, 0},
                                           HotkeyCase{"sca-1", 9, 0, 0, 0}, HotkeyCase{"sC", 9, 0, 1, 0},
                                           HotkeyCase{"scA", 9, 0, 0, 1}),
                         testsupport::NameBy(&HotkeyCase::stored));

// One stored "ExplorerMetatool" text, or none, with the key the load should make of it.
struct MetatoolCase {
    const char* stored;  ///< nullptr: no value
    uint8_t key;
};

class MetatoolValueTest : public OptionsStoreTest, public ::testing::WithParamInterface<MetatoolCase> {};

TEST_P(MetatoolValueTest, MetatoolFromItsStoredText) {
    Store("asknl2k", "1");
    // The key is preset to 'Q', so the no-value case shows that the load sets the default '1'
    // instead of keeping the old key.
    TheModule.options.ExplorerMetatoolKey = 'Q';
    if (GetParam().stored != nullptr) {
        Store("ExplorerMetatool", GetParam().stored);
    }
    LoadOptions();
    EXPECT_EQ(TheModule.options.ExplorerMetatoolKey, GetParam().key);
}

// No value gives '1' and an empty text gives 0. Otherwise the first character is taken in
// uppercase, so "x" gives 'X' and "ab" gives 'A'.
INSTANTIATE_TEST_SUITE_P(Texts, MetatoolValueTest,
                         ::testing::Values(MetatoolCase{nullptr, '1'}, MetatoolCase{"", 0}, MetatoolCase{"x", 'X'},
                                           MetatoolCase{"7", '7'}, MetatoolCase{"ab", 'A'}),
                         testsupport::NameBy(&MetatoolCase::stored));

}  // namespace
