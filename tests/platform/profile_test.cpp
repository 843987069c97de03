// Private profile files: reading values, section and key lists, numbers, and writing.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/handles.h"
#include "platform/win/profile.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
// The case file whose "Reads" section drives ProfileReadTest.
constexpr const char* kCases = "platform/profile.cases";

class ProfileTest : public testsupport::DesktopTest {
protected:
    // The data file is written anew into the temporary folder before each test, so every test
    // starts from the same contents.
    void SetUp() override {
        DesktopTest::SetUp();
        m_file = (TempFolder() / "FINALE.INI").string();
        std::ofstream(m_file) << testsupport::DataFile("platform/profile.ini");
    }
    // The buffer is filled with '#' so that bytes the call did not write can be told apart. `size`
    // may be smaller than the 256-byte buffer to test cutting, and the returned string is exactly
    // as long as the count the call answered.
    std::string Read(std::optional<std::string_view> section, std::optional<std::string_view> key,
                     std::string_view fallback = "", uint32_t size = 256) {
        std::array<char, 256> buffer;
        buffer.fill('#');
        m_copied = win::GetPrivateProfileString(section, key, fallback, buffer.data(), size, m_file);
        return std::string(buffer.data(), m_copied);
    }
    std::string Contents() { return testsupport::FileText(m_file); }

    std::string m_file;
    uint32_t m_copied = 0;
};

class ProfileReadTest : public ProfileTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(ProfileReadTest, ReadsAValue) {
    const DataCase& c = GetParam();
    // Both the buffer form and the string-returning form must give the case's value.
    EXPECT_EQ(Read(c["section"], c["key"], c["fallback"]), c["value"]);
    EXPECT_EQ(win::GetPrivateProfileString(c["section"], c["key"], c["fallback"], m_file), c["value"]);
}

INSTANTIATE_TEST_SUITE_P(Values, ProfileReadTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Reads")),
                         testsupport::DataCaseName);

TEST_F(ProfileTest, AMissingFileGivesTheDefault) {
    m_file = (TempFolder() / "none.ini").string();
    // The error code is cleared first, so the code checked afterwards comes from this read.
    win::SetLastError(0);
    EXPECT_EQ(Read("Directories", "FontAnnotationDir", "none"), "none");
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
}

TEST_F(ProfileTest, TheBufferCutsTheValue) {
    // A size of 1 leaves room only for the terminator. A size of 5 copies four characters and
    // answers 4.
    EXPECT_EQ(Read("Directories", "Single", "", 1), "");
    EXPECT_EQ(Read("Directories", "FontAnnotationDir", "", 5), "C:\\F");
    EXPECT_EQ(m_copied, 4u);
    win::SetLastError(0);
    EXPECT_EQ(win::GetPrivateProfileString("Directories", "Single", "", nullptr, 10, m_file), 0u);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
}

TEST_F(ProfileTest, SectionAndKeyLists) {
    // A null section lists the sections, each ending in a zero. A null key lists that section's
    // keys, and "numbers" finds "Numbers" regardless of case.
    EXPECT_EQ(Read(std::nullopt, std::nullopt), std::string("Directories\0Numbers\0", 20));
    EXPECT_EQ(Read("numbers", std::nullopt), std::string("Answer\0Negative\0Word\0Empty\0", 27));
    // A list cut short answers size - 2 and ends in two zeros.
    std::array<char, 8> buffer;
    buffer.fill('#');
    EXPECT_EQ(win::GetPrivateProfileString(std::nullopt, std::nullopt, "", buffer.data(), 8, m_file), 6u);
    // Expected "Direct" followed by two zeros: six characters fit, and the last two bytes of the
    // eight become zeros.
    EXPECT_EQ(std::string(buffer.data(), 8), std::string("Directo\0", 8).replace(6, 2, std::string("\0\0", 2)));
}

TEST_F(ProfileTest, Numbers) {
    EXPECT_EQ(win::GetPrivateProfileInt("Numbers", "Answer", 5, m_file), 42u);
    // A negative value comes back as the unsigned bit pattern. A non-numeric value gives 0 rather
    // than the default.
    EXPECT_EQ(static_cast<int32_t>(win::GetPrivateProfileInt("Numbers", "Negative", 5, m_file)), -7);
    EXPECT_EQ(win::GetPrivateProfileInt("Numbers", "Word", 5, m_file), 0u);
    EXPECT_EQ(win::GetPrivateProfileInt("Numbers", "Missing", 5, m_file), 5u);
    // Numbers beyond 32 bits give the default, never a wrapped value.
    m_file = (TempFolder() / "large.ini").string();
    // Each limit is paired with the next value past it: 4294967295 and -2147483648 fit, one beyond
    // either does not.
    std::ofstream(m_file) << "[Numbers]\nHuge=99999999999999999999\nLarge=4294967295\nBeyond=4294967296\n"
                             "Lowest=-2147483648\nBelow=-2147483649\n";
    EXPECT_EQ(win::GetPrivateProfileInt("Numbers", "Huge", 5, m_file), 5u);
    EXPECT_EQ(win::GetPrivateProfileInt("Numbers", "Large", 5, m_file), 4294967295u);
    EXPECT_EQ(win::GetPrivateProfileInt("Numbers", "Beyond", 5, m_file), 5u);
    EXPECT_EQ(static_cast<int32_t>(win::GetPrivateProfileInt("Numbers", "Lowest", 5, m_file)), INT32_MIN);
    EXPECT_EQ(win::GetPrivateProfileInt("Numbers", "Below", 5, m_file), 5u);
}

TEST_F(ProfileTest, Writing) {
    // One write replaces a key, one adds a key to a section named in other case, one removes a key
    // with a null value, and one adds a new section. The result must match the expected file.
    ASSERT_TRUE(win::WritePrivateProfileString("Numbers", "Answer", "43", m_file));
    ASSERT_TRUE(win::WritePrivateProfileString("numbers", "Added", "1", m_file));
    ASSERT_TRUE(win::WritePrivateProfileString("Directories", "Single", std::nullopt, m_file));
    ASSERT_TRUE(win::WritePrivateProfileString("New", "Key", "v", m_file));
    EXPECT_EQ(Contents(), testsupport::DataFile("platform/profile-written.ini"));
    // A null key removes the whole section, while other sections stay.
    ASSERT_TRUE(win::WritePrivateProfileString("Numbers", std::nullopt, std::nullopt, m_file));
    EXPECT_EQ(Read("Numbers", "Answer", "gone"), "gone");
    EXPECT_EQ(Read("New", "Key"), "v");
}

TEST_F(ProfileTest, AFailedWriteLeavesTheFileAsItWas) {
    const std::string before = Contents();
    const std::vector<std::string> files = testsupport::FileNames(TempFolder());
    {
        // For this block the file may not grow beyond its present size, so the write that adds a
        // key fails. Afterwards neither the contents nor the folder's file names have changed.
        testsupport::FileSizeLimit full(before.size());
        win::SetLastError(0);
        EXPECT_FALSE(win::WritePrivateProfileString("Numbers", "Added", "1", m_file));
        EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(testsupport::FileNames(TempFolder()), files);
}

TEST_F(ProfileTest, WritingMakesTheFile) {
    m_file = (TempFolder() / "new.ini").string();
    ASSERT_TRUE(win::WritePrivateProfileString("Directories", "FontAnnotationDir", "/fonts", m_file));
    // A missing file is created, with CRLF line ends.
    EXPECT_EQ(Contents(), "[Directories]\r\nFontAnnotationDir=/fonts\r\n");
    win::SetLastError(0);
    // Missing folders are not created; the write fails with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(win::WritePrivateProfileString("A", "B", "C", (TempFolder() / "no/such/folder/x.ini").string()));
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
}

}  // namespace
