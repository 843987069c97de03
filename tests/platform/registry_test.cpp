// The registry and its file: values of every kind survive a write and a fresh load, the file
// reads back as written, and a damaged file is refused with the line that is wrong.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/vcl/registry.h"
#include "platform/win/registry.h"
#include "platform/win/transcript.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
// The case file holding the expected file listing ("WrittenFile") and the damaged value lines with
// their messages ("DamagedValues").
constexpr const char* kCases = "platform/registry.cases";

// The helpers read and overwrite the file that RegistryFile() names, so a test can compare its
// bytes or plant a broken file before loading it.
class RegistryTest : public testsupport::DesktopTest {
protected:
    std::string FileText() { return testsupport::FileText(RegistryFile()); }
    // Binary mode writes each "\n" as one byte, so the line numbers in the refusal messages count
    // exactly the lines of the given text. The temporary stream flushes and closes at the end of
    // the statement.
    void WriteFile(const std::string& text) { std::ofstream(RegistryFile(), std::ios::binary) << text; }
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
    {
        // The block closes this writing registry before the file text is captured and the file is
        // loaded again.
        vcl::TRegistry registry;
        // With true, OpenKey may create the key.
        ASSERT_TRUE(registry.OpenKey("Software\\HALVORAN", true));
        registry.WriteString("Plain", "Vx 1.88d");
        // A quote, backslashes, a newline, a tab, a control byte and a non-ASCII letter all have
        // to pass through the file's quoted-string form and come back unchanged.
        registry.WriteString("Tricky", "a \"quoted\" \\path\\\nsecond line\ttab \x01 Ümlaut");
        registry.WriteString("Empty", "");
        registry.WriteInteger("Number", -2);
        registry.WriteBinaryData("Bytes", {0x00, 0xFF, 0x10});
        // A second key under Software, so the file holds more than one section.
        ASSERT_TRUE(registry.OpenKey("Software\\Lumvar", true));
        registry.WriteString("Preferences", "x");
    }
    // The text after the first save, kept to show at the end that a load followed by a save gives
    // it back byte for byte.
    const std::string written = FileText();
    // The reads below come from what the loaded file holds, not from the writes above.
    ASSERT_TRUE(win::UseRegistryFile(RegistryFile().string()));
    vcl::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("software\\halvoran", false));  // keys are found in any case
    EXPECT_EQ(registry.ReadString("Plain"), "Vx 1.88d");
    // The lowercase name "tricky" finds "Tricky", so value names also match in any case.
    EXPECT_EQ(registry.ReadString("tricky"), "a \"quoted\" \\path\\\nsecond line\ttab \x01 Ümlaut");
    EXPECT_TRUE(registry.ValueExists("Empty"));
    EXPECT_EQ(registry.ReadString("Empty"), "");
    EXPECT_EQ(registry.ReadInteger("Number"), -2);
    EXPECT_EQ(registry.ReadBinaryData("Bytes"), (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
    EXPECT_FALSE(registry.ValueExists("Missing"));
    // A missing value reads as an empty string without throwing. Only a value of another kind, as
    // below, throws.
    EXPECT_EQ(registry.ReadString("Missing"), "");
    // "Number" holds an integer, so reading it as a string throws ERegistryException.
    EXPECT_THROW(registry.ReadString("Number"), vcl::ERegistryException);
    // Loading and writing again gives the same file.
    registry.WriteString("Plain", "Vx 1.88d");
    // The write makes the file be saved again. Equal text shows that saving what was loaded
    // reproduces the file exactly.
    EXPECT_EQ(FileText(), written);
}

TEST_F(RegistryTest, FileFormatIsSortedAndReadable) {
    vcl::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\HALVORAN", true));
    registry.WriteString("b", "2");
    // "A" is written after "b", so the expected listing tests the sorted order, not the order of
    // writing.
    registry.WriteString("A", "1");
    registry.WriteInteger("n", 10);
    registry.WriteBinaryData("h", {0xAB, 0x01});
    const std::vector<std::string> expected = testsupport::DataListing(kCases, "WrittenFile");
    std::vector<std::string> lines;
    std::istringstream in(FileText());
    // getline drops each '\n', so the expected lines carry no line ends.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    testsupport::ExpectLines(expected, lines);
}

TEST_F(RegistryTest, DamagedFileIsRefusedNamingTheLine) {
    WriteFile("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\X]\n\"a\"=\"1\"\n\"b\"=\"open\n");
    std::string error;
    EXPECT_FALSE(win::UseRegistryFile(RegistryFile().string(), &error));
    EXPECT_NE(error.find(":5: unterminated string"), std::string::npos) << error;
    // Nothing of the damaged file is kept.
    win::Hkey key{};
    EXPECT_EQ(win::RegOpenKeyEx(win::HKEY_CURRENT_USER, "Software\\X", win::KEY_READ, key), win::ERROR_FILE_NOT_FOUND);

    WriteFile("REGEDIT4\n");
    EXPECT_FALSE(win::UseRegistryFile(RegistryFile().string(), &error));
    EXPECT_NE(error.find(":1: the file does not begin with"), std::string::npos) << error;

    WriteFile("");
    EXPECT_FALSE(win::UseRegistryFile(RegistryFile().string(), &error));
    EXPECT_EQ(error, RegistryFile().string() +
                         ":1: the file is empty: it does not begin with \"Windows Registry Editor Version 5.00\"");
    // Blank lines and ';' comment lines are skipped, so a file holding only those gets the same
    // message as an empty file.
    WriteFile("\n; only a comment\n\n");
    EXPECT_FALSE(win::UseRegistryFile(RegistryFile().string(), &error));
    EXPECT_EQ(error, RegistryFile().string() +
                         ":1: the file is empty: it does not begin with \"Windows Registry Editor Version 5.00\"");

    WriteFile("Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software]\n");
    EXPECT_FALSE(win::UseRegistryFile(RegistryFile().string(), &error));
    EXPECT_NE(error.find(":2: only keys below HKEY_CURRENT_USER"), std::string::npos) << error;
}

// Each case row supplies a "line" and the full "message" expected for it.
class RegistryDamageTest : public RegistryTest, public ::testing::WithParamInterface<DataCase> {};

// A damaged value line is refused with its line number whatever its numbers hold: the reader
// neither stops the program nor wraps a number into another type.
TEST_P(RegistryDamageTest, AValueLineIsRefusedNamingTheLine) {
    const std::string text =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n" + GetParam()["line"] + "\n";
    WriteFile(text);
    std::string error;
    EXPECT_FALSE(win::UseRegistryFile(RegistryFile().string(), &error));
    EXPECT_EQ(error, RegistryFile().string() + ":4: " + GetParam()["message"]);
    // The refusal leaves the file's bytes as they were.
    EXPECT_EQ(FileText(), text);
    // After the refusal no registry file path is in use.
    EXPECT_TRUE(win::RegistryFilePath().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, RegistryDamageTest,
                         ::testing::ValuesIn(testsupport::DataCases(kCases, "DamagedValues")),
                         testsupport::DataCaseName);

TEST_F(RegistryTest, TheLargestTypeIsKept) {
    // 4294967295 is the largest 32-bit number. It must come back as the value's type unchanged,
    // with the single data byte 01.
    WriteFile("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\"a\"=hex(4294967295):01\n");
    ASSERT_TRUE(win::UseRegistryFile(RegistryFile().string()));
    win::Hkey key{};
    ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_CURRENT_USER, "Software", win::KEY_READ, key), win::ERROR_SUCCESS);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(win::RegQueryValueEx(key, "a", type, data), win::ERROR_SUCCESS);
    EXPECT_EQ(type, 0xFFFFFFFFu);
    EXPECT_EQ(data, std::vector<uint8_t>{1});
}

// A change the file cannot take (the disk is full) is not made: the call says so, the file keeps
// what it held, no temporary file is left and the transcript tells the user.
TEST_F(RegistryTest, AChangeTheFileCannotTakeIsNotMade) {
    win::Hkey key{};
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\HALVORAN", win::KEY_ALL_ACCESS, key),
              win::ERROR_SUCCESS);
    ASSERT_EQ(win::RegSetValueEx(key, "Kept", win::REG_SZ, {'o', 'l', 'd'}), win::ERROR_SUCCESS);
    // Snapshot of the file (holding only Kept="old") and of the temporary folder, so both can be
    // compared after the failed writes.
    const std::string before = FileText();
    const std::vector<std::string> files = testsupport::FileNames(TempFolder());
    // Clearing the transcript means only the messages of the three failing calls below are
    // counted.
    win::ClearTranscript();
    {
        // The limit allows the file only its present size. Each of the three changes would make it
        // larger, so each save fails. The limit ends with this block.
        testsupport::FileSizeLimit full(before.size());
        // Adding a value fails, and so does replacing "old" with 100 bytes and creating two nested
        // keys.
        EXPECT_EQ(win::RegSetValueEx(key, "New", win::REG_SZ, {'n', 'e', 'w'}), win::ERROR_REGISTRY_IO_FAILED);
        EXPECT_EQ(win::RegSetValueEx(key, "Kept", win::REG_SZ, std::vector<uint8_t>(100, 'x')),
                  win::ERROR_REGISTRY_IO_FAILED);
        win::Hkey sub{};
        bool created = true;
        EXPECT_EQ(
            win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\Other\\Deep", win::KEY_ALL_ACCESS, sub, &created),
            win::ERROR_REGISTRY_IO_FAILED);
    }
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(testsupport::FileNames(TempFolder()), files);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // The in-memory registry is also left unchanged: "New" is absent, "Kept" still reads "old",
    // and Software\Other was never made.
    EXPECT_EQ(win::RegQueryValueEx(key, "New", type, data), win::ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(win::RegQueryValueEx(key, "Kept", type, data), win::ERROR_SUCCESS);
    EXPECT_EQ(data, (std::vector<uint8_t>{'o', 'l', 'd'}));
    win::Hkey other{};
    EXPECT_EQ(win::RegOpenKeyEx(win::HKEY_CURRENT_USER, "Software\\Other", win::KEY_READ, other),
              win::ERROR_FILE_NOT_FOUND);
    const std::string said =
        "registry: the file " + RegistryFile().string() + " cannot be written (File too large); the change is not kept";
    // One identical line for each of the three failed calls.
    EXPECT_EQ(win::TranscriptLines(), (std::vector<std::string>{said, said, said}));
    // With room again, deleting works and reaches the file.
    EXPECT_EQ(win::RegDeleteValue(key, "Kept"), win::ERROR_SUCCESS);
    // The deleted value's name no longer appears anywhere in the saved text.
    EXPECT_EQ(FileText().find("Kept"), std::string::npos);
}

TEST_F(RegistryTest, KeysAndValuesThroughTheWindowSystem) {
    win::Hkey key{};
    bool created = false;
    // The last argument reports whether the key was made. It is true here and false when the same
    // path is created again.
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\A\\B", win::KEY_ALL_ACCESS, key, &created),
              win::ERROR_SUCCESS);
    EXPECT_TRUE(created);
    win::Hkey again{};
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\A\\B", win::KEY_ALL_ACCESS, again, &created),
              win::ERROR_SUCCESS);
    EXPECT_FALSE(created);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    EXPECT_EQ(win::RegQueryValueEx(key, "none", type, data), win::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win::RegSetValueEx(key, "v", win::REG_SZ, {'x'}), win::ERROR_SUCCESS);
    EXPECT_EQ(win::RegDeleteValue(key, "v"), win::ERROR_SUCCESS);
    // Deleting the same value a second time reports it as not found.
    EXPECT_EQ(win::RegDeleteValue(key, "v"), win::ERROR_FILE_NOT_FOUND);
    // A key with subkeys cannot be deleted; a leaf can.
    EXPECT_EQ(win::RegDeleteKey(win::HKEY_CURRENT_USER, "Software\\A"), win::ERROR_ACCESS_DENIED);
    std::vector<std::string> names;
    win::Hkey parent{};
    ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_CURRENT_USER, "Software\\A", win::KEY_READ, parent), win::ERROR_SUCCESS);
    // Enumerating Software\A lists only its direct subkey "B".
    EXPECT_EQ(win::RegEnumKeyNames(parent, names), win::ERROR_SUCCESS);
    EXPECT_EQ(names, std::vector<std::string>{"B"});
    EXPECT_EQ(win::RegDeleteKey(win::HKEY_CURRENT_USER, "Software\\A\\B"), win::ERROR_SUCCESS);
    // The handle of a deleted key no longer works.
    EXPECT_EQ(win::RegSetValueEx(key, "v", win::REG_SZ, {'x'}), win::ERROR_INVALID_HANDLE);
    EXPECT_EQ(win::RegCloseKey(key), win::ERROR_SUCCESS);
    // A handle that is already closed cannot be closed again.
    EXPECT_EQ(win::RegCloseKey(key), win::ERROR_INVALID_HANDLE);
}

}  // namespace
