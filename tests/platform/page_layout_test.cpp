// The host's page layout (service 41), the two forms of a staff system record and the score-text
// statements of pages, systems, groups, smart shapes and page items.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "platform/host/host.h"
#include "platform/host/page_layout.h"
#include "platform/host/record_dump.h"
#include "platform/host/record_layouts.h"
#include "platform/host/score_builder.h"
#include "platform/host/score_text.h"
#include "platform/hostapi/bytes.h"
#include "platform/hostapi/layout_records.h"
#include "platform/hostapi/services.h"
#include "tests/platform/host_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
constexpr const char* kCases = "platform/page_layout.cases";

using host::Bytes;
using host::RecordKey;
using hostapi::PageLayout;
using hostapi::StaffSystemLayout;

// Reads the signed 16-bit word at `offset` of the record under `key`. A missing record fails the
// test through EXPECT_NE, but the function still returns -9999. A record too short to hold two
// bytes at `offset` also returns -9999, so the caller's comparison fails instead of reading past
// the end. For example, offset 18 reads bytes 18-19 of a 20-byte record, but a 19-byte record
// gives -9999.
int16_t Word(const host::Document& document, const RecordKey& key, size_t offset) {
    const Bytes* bytes = document.Records().Find(key);
    EXPECT_NE(bytes, nullptr) << key.Description();
    return bytes == nullptr || bytes->size() < offset + 2 ? int16_t{-9999} : hostapi::ReadI16(bytes->data(), offset);
}

// The key of system `n` in the 24-byte form (the 2001 tag); the incidence is always 0.
RecordKey System(int16_t n) {
    return RecordKey::Other(hostapi::kTagStaffSystem2001, n, 0);
}
// The key of the same system in the 20-byte form, under the older tag.
RecordKey System20(int16_t n) {
    return RecordKey::Other(hostapi::kTagStaffSystem, n, 0);
}
// The key of page `n`, whose record holds that page's first system.
RecordKey Page(int16_t n) {
    return RecordKey::Other(hostapi::kTagPage, n, 0);
}

/// The systems of a document as (first, end) pairs, from the 24-byte form, checked against the
/// 20-byte form.
std::vector<std::pair<int16_t, int16_t>> Systems(const host::Document& document) {
    // Walks systems from 1 until the first number with no 24-byte record.
    std::vector<std::pair<int16_t, int16_t>> systems;
    for (int16_t n = 1; document.Records().Find(System(n)) != nullptr; ++n) {
        SCOPED_TRACE("system " + std::to_string(n));
        // The first measure is read with the long layout's offset from both forms, so the two
        // forms share that offset. The end measure has a separate offset in each form.
        const int16_t first = Word(document, System(n), StaffSystemLayout::kFirstMeasure);
        const int16_t end = Word(document, System(n), StaffSystemLayout::kEndMeasure);
        EXPECT_EQ(Word(document, System20(n), hostapi::StaffSystem20Layout::kEndMeasure), end);
        EXPECT_EQ(Word(document, System20(n), StaffSystemLayout::kFirstMeasure), first);
        systems.emplace_back(first, end);
    }
    // After the walk, checks that the 20-byte form has no system beyond the last long one, so both
    // forms hold the same number of systems.
    EXPECT_EQ(document.Records().Find(System20(static_cast<int16_t>(systems.size() + 1))), nullptr);
    return systems;
}

std::vector<int16_t> PageFirstSystems(const host::Document& document) {
    std::vector<int16_t> pages;
    // Pages are numbered from 1; the first missing page number ends the list.
    for (int16_t p = 1; document.Records().Find(Page(p)) != nullptr; ++p) {
        pages.push_back(Word(document, Page(p), PageLayout::kFirstSystem));
    }
    return pages;
}

class PageLayoutTest : public testsupport::DesktopTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(PageLayoutTest, CutsMeasuresIntoSystemsAndSystemsIntoPages) {
    const DataCase& c = GetParam();
    // Two staves are put ahead of every case's score text, so the case text holds only the rest of
    // the score.
    const auto document = host::ParseScoreText("staff \"A\"\nstaff \"B\"\n" + c["score"], "layout");
    std::vector<std::pair<int16_t, int16_t>> systems;
    std::istringstream ranges(c["systems"]);
    // Each word of the "systems" field is "first-end". stoi stops at the dash, and the text after
    // the dash gives the end: "1-3" becomes {1, 3}.
    for (std::string range; ranges >> range;) {
        systems.emplace_back(static_cast<int16_t>(std::stoi(range)),
                             static_cast<int16_t>(std::stoi(range.substr(range.find('-') + 1))));
    }
    EXPECT_EQ(Systems(*document), systems);
    std::istringstream firstSystems(c["pages"]);
    // The "pages" field is read as whitespace-separated numbers, one first system per page.
    const std::vector<int16_t> pages{std::istream_iterator<int16_t>(firstSystems), {}};
    EXPECT_EQ(PageFirstSystems(*document), pages);
    // No system is ever left without its measures.
    for (const auto& [first, end] : Systems(*document)) {
        EXPECT_NE(first, 0);
        EXPECT_NE(end, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, PageLayoutTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Layouts")),
                         testsupport::DataCaseName);

class LayoutServiceTest : public HostTest {
protected:
    // Adds the parsed score to the host and returns it, which leaves the new document in front for
    // the services.
    host::Document& Open(const char* score) { return m_host->AddDocument(host::ParseScoreText(score, "doc")); }
};

TEST_F(LayoutServiceTest, ServiceLaysOutKeepingMarginsAndUnlessHeld) {
    host::Document& document = Open("staff \"A\"\nmeasures 4 width 1000\nsystem 0 0\n");
    // A system margin of 100 narrows the system to 2060: still two measures of 1000.
    Bytes system = *document.Records().Find(System(1));
    hostapi::WriteI16(system.data(), StaffSystemLayout::kLeftMargin, 100);
    // A value in a word the layout does not compute, written so the test can check that laying out
    // leaves it as it was.
    hostapi::WriteI16(system.data(), StaffSystemLayout::kExtra22, 0x2222);
    document.SaveRecord(System(1), system);
    const auto layout = Service<hostapi::UpdateLayoutFn>(hostapi::Service::UpdateLayout);
    ASSERT_NE(layout, nullptr);

    // While the layout is held, the service still answers 1, but the system keeps the first
    // measure 0 from "system 0 0".
    m_host->SetLayoutHeld(true);
    EXPECT_EQ(layout(1, 0, hostapi::kInterfaceVersion), 1);
    EXPECT_EQ(Word(document, System(1), StaffSystemLayout::kFirstMeasure), 0) << "a held layout changes nothing";

    m_host->SetLayoutHeld(false);
    EXPECT_EQ(layout(1, 0, hostapi::kInterfaceVersion), 1);
    // The end measure is exclusive: {1, 3} holds measures 1 and 2, and {3, 5} holds 3 and 4, two
    // measures of 1000 per system.
    EXPECT_EQ(Systems(document), (std::vector<std::pair<int16_t, int16_t>>{{1, 3}, {3, 5}}));
    EXPECT_EQ(Word(document, System(1), StaffSystemLayout::kLeftMargin), 100);
    EXPECT_EQ(Word(document, System(1), StaffSystemLayout::kExtra22), 0x2222);
    // The second system did not exist before this layout. It takes the margins of the first but
    // not its flags.
    EXPECT_EQ(Word(document, System(2), StaffSystemLayout::kLeftMargin), 100) << "a new system copies the margins";
    EXPECT_EQ(Word(document, System(2), StaffSystemLayout::kFlags), 0);
    EXPECT_EQ(Word(document, Page(1), PageLayout::kWidth), host::kDefaultPageWidth);
}

TEST_F(LayoutServiceTest, TwoFormsOfASystemStayInStepAndTheLongOneWaitsFor2001) {
    // "system 1 2" makes system 1, so keys {1, 0, 0} address it in both forms.
    host::Document& document = Open("staff \"A\"\nmeasures 2\nsystem 1 2\n");
    const auto save = Service<hostapi::SaveRecordFn>(hostapi::Service::SaveRecord);
    const auto load = Service<hostapi::LoadRecordFn>(hostapi::Service::LoadRecord);
    int16_t keys[3] = {1, 0, 0};
    // The 20-byte form: end measure at byte 10, flags at byte 18.
    Bytes form20(20, 0);
    hostapi::WriteI16(form20.data(), StaffSystemLayout::kFirstMeasure, 1);
    // Offsets 10, 12 and 16 of the short form are written directly. The checks below show that
    // they land on the long form's end measure, kWord16 and kPercent, and that byte 18 lands on
    // kFlags. Saving the short form therefore rewrites the long one.
    hostapi::WriteI16(form20.data(), 10, 2);
    hostapi::WriteI16(form20.data(), 12, 0x1212);
    hostapi::WriteI16(form20.data(), 16, 0x1616);
    hostapi::WriteU16(form20.data(), 18, 0x4000);
    ASSERT_EQ(save(hostapi::kTagStaffSystem, keys, form20.data(), 20, hostapi::kInterfaceVersion), 1);
    EXPECT_EQ(Word(document, System(1), StaffSystemLayout::kEndMeasure), 2);
    EXPECT_EQ(Word(document, System(1), StaffSystemLayout::kFlags), 0x4000);
    EXPECT_EQ(Word(document, System(1), StaffSystemLayout::kWord16), 0x1212);
    EXPECT_EQ(Word(document, System(1), StaffSystemLayout::kPercent), 0x1616);

    uint8_t buffer[24] = {};
    int32_t size = 24;
    // Loading the long tag needs both a 2001 host and the 2001 interface version. A 2000 host
    // refuses even the 2001 interface, and a 2001 host refuses the older one.
    m_host->SetRawVersion(0x05000005);  // 2000
    EXPECT_EQ(load(hostapi::kTagStaffSystem2001, keys, buffer, &size, hostapi::kInterfaceVersion2001), 0);
    m_host->SetRawVersion(0x06000000);  // 2001
    EXPECT_EQ(load(hostapi::kTagStaffSystem2001, keys, buffer, &size, hostapi::kInterfaceVersion), 0)
        << "the long form needs its own version";
    ASSERT_EQ(load(hostapi::kTagStaffSystem2001, keys, buffer, &size, hostapi::kInterfaceVersion2001), 1);
    EXPECT_EQ(size, 24);
    // Clears the flags in the loaded long form and saves it back, so the check below shows a write
    // to the long form reaching the short form's byte 18.
    hostapi::WriteU16(buffer, StaffSystemLayout::kFlags, 0);
    ASSERT_EQ(save(hostapi::kTagStaffSystem2001, keys, buffer, 24, hostapi::kInterfaceVersion2001), 1);
    EXPECT_EQ(Word(document, System20(1), 18), 0) << "the 20-byte form follows";

    // With writes to the short tag refused, the save answers 0 and byte 18 keeps the 0 written
    // before.
    m_host->SetWritesRefused(hostapi::kTagStaffSystem, true);
    EXPECT_EQ(save(hostapi::kTagStaffSystem, keys, form20.data(), 20, hostapi::kInterfaceVersion), 0);
    EXPECT_EQ(Word(document, System20(1), 18), 0);
}

TEST(ScoreItemsTest, StatementsBecomeRecords) {
    const auto document = host::ParseScoreText(R"(staff "Flute"
staff "Oboe"
staff "Clarinet"
measures 3
notes 1 1 c5/4 d5/4 e5/2
system 1 2
stafflist 1 1 3
group 1 2 "Winds" "Wi." bracket 3
group 2 3 "" list 1
shape 2 1 1@512 3@0 offset -24 angled
shape 0 1 1:1 1:3
pagetext 1 "Score"
pagegraphic 2 "C:\\GRAPHICS\\LOGO-2001.EPS"
)",
                                               "items");
    const host::RecordStore& records = document->Records();
    // "stafflist 1 1 3" marks system 1 as having its own staff list, and "system 1 2" (last
    // measure 2) is stored with the exclusive end 3.
    EXPECT_EQ(Word(*document, System(1), StaffSystemLayout::kFlags), StaffSystemLayout::kOwnStaffList);
    EXPECT_EQ(Word(*document, System(1), StaffSystemLayout::kEndMeasure), 3);
    // The staff list entry at incidence 1 holds staff 3 at position -200.
    EXPECT_EQ(Word(*document, RecordKey::Other(host::kTagStaffListEntry, 1, 1), host::StaffListEntryLayout::kStaff), 3);
    EXPECT_EQ(Word(*document, RecordKey::Other(host::kTagStaffListEntry, 1, 1), host::StaffListEntryLayout::kPosition),
              -200);
    // "group 1 2 ... bracket 3" becomes the detail record (0, 1, 0), with last staff 2 and bracket
    // 3.
    const RecordKey winds = RecordKey::Detail(hostapi::kTagStaffGroup, 0, 1, 0);
    EXPECT_EQ(Word(*document, winds, hostapi::StaffGroupLayout::kLastStaff), 2);
    EXPECT_EQ(Word(*document, winds, hostapi::StaffGroupLayout::kBracket), 3);
    // The second group, given an empty full name, keeps 0 in its full-name word.
    EXPECT_EQ(
        Word(*document, RecordKey::Detail(hostapi::kTagStaffGroup, 1, 1, 0), hostapi::StaffGroupLayout::kFullName), 0);

    using L = hostapi::SmartShapeLayout;
    // "shape 2 1 1@512 3@0" is measure-attached (attachment byte 0), from measure 1 at 512 to
    // measure 3 at 0, with the offset -24 stored.
    const RecordKey hairpin = RecordKey::Other(hostapi::kTagSmartShape, 1, 0);
    EXPECT_EQ(Word(*document, hairpin, L::kStart), 512);
    EXPECT_EQ(Word(*document, hairpin, L::kEndMeasure), 3);
    EXPECT_EQ(Word(*document, hairpin, L::kStartOffset), -24);
    EXPECT_EQ(records.Find(hairpin)->at(L::kAttachment), 0);
    // A measure-attached shape links each measure it spans, 1 through 3, to shape 1.
    for (int16_t m = 1; m <= 3; ++m) {
        EXPECT_EQ(Word(*document, RecordKey::Other(hostapi::kTagShapeMeasureLink, m, 0), 0), 1) << "measure " << m;
    }
    // "shape 0 1 1:1 1:3" is entry-attached. Its start and end are i32 entry numbers, and the
    // third note's entry is two after the first.
    const RecordKey slur = RecordKey::Other(hostapi::kTagSmartShape, 2, 0);
    EXPECT_EQ(records.Find(slur)->at(L::kAttachment), L::kEntryAttached);
    const int32_t firstEntry = hostapi::ReadI32(records.Find(slur)->data(), L::kStart);
    const int32_t lastEntry = hostapi::ReadI32(records.Find(slur)->data(), L::kEnd);
    EXPECT_EQ(lastEntry, firstEntry + 2);
    // Both end entries get an entry link to shape 2. Measure 1's second link (incidence 1) also
    // names shape 2.
    EXPECT_EQ(Word(*document, RecordKey::EntryDetail(hostapi::kTagShapeEntryLink, firstEntry, 0), 0), 2);
    EXPECT_EQ(Word(*document, RecordKey::EntryDetail(hostapi::kTagShapeEntryLink, lastEntry, 0), 0), 2);
    EXPECT_EQ(Word(*document, RecordKey::Other(hostapi::kTagShapeMeasureLink, 1, 1), 0), 2);

    const std::vector<std::string> expected = testsupport::DataListing(kCases, "PageTextsAndGraphics");
    std::vector<std::string> lines;
    // Listings are gathered in this tag order and compared line by line with the case file's
    // "PageTextsAndGraphics" listing.
    for (const hostapi::Tag tag :
         {hostapi::kTagPageText, hostapi::kTagPageGraphic, hostapi::kTagFileRecord, hostapi::kTagFilePath}) {
        for (const std::string& line : host::RecordListing(*document, tag)) {
            lines.push_back(line);
        }
    }
    testsupport::ExpectLines(expected, lines);
    // Only the first smart shape's listing line, the hairpin, is compared.
    testsupport::ExpectLines({"'O\\x07Sx' other (1, 0), 84 bytes: kind 2 from staff 1 measure 1 at 512 to staff 1 "
                              "measure 3 at 0, offset -24, opening 0, angled over a system break"},
                             {host::RecordListing(*document, hostapi::kTagSmartShape).front()});
    testsupport::ExpectLines({"'SOSS' other (1, 0), 20 bytes: measures 1 to before 3, flags 0x4000, top staff 0, "
                              "margins 0 0, space -96, scale 100"},
                             host::RecordListing(*document, hostapi::kTagStaffSystem));
}

class ScoreItemMistakeTest : public ::testing::TestWithParam<DataCase> {};

// Each case adds one line after a staff and two measures. Parsing must throw ScoreTextError with
// exactly the case's message; a parse that succeeds fails the test.
TEST_P(ScoreItemMistakeTest, NamesTheLine) {
    const DataCase& c = GetParam();
    try {
        host::ParseScoreText("staff \"A\"\nmeasures 2\n" + c["line"] + "\n", "bad");
        FAIL() << "no mistake found";
    } catch (const host::ScoreTextError& e) {
        EXPECT_EQ(std::string(e.what()), c["message"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ScoreItemMistakeTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Mistakes")),
                         testsupport::DataCaseName);

}  // namespace
