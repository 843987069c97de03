// Font annotation files: reading them at start-up from the folder the host's settings file
// names, and the lookups.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/hostapi/bytes.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "service/font_annotations.h"
#include "service/host_imports.h"
#include "service/lumvar.h"
#include "tests/service/lumvar_fixture.h"

namespace {

using lumvartest::Bytes;

// One slot entry as FanWriter lays it out: the slot number and six 32-bit values. These are the
// same 26 bytes (2 + 6 x 4) that GetFANSlotInfo fills and Table reads back.
struct Slot {
    int16_t slot;
    std::array<int32_t, 6> values;
};

/// Writes .FAN files in either byte order.
class FanWriter {
public:
    // The header is headerLength zero bytes, with its own length as a 16-bit word at byte 96 and
    // the byte-order mark at byte 98: 1 when swapped, 2 otherwise. Chunks are appended after it,
    // so the first chunk begins at headerLength.
    explicit FanWriter(bool swapped, int16_t headerLength = 512) : m_swapped(swapped) {
        m_bytes.assign(static_cast<size_t>(headerLength), 0);
        I16At(96, headerLength);
        m_bytes[98] = swapped ? 1 : 2;
    }
    // Appends one font chunk: type 14, then a 32-bit length that counts its own 6-byte head, a
    // 36-byte name entry (type 1, length 36, 32 name bytes) and the entries. With two slots that
    // is 6 + 36 + 2 x 30 = 102. Extra entries go before the slots, so a reader must skip them to
    // reach the slots.
    void Font(const std::string& name, const std::vector<Slot>& slots, const Bytes& extraEntries = {}) {
        Bytes entries = extraEntries;
        for (const Slot& slot : slots) {
            Append(entries, I16(2));
            // Each slot entry's length of 30 covers its type, length and slot number (6 bytes) and
            // the six 32-bit values (24 bytes).
            Append(entries, I16(30));
            Append(entries, I16(slot.slot));
            for (const int32_t value : slot.values) {
                Append(entries, I32(value));
            }
        }
        Append(m_bytes, I16(14));
        Append(m_bytes, I32(static_cast<int32_t>(6 + 36 + entries.size())));
        Append(m_bytes, I16(1));
        Append(m_bytes, I16(36));
        Bytes fontName(32, 0);
        // At most 31 characters are copied into the zeroed 32 bytes, so the stored name always
        // keeps a terminator.
        std::memcpy(fontName.data(), name.data(), std::min<size_t>(name.size(), 31));
        Append(m_bytes, fontName);
        Append(m_bytes, entries);
    }
    // A chunk of another type filled with payload bytes of 0xCC. As for fonts, its length includes
    // the 6-byte head.
    void OtherChunk(int16_t type, size_t payload) {
        Append(m_bytes, I16(type));
        Append(m_bytes, I32(static_cast<int32_t>(6 + payload)));
        Append(m_bytes, Bytes(payload, 0xCC));
    }
    /// An entry that is not a slot.
    Bytes Entry(int16_t type, int16_t length) const {
        Bytes entry;
        Append(entry, I16(type));
        Append(entry, I16(length));
        // The stated length sets the entry's size, but never below the 4-byte head. Lengths of 0
        // or below therefore still give a type and a length to read.
        entry.resize(static_cast<size_t>(std::max<int16_t>(length, 4)), 0xDD);
        return entry;
    }
    // cutTo truncates the written file, for files whose last chunk ends early; the default writes
    // every byte.
    void Write(const std::filesystem::path& path, size_t cutTo = SIZE_MAX) const {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(m_bytes.data()),
                  static_cast<std::streamsize>(std::min(cutTo, m_bytes.size())));
    }
    size_t Size() const { return m_bytes.size(); }
    // Raw gives direct access so tests can change bytes after building a file, such as the
    // byte-order mark or a chunk length.
    Bytes& Raw() { return m_bytes; }

private:
    static void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }
    // Writes through hostapi, then reverses the bytes when swapped, so a swapped file holds every
    // number in the opposite order to a native one.
    Bytes I16(int16_t value) const {
        Bytes bytes(2);
        hostapi::WriteI16(bytes.data(), 0, value);
        if (m_swapped) {
            std::swap(bytes[0], bytes[1]);
        }
        return bytes;
    }
    Bytes I32(int32_t value) const {
        Bytes bytes(4);
        hostapi::WriteI32(bytes.data(), 0, value);
        if (m_swapped) {
            std::reverse(bytes.begin(), bytes.end());
        }
        return bytes;
    }
    void I16At(size_t offset, int16_t value) {
        const Bytes bytes = I16(value);
        m_bytes[offset] = bytes[0];
        m_bytes[offset + 1] = bytes[1];
    }

    bool m_swapped;
    Bytes m_bytes;
};

/// The host's font table as services 21 and 22 would answer it.
std::map<int16_t, std::string>& HostFonts() {
    // One function-local map shared by both fakes and the fixture. TearDown clears it, so fonts do
    // not carry into the next test.
    static std::map<int16_t, std::string> fonts;
    return fonts;
}
// Answers 1 and copies the name when the number is in the table, else 0. Number 8 answers 1 with
// an empty name.
int16_t FakeFontName(int16_t number, char* buffer, hostapi::InterfaceVersion) {
    const auto it = HostFonts().find(number);
    if (it == HostFonts().end()) {
        return 0;
    }
    std::strcpy(buffer, it->second.c_str());
    return 1;
}
// Searches by name in ascending number order and answers the first match, or 0 when nothing
// matches.
int16_t FakeFontNumber(const char* name, hostapi::InterfaceVersion) {
    for (const auto& [number, font] : HostFonts()) {
        if (font == name) {
            return number;
        }
    }
    return 0;
}

// Two slots for one font. 70000 and the negative values survive only if the values are read as
// signed 32-bit numbers.
const std::vector<Slot> kMaestroSlots = {{33, {1, 2, 3, 4, 5, 6}}, {34, {-1, -2, -3, 70000, 0, 9}}};

class FontAnnotationsTest : public lumvartest::LumvarHostTest {
protected:
    // Leftovers are checked before the font table is cleared and before the base fixture is torn
    // down.
    void TearDown() override {
        ExpectNothingLeft();
        HostFonts().clear();
        LumvarHostTest::TearDown();
    }
    /// The host's settings file names `folder` (none when empty).
    void SettingsFile(const std::string& folder) {
        // Any earlier settings file is removed first, so an empty folder leaves no key at all
        // rather than an old one. The file's path goes after -i on the command line.
        const auto ini = TempFolder() / "finale.ini";
        std::filesystem::remove(ini);
        if (!folder.empty()) {
            ASSERT_TRUE(win::WritePrivateProfileString("Directories", "FontAnnotationDir", folder, ini.string()));
        }
        win::SetCommandLine("finale.exe -i" + ini.string());
    }
    std::filesystem::path Folder(const char* name) {
        const auto folder = TempFolder() / name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Host font numbers 5 to 8. The first two have annotations, 7 has a name that no file
    // annotates, and 8 has an empty name. Only the two font services are replaced; the rest of the
    // current imports are kept.
    void FakeHostFonts() {
        HostFonts() = {{5, "Maestro"}, {6, "Petrucci"}, {7, "Unknown"}, {8, ""}};
        lumvar::HostImports imports = lumvar::Imports();
        imports.FontName = FakeFontName;
        imports.FontNumber = FakeFontNumber;
        lumvar::UseHostImports(imports);
    }
    /// Each lookup answers `error` (the extended one asked for entry `entry`).
    static void ExpectEveryLookupFails(int16_t entry, int16_t error) {
        int16_t err = -1;
        EXPECT_EQ(lumvar::GetFANInfo(0, 0, &err), -1);
        EXPECT_EQ(err, error);
        std::array<uint8_t, 26> slot{};
        EXPECT_EQ(lumvar::GetFANSlotInfo(5, 33, slot.data(), 26), error);
        std::array<char, 80> name{};
        EXPECT_EQ(lumvar::GetFANExtendedInfo(entry, name.data(), 80, 0), error);
    }
    // One line per table font: its name, its file and each slot as number=values. Each 26-byte
    // slot is read as a 16-bit number at byte 0 and 32-bit values from byte 2.
    std::vector<std::string> Table() {
        std::vector<std::string> table;
        for (const auto& font : lumvar::AnnotatedFonts()) {
            std::string row = font.fontName + " in " + font.fileName + ":";
            for (const auto& slot : font.slots) {
                row += " " + std::to_string(hostapi::ReadI16(slot.data(), 0)) + "=";
                for (size_t v = 0; v < 6; ++v) {
                    row += (v == 0 ? "" : ",") + std::to_string(hostapi::ReadI32(slot.data(), 2 + 4 * v));
                }
            }
            table.push_back(row);
        }
        return table;
    }
};

TEST_F(FontAnnotationsTest, Host2000ReadsNothing) {
    // With this host version nothing is read, and every lookup answers 3.
    StartLumvar(0x05000005);
    EXPECT_EQ(lumvar::FontAnnotationState(), lumvar::FAN_OLD_HOST);
    ExpectEveryLookupFails(1, 3);
}

TEST_F(FontAnnotationsTest, NoFolderInTheSettingsFile) {
    // With no folder named, the state is FAN_NO_FOLDER and every lookup answers 7.
    SettingsFile("");
    StartLumvar(0x06000200);
    EXPECT_EQ(lumvar::FontAnnotationState(), lumvar::FAN_NO_FOLDER);
    ExpectEveryLookupFails(2, 7);
}

TEST_F(FontAnnotationsTest, TheTableHolds999Fonts) {
    FanWriter many(false);
    for (int font = 1; font <= 1000; ++font) {
        // 1000 fonts with one slot each go into a single file; the count shows where the table
        // stops.
        many.Font("F" + std::to_string(font), {{1, {}}});
    }
    many.Write(Folder("many") / "many.FAN");
    SettingsFile(Folder("many").string());
    StartLumvar(0x06000200);
    EXPECT_EQ(lumvar::GetFANInfo(0, 0, nullptr), 999);  // the last font finds no room
}

TEST_F(FontAnnotationsTest, ReadsEveryFileOfTheFolder) {
    // Of the five files, only those ending in .FAN, in either case, are read. e.FAN's mark of 3
    // leaves the whole file out. f.FAN keeps the font that ended before the cut and drops the cut
    // one. The empty font adds no row.
    const auto folder = Folder("fan");
    FanWriter a(false);
    a.Font("Maestro", kMaestroSlots, a.Entry(5, 8));  // an entry of another type is skipped
    a.OtherChunk(3, 20);                              // and a chunk of another type
    a.Write(folder / "a.FAN");
    FanWriter b(true);
    b.Font("Empty", {});  // no slots: no table entry, and the fonts after it are read
    b.Font("Petrucci", {{10, {10, 20, 30, 40, 50, 60}}});
    b.Font("Maestro", {{33, {9, 9, 9, 9, 9, 9}}});
    b.Write(folder / "b.fan");
    FanWriter d(false);
    d.Font("NotAnnotation", kMaestroSlots);
    d.Write(folder / "d.txt");
    FanWriter e(false);
    e.Raw()[98] = 3;  // not a readable byte order
    e.Font("Wrong", kMaestroSlots);
    e.Write(folder / "e.FAN");
    FanWriter f(false);
    f.Font("Broken", {{1, {1, 1, 1, 1, 1, 1}}});
    const size_t whole = f.Size();
    f.Font("Cut", kMaestroSlots);
    f.Write(folder / "f.FAN", whole + 20);  // the second font is cut short
    SettingsFile(folder.string());
    StartLumvar(0x06000200);
    EXPECT_EQ(lumvar::FontAnnotationState(), lumvar::FAN_LOADED);
    testsupport::ExpectLines(
        {"Maestro in a.FAN: 33=1,2,3,4,5,6 34=-1,-2,-3,70000,0,9", "Petrucci in b.fan: 10=10,20,30,40,50,60",
         "Maestro in b.fan: 33=9,9,9,9,9,9", "Broken in f.FAN: 1=1,1,1,1,1,1"},
        Table());

    int16_t err = -1;
    // GetFANInfo's first argument picks the question. 0 asks for the number of fonts. 4 asks for
    // the slot count of a 0-based table entry: entry 0 has 2 slots, and entry 4 is past the last,
    // giving error 4. 5 is no question and gives error 3.
    EXPECT_EQ(lumvar::GetFANInfo(0, 0, &err), 4);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(lumvar::GetFANInfo(4, 0, &err), 2);
    EXPECT_EQ(lumvar::GetFANInfo(4, 4, &err), -1);
    EXPECT_EQ(err, 4);
    EXPECT_EQ(lumvar::GetFANInfo(5, 0, &err), -1);
    EXPECT_EQ(err, 3);
    std::array<char, 80> text{};
    // The first argument picks the field: 1 is the file name, needing at least 80 bytes, and 2 is
    // the font name, needing at least 32. The last argument is the 0-based table entry. Field 3
    // answers 3, and an entry past the end answers 4 even with a null pointer and a short size.
    EXPECT_EQ(lumvar::GetFANExtendedInfo(1, text.data(), 80, 1), 0);
    EXPECT_STREQ(text.data(), "b.fan");
    text.fill('x');
    EXPECT_EQ(lumvar::GetFANExtendedInfo(2, text.data(), 32, 1), 0);
    EXPECT_EQ(std::string(text.data(), 10), std::string("Petrucci\0x", 10));  // nothing past the terminator
    EXPECT_EQ(lumvar::GetFANExtendedInfo(1, text.data(), 79, 1), 13);
    EXPECT_EQ(lumvar::GetFANExtendedInfo(2, text.data(), 31, 1), 13);
    EXPECT_EQ(lumvar::GetFANExtendedInfo(2, text.data(), 32, 4), 4);
    EXPECT_EQ(lumvar::GetFANExtendedInfo(3, text.data(), 80, 0), 3);
    EXPECT_EQ(lumvar::GetFANExtendedInfo(2, nullptr, 32, 0), 2);
    EXPECT_EQ(lumvar::GetFANExtendedInfo(2, nullptr, 31, 9), 4);  // the pointer is tested last

    // Terminating the extension empties the font table.
    lumvar::FinaleExtensionTerminate(nullptr);
    EXPECT_TRUE(lumvar::AnnotatedFonts().empty());
}

TEST_F(FontAnnotationsTest, LookupsByHostFontNumber) {
    const auto folder = Folder("fan");
    FanWriter a(false);
    a.Font("Maestro", kMaestroSlots);
    a.Write(folder / "a.FAN");
    FanWriter b(false);
    b.Font("Petrucci", {{10, {10, 20, 30, 40, 50, 60}}});
    b.Font("Maestro", {{33, {9, 9, 9, 9, 9, 9}}});
    b.Write(folder / "b.FAN");
    SettingsFile(folder.string());
    StartLumvar(0x06000200);
    FakeHostFonts();

    // GetFANSlotInfo takes a host font number and a slot, and the font is found through the host's
    // name for that number. Two files annotate font 5's name, and the first file's entry answers:
    // slot 34 exists there, and slot 33 reads 1, not 9.
    std::array<uint8_t, 26> slot{};
    ASSERT_EQ(lumvar::GetFANSlotInfo(5, 34, slot.data(), 26), 0);  // the first file's Maestro wins
    EXPECT_EQ(hostapi::ReadI16(slot.data(), 0), 34);
    EXPECT_EQ(hostapi::ReadI32(slot.data(), 2 + 4 * 3), 70000);
    EXPECT_EQ(lumvar::GetFANSlotInfo(5, 33, slot.data(), 26), 0);
    EXPECT_EQ(hostapi::ReadI32(slot.data(), 2), 1);
    EXPECT_EQ(lumvar::GetFANSlotInfo(5, 99, slot.data(), 26), 18);
    EXPECT_EQ(lumvar::GetFANSlotInfo(7, 33, slot.data(), 26), 17);  // a font without annotation
    EXPECT_EQ(lumvar::GetFANSlotInfo(8, 33, slot.data(), 26), 4);   // an unused font number
    EXPECT_EQ(lumvar::GetFANSlotInfo(9, 33, slot.data(), 26), 4);
    EXPECT_EQ(lumvar::GetFANSlotInfo(5, 33, slot.data(), 25), 13);
    EXPECT_EQ(lumvar::GetFANSlotInfo(5, 33, nullptr, 26), 2);

    int16_t err = -1;
    // Question 1 maps a host font number to its 0-based table entry: 6 gives 1, 5 gives 0, and the
    // unannotated 7 gives 17. Question 2 maps an entry back to a host number, so 1 gives 6.
    // Question 3 gives a host font's slot count: 5 has 2, and the unknown 9 gives 4.
    EXPECT_EQ(lumvar::GetFANInfo(1, 6, &err), 1);
    EXPECT_EQ(lumvar::GetFANInfo(1, 5, &err), 0);
    EXPECT_EQ(lumvar::GetFANInfo(1, 7, &err), -1);
    EXPECT_EQ(err, 17);
    EXPECT_EQ(lumvar::GetFANInfo(2, 1, &err), 6);
    EXPECT_EQ(lumvar::GetFANInfo(3, 5, &err), 2);
    EXPECT_EQ(lumvar::GetFANInfo(3, 9, &err), -1);
    EXPECT_EQ(err, 4);
}

TEST_F(FontAnnotationsTest, WithoutTheHostsFontServicesNoFontIsKnown) {
    const auto folder = Folder("fan");
    FanWriter a(false);
    a.Font("Maestro", kMaestroSlots);
    a.Write(folder / "a.FAN");
    // The folder is named with a trailing separator. With the font-name service removed, font 5
    // cannot be named, so it answers 4 like an unused number, and a debug line records the missing
    // service.
    SettingsFile(folder.string() + "/");
    StartLumvar(0x06000200);
    WithoutImports(&lumvar::HostImports::FontName);
    std::array<uint8_t, 26> slot{};
    EXPECT_EQ(lumvar::GetFANSlotInfo(5, 33, slot.data(), 26), 4);
    const auto& lines = win::TranscriptLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[debug] Lumvar2000: the host does not offer font names (service 21); it is not available "
                        "in this build"),
              lines.end());
}

TEST_F(FontAnnotationsTest, BothByteOrdersReadAlike) {
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "native");
        const auto folder = Folder(swapped ? "swapped" : "native");
        // A 600-byte header, and an unknown entry of length 12 before the first font's slots, are
        // both skipped by their stated lengths.
        FanWriter file(swapped, 600);  // a longer header is skipped
        file.Font("Maestro", kMaestroSlots, file.Entry(7, 12));
        file.Font("Opus", {{-3, {100, -100, 0x12345678, 0, 1, -1}}});
        file.Write(folder / "x.FAN");
        // Freeing before each read leaves only this file's fonts in the table, so both byte orders
        // must give identical rows.
        lumvar::FreeFontAnnotations();
        lumvar::ReadFontAnnotationFile((folder / "x.FAN").string(), "x.FAN");
        testsupport::ExpectLines(
            {"Maestro in x.FAN: 33=1,2,3,4,5,6 34=-1,-2,-3,70000,0,9", "Opus in x.FAN: -3=100,-100,305419896,0,1,-1"},
            Table());
    }
    // A file name longer than the table's 80 bytes keeps its first 79 characters.
    lumvar::ReadFontAnnotationFile((Folder("swapped") / "x.FAN").string(), std::string(90, 'n'));
    // This read follows no free, so it appends, and back() is the last font of this read, carrying
    // the long name.
    EXPECT_EQ(lumvar::AnnotatedFonts().back().fileName, std::string(79, 'n'));
}

TEST_F(FontAnnotationsTest, BrokenEntriesEndTheFontsEntries) {
    const auto folder = Folder("fan");
    // None of these lengths can be walked: 0 would never advance, -8 points backward, and 2 is
    // shorter than the 4-byte entry head.
    for (const int16_t length : std::initializer_list<int16_t>{0, -8, 2}) {
        SCOPED_TRACE(length);
        FanWriter file(false);
        // A slot entry, then an entry whose length cannot be walked, then another slot.
        file.Font("Maestro", {{33, {1, 2, 3, 4, 5, 6}}});
        Bytes& raw = file.Raw();
        // The broken entry is written byte by byte: type 5, then the length, low byte first.
        Bytes broken = {5, 0, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>((length >> 8) & 0xFF)};
        // The first chunk's 32-bit length sits after its 2-byte type, which starts where the
        // 512-byte header ends.
        const size_t chunkLengthAt = 512 + 2;
        raw.insert(raw.end(), broken.begin(), broken.end());
        Bytes slot(34, 0);
        hostapi::WriteI16(slot.data(), 0, 2);
        hostapi::WriteI16(slot.data(), 2, 30);
        hostapi::WriteI16(slot.data(), 4, 40);
        raw.insert(raw.end(), slot.begin(), slot.end());
        // The chunk length grows by the 4 broken bytes and the 34 slot bytes, so both lie inside
        // the font's chunk. Slot 40 is still not read, because the broken entry ends the entries.
        hostapi::WriteI32(raw.data(), chunkLengthAt, hostapi::ReadI32(raw.data(), chunkLengthAt) + 4 + 34);
        file.Write(folder / "x.FAN");
        lumvar::FreeFontAnnotations();
        lumvar::ReadFontAnnotationFile((folder / "x.FAN").string(), "x.FAN");
        testsupport::ExpectLines({"Maestro in x.FAN: 33=1,2,3,4,5,6"}, Table());
    }
}

TEST_F(FontAnnotationsTest, ChunkLengthsBeyondTheFileEndIt) {
    const auto folder = Folder("fan");
    FanWriter file(false);
    file.Font("Maestro", kMaestroSlots);
    const size_t first = file.Size();
    file.Font("Huge", kMaestroSlots);
    // The second chunk's length, which follows its 2-byte type, is set far past the file's end.
    // The first font stays and the second is dropped.
    hostapi::WriteI32(file.Raw().data(), first + 2, 0x7FFFFFF0);
    file.Write(folder / "x.FAN");
    lumvar::FreeFontAnnotations();
    lumvar::ReadFontAnnotationFile((folder / "x.FAN").string(), "x.FAN");
    testsupport::ExpectLines({"Maestro in x.FAN: 33=1,2,3,4,5,6 34=-1,-2,-3,70000,0,9"}, Table());
}

}  // namespace
