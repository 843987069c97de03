// Pages and staff systems through the simulated host: the two stored forms of a system, the
// bounded reload, the lock records, measure and page lookups, and the tool context's lists.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/general_options.h"
#include "core/host/finxess.h"
#include "core/host/staff_lists.h"
#include "core/host/staff_systems.h"
#include "core/module.h"
#include "core/tool_context.h"
#include "platform/hostapi/layout_records.h"
#include "tests/core/score_host_fixture.h"
#include "tests/support/case_names.h"

namespace {

using namespace orvex;
using host::Bytes;
using host::RecordKey;
using hostapi::StaffSystemLayout;

// Key of system n's short record; Long gives the key of its long 2001 record.
RecordKey Soss(int16_t n) {
    return RecordKey::Other(hostapi::kTagStaffSystem, n, 0);
}
RecordKey Long(int16_t n) {
    return RecordKey::Other(hostapi::kTagStaffSystem2001, n, 0);
}

/// A 20-byte form whose word at byte b holds 0x100 + b (end measure 3 at byte 10, flags at 18).
Bytes Numbered20() {
    // Fills every word with 0x100 plus its byte offset, so the test can check which source byte
    // each converted word came from.
    Bytes bytes(20, 0);
    for (size_t b = 0; b < 20; b += 2) {
        hostapi::WriteI16(bytes.data(), b, static_cast<int16_t>(0x100 + b));
    }
    // Sets the first measure to 1 and the end measure to 3 on top of the pattern, so the converted
    // record holds real measure numbers.
    hostapi::WriteI16(bytes.data(), StaffSystemLayout::kFirstMeasure, 1);
    hostapi::WriteI16(bytes.data(), hostapi::StaffSystem20Layout::kEndMeasure, 3);
    return bytes;
}

class StaffSystemsTest : public testsupport::ScoreHostTest {};

class StaffSystemFormsTest : public testsupport::ScoreHostTest, public ::testing::WithParamInterface<int32_t> {};

// Runs on hosts before 2001, which store only the short record.
TEST_P(StaffSystemFormsTest, OlderHostsRearrangeTheShortFormAndSaveItBackUnchanged) {
    const int32_t year = GetParam();
    SCOPED_TRACE("host year " + std::to_string(year));
    Open("staff \"A\"\nmeasures 3\n", year);
    // The short form stored alone: the load converts it.
    Document().Records().Save(Soss(1), Numbered20());
    EDTStaffSystemSpec2001 record;
    record.setWord(11, 0x7777);  // byte 22: not written by the conversion
    ASSERT_TRUE(LoadStaffSystemSpec(1, record));
    SCOPED_TRACE("'SOSS' (1, 0)");
    // Words 0 to 11 but 1 and 2: byte 8 the first measure, byte 10 the flags <- byte 18, byte 12 the end
    // measure <- byte 10, byte 14 stays, 16 <- 12, 18 <- 16, 20 cleared and 22 left as it was.
    std::vector<int16_t> words;
    // Words 1 and 2 are left out of the check.
    for (const size_t word : {0, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        words.push_back(record.word(word));
    }
    EXPECT_EQ(words, (std::vector<int16_t>{0x100, 0x106, 1, 0x112, 3, 0x10E, 0x10C, 0x110, 0, 0x7777}));
    EXPECT_EQ(std::tuple(record.firstMeasure(), record.flags(), record.endMeasure()), std::tuple(1, 0x112, 3));

    // Saving the converted record writes the short form back byte for byte as it was stored, so
    // the conversion is reversed exactly.
    ASSERT_TRUE(SaveStaffSystemSpec(1, record));
    EXPECT_EQ(*Stored(Soss(1)), Numbered20());
}

// Each instance is named after its host year.
INSTANTIATE_TEST_SUITE_P(Years, StaffSystemFormsTest, ::testing::Values(1998, 2000), testsupport::NameByValue("year"));

// On a 2001 host, words 10 and 11 exist only in the long record, while the flags and the end
// measure are also written into the short one.
TEST_F(StaffSystemsTest, From2001TheLongFormIsReadAndBothFormsWritten) {
    Open("staff \"A\"\nmeasures 3\nsystem 1 2\n", 2001);
    EDTStaffSystemSpec2001 record;
    ASSERT_TRUE(LoadStaffSystemSpec(1, record));
    EXPECT_EQ(record.endMeasure(), 3);
    record.setWord(10, 0x2020);
    record.setWord(11, 0x2222);
    record.setFlags(0x0102);
    ASSERT_TRUE(SaveStaffSystemSpec(1, record));
    EXPECT_EQ(StoredWord(Long(1), StaffSystemLayout::kExtra20), 0x2020);
    EXPECT_EQ(StoredWord(Long(1), StaffSystemLayout::kExtra22), 0x2222);
    EXPECT_EQ(StoredWord(Soss(1), hostapi::StaffSystem20Layout::kFlags), 0x0102);
    EXPECT_EQ(StoredWord(Soss(1), hostapi::StaffSystem20Layout::kEndMeasure), 3);
}

TEST_F(StaffSystemsTest, From2001AFailedShortSaveLeavesTheLongFormAsItWas) {
    Open("staff \"A\"\nmeasures 3\nsystem 1 2\n", 2001);
    const Bytes before = *Stored(Long(1));
    EDTStaffSystemSpec2001 record;
    ASSERT_TRUE(LoadStaffSystemSpec(1, record));
    record.setEndMeasure(2);
    // With short-record writes refused, the save fails and the long record stays byte for byte as
    // before, so no half-written pair is left.
    m_host->SetWritesRefused(hostapi::kTagStaffSystem, true);
    EXPECT_FALSE(SaveStaffSystemSpec(1, record));
    EXPECT_EQ(*Stored(Long(1)), before);

    m_host->SetWritesRefused(hostapi::kTagStaffSystem, false);
    // Refusing only the long record also makes the save fail.
    m_host->SetWritesRefused(hostapi::kTagStaffSystem2001, true);
    EXPECT_FALSE(SaveStaffSystemSpec(1, record)) << "the long form failed";
}

TEST_F(StaffSystemsTest, AnUnlaidFirstSystemStaysWhenLayoutUpdatesAreOff) {
    Open("staff \"A\"\nmeasures 3\nsystem 0 0\n");
    // With automatic layout updates off, an unlaid system (measures 0 0) is loaded as it is, and
    // the host is never asked to lay it out.
    TheModule.process.GeneralOptions[GO_AUTO_UPDATE_LAYOUT].value = 0;
    TStaffSystems systems;
    ASSERT_EQ(systems.Count(), 1);
    EXPECT_EQ(systems.At(0).firstMeasure(), 0);
    EXPECT_EQ(systems.At(0).endMeasure(), 0);
    EXPECT_EQ(systems.LayoutUpdates(), 0);
    EXPECT_EQ(StoredWord(Long(1), StaffSystemLayout::kFirstMeasure), 0) << "the host was not asked";
    // Every system number a record can have is loaded, the last, 32767, too.
    for (int32_t n = 2; n <= INT16_MAX; ++n) {
        Document().Records().Save(Soss(static_cast<int16_t>(n)), *Stored(Soss(1)));
    }
    EXPECT_EQ(TStaffSystems().Count(), INT16_MAX);
}

TEST_F(StaffSystemsTest, TheLoadAsksForOneLayoutAndStartsOver) {
    // With updates on, the unlaid system triggers one layout and the load starts over, after which
    // three systems are found and the third spans 5-7.
    TheModule.process.GeneralOptions[GO_AUTO_UPDATE_LAYOUT].value = 1;
    Open("staff \"A\"\nmeasures 6 width 1000\nsystem 1 3\nsystem 0 0\n");
    TStaffSystems systems;
    EXPECT_EQ(systems.LayoutUpdates(), 1);
    ASSERT_EQ(systems.Count(), 3);
    EXPECT_EQ(systems.At(2).firstMeasure(), 5);
    EXPECT_EQ(systems.At(2).endMeasure(), 7);
    // A later unlaid system after a system whose end measure (9) does not exist asks nothing.
    Open("staff \"A\"\nmeasures 8\nsystem 1 8\nsystem 0 0\n");
    TStaffSystems later;
    EXPECT_EQ(std::pair(later.LayoutUpdates(), later.Count()), std::pair(0, 2));
    // A host that never lays out does not keep the load going: the records are taken as they are.
    Open("staff \"A\"\nmeasures 3\nsystem 0 0\nsystem 0 0\n");
    // With layout held, the load stops after kMaxLayoutUpdates attempts and keeps both unlaid
    // records.
    m_host->SetLayoutHeld(true);
    TStaffSystems held;
    EXPECT_EQ(std::pair(held.LayoutUpdates(), held.Count()), std::pair(TStaffSystems::kMaxLayoutUpdates, 2));
}

struct MeasureCase {
    int32_t measure, system;
};

TEST_F(StaffSystemsTest, SystemOfAMeasure) {
    Open("staff \"A\"\nmeasures 9\nsystem 2 3\nsystem 4 6\nsystem 7 8\n");
    const TStaffSystems systems;
    // A measure before the first system gives 0, and measures past the last system, up to 500,
    // give the last system, 3.
    const MeasureCase cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 3}, {500, 3}};
    for (const MeasureCase& c : cases) {
        EXPECT_EQ(SystemIndexOfMeasure(systems, c.measure), c.system) << "measure " << c.measure;
    }
}

struct PageCase {
    std::vector<int16_t> firstSystems;
    int32_t system, page;
};

class PageOfSystemTest : public testsupport::ScoreHostTest, public ::testing::WithParamInterface<PageCase> {};

// Each page record stores only its first system, and pages are numbered from 1 in the order given.
TEST_P(PageOfSystemTest, FindsThePage) {
    const PageCase& c = GetParam();
    Open("staff \"A\"\n");
    for (size_t p = 0; p < c.firstSystems.size(); ++p) {
        Bytes page(hostapi::PageLayout::kSize, 0);
        hostapi::WriteI16(page.data(), hostapi::PageLayout::kFirstSystem, c.firstSystems[p]);
        Document().Records().Save(RecordKey::Other(hostapi::kTagPage, static_cast<int16_t>(p + 1), 0), page);
    }
    const TPages pages;
    ASSERT_EQ(pages.Count(), static_cast<int32_t>(c.firstSystems.size()));
    EXPECT_EQ(pages.PageOfSystem(c.system), c.page) << "system " << c.system;
}

// A system in front of a page that is not laid out (first system 0) finds no page, and a page with
// a negative first system matches nothing.
const PageCase kPageCases[] = {
    {{1, 4, 7}, 1, 1}, {{1, 4, 7}, 5, 2}, {{1, 4, 7}, 9, 3},
    {{1, 4, 7}, 0, 0}, {{1, 0, 7}, 3, 0},  // followed by a page not laid out: no page matches
    {{1, 0, 7}, 8, 3}, {{-1, 2}, 1, 0},
};

// Each instance is named after its system and page.
INSTANTIATE_TEST_SUITE_P(Pages, PageOfSystemTest, ::testing::ValuesIn(kPageCases),
                         testsupport::NameBy("system", &PageCase::system, "page", &PageCase::page));

TEST_F(StaffSystemsTest, ClearSystemFitsUnlocksTheInnerMeasuresAndLocksTheFirst) {
    Open("staff \"A\"\nmeasures 7\nsystem 1 1\nsystem 2 5\nsystem 6 7\nlock 1 1\nlock 3 3\nlock 4 4\nlock 6 7\n");
    const TStaffSystems systems;
    // System 2 spans measures 2-5; clearing it deletes the locks of its measures 3 and 4, and
    // there is no lock at measure 2 to delete.
    EXPECT_TRUE(ClearSystemFits(systems, 2, false));
    const auto locked = [&](int16_t m) {
        return Stored(RecordKey::Other(hostapi::kTagLockedMeasures, m, 0)) != nullptr;
    };
    EXPECT_FALSE(locked(3) || locked(4) || locked(2));
    EXPECT_TRUE(locked(1) && locked(6)) << "the other systems' locks stay";

    // Asking for the first measure to be locked writes a 12-byte lock record at measure 2, whose
    // first byte is 6, the first measure after the system.
    ASSERT_TRUE(ClearSystemFits(systems, 2, true));
    const Bytes lock = *Stored(RecordKey::Other(hostapi::kTagLockedMeasures, 2, 0));
    EXPECT_EQ(lock, (Bytes{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // System 3, the last one, can still be cleared, while 4 is past the end and 0 is below the
    // one-based range.
    EXPECT_EQ(std::pair(ClearSystemFits(systems, 3, true), ClearSystemFits(systems, 4, true)), std::pair(true, false))
        << "system 3 is the last";
    EXPECT_FALSE(ClearSystemFits(systems, 0, true)) << "systems count from 1";
    // SaveSystem fails for index 0 and succeeds for 3, so it takes the same one-based system
    // numbers.
    EXPECT_EQ(std::pair(SaveSystem(systems, 0), SaveSystem(systems, 3)), std::pair(false, true));
}

TEST_F(StaffSystemsTest, CountsNoteEntriesOfTheSystemsMeasuresOnly) {
    Open(R"(staff "A"
staff "B"
measures 3
notes 1 1 c4/4 r/4 d4/2
notes 1 2 c4/1
notes 1 2 layer 2 e4/2 r/2
notes 1 3 c4/1
notes 2 2 c4/1
system 1 2
system 3 3
)");
    const TStaffSystems systems;
    // System 1 covers measures 1 and 2 only, so the entries of measure 3, which belongs to system
    // 2, are not counted.
    EXPECT_EQ(CountFlaggedEntriesInSystem(systems, 0, 1, 1), 4);
    EXPECT_EQ(CountFlaggedEntriesInSystem(systems, 0, 1, 2), 1);
    EXPECT_EQ(CountFlaggedEntriesInSystem(systems, 0, 2, 1), 1);
    EXPECT_EQ(CountFlaggedEntriesInSystem(systems, 0, 1, 3), 0);
}

TEST_F(StaffSystemsTest, ToolListsAreMadeAndFreed) {
    Open("staff \"Flute\"\nstaff \"Oboe\"\nmeasures 2\nsystem 1 2\ngroup 1 2 \"\"\n");
    auto context = InitToolContext();
    // The allocation loads systems, staves and groups, binds the staff list to the systems it
    // loaded, and gives the nameless group a placeholder.
    ASSERT_TRUE(AllocToolLists(*context));
    ASSERT_TRUE(context->StaffSystems && context->Instruments && context->Groups);
    EXPECT_EQ(context->StaffSystems->Count(), 1);
    EXPECT_EQ(context->Instruments->Count(), 2);
    EXPECT_EQ(context->Instruments->At(1).name, "Oboe");
    EXPECT_EQ(context->Instruments->Systems(), context->StaffSystems.get());
    ASSERT_EQ(context->Groups->Count(), 1);
    EXPECT_EQ(context->Groups->At(0).name, "[Group 1]");

    // A weak pointer to the first systems list shows that allocating again releases the previous
    // lists instead of keeping them.
    const std::weak_ptr<TStaffSystems> firstSystems = context->StaffSystems;
    ASSERT_TRUE(AllocToolLists(*context));
    EXPECT_TRUE(firstSystems.expired()) << "the first lists were freed";
    // Freeing resets all three pointers to null.
    FreeToolLists(*context);
    EXPECT_FALSE(context->StaffSystems || context->Instruments || context->Groups);
}

}  // namespace
