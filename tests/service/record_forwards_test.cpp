// The forwards of the host's stored-record services, with the keys of each record family.
#include <gtest/gtest.h>

#include <array>

#include "platform/host/record_store.h"
#include "platform/hostapi/bytes.h"
#include "platform/win/transcript.h"
#include "service/host_imports.h"
#include "service/record_forwards.h"
#include "tests/service/lumvar_fixture.h"

namespace {

using host::RecordKey;
using lumvartest::Bytes;

// Fixture with a document open. Find reads the stored bytes from the front document's record
// store, so each test can check what a forward saved or deleted directly.
class RecordForwardsTest : public lumvartest::LumvarHostTest {
protected:
    void SetUp() override {
        LumvarHostTest::SetUp();
        StartWithDocument();
    }
    const Bytes* Find(const RecordKey& key) { return Front().Records().Find(key); }
};

TEST_F(RecordForwardsTest, OtherRecords) {
    const hostapi::Tag tag = Tag("SOMS");
    Bytes record = {1, 2, 3, 4};
    ASSERT_EQ(lumvar::SaveOther(tag, 7, 2, record.data(), 4), 1);
    ASSERT_NE(Find(RecordKey::Other(tag, 7, 2)), nullptr);
    std::array<uint8_t, 6> buffer;
    buffer.fill(0xEE);
    // Only 3 bytes are copied, so the buffer's last three bytes keep their 0xEE fill.
    ASSERT_EQ(lumvar::LoadOther(tag, 7, 2, buffer.data(), 3), 1);  // at most the size given
    EXPECT_EQ(buffer, (std::array<uint8_t, 6>{1, 2, 3, 0xEE, 0xEE, 0xEE}));
    // Nothing is stored at incident 1, so the load answers 0.
    EXPECT_EQ(lumvar::LoadOther(tag, 7, 1, buffer.data(), 6), 0);
    int16_t number = -1, incident = 0;
    // With number -1 the forward picks the number: 7 is the highest one stored under this tag, so
    // the answer is 8.
    ASSERT_EQ(lumvar::CreateOther(tag, &number, &incident, record.data(), 4), 1);
    EXPECT_EQ(std::make_pair(number, incident), (std::pair<int16_t, int16_t>{8, 0}));  // a new key after the highest
    // Incident -1 keeps the number 8 and takes the incident after its highest, which is 0, giving
    // 1.
    incident = -1;
    ASSERT_EQ(lumvar::CreateOther(tag, &number, &incident, record.data(), 4), 1);
    EXPECT_EQ(std::make_pair(number, incident), (std::pair<int16_t, int16_t>{8, 1}));  // after 8's highest incident
    ASSERT_EQ(lumvar::DeleteOther(tag, 7, 2), 1);
    EXPECT_EQ(Find(RecordKey::Other(tag, 7, 2)), nullptr);
    // A null number pointer is answered with 0 and nothing is created.
    EXPECT_EQ(lumvar::CreateOther(tag, nullptr, &incident, record.data(), 4), 0);
}

TEST_F(RecordForwardsTest, PreviousAndNextWalkTheirWays) {
    const hostapi::Tag tag = Tag("SOMS");
    // Records 1, 3 and 5 each have a first byte equal to their number, so the buffer shows which
    // record was loaded.
    for (const int16_t m : std::initializer_list<int16_t>{1, 3, 5}) {
        SaveOther("SOMS", m, 0, Bytes{static_cast<uint8_t>(m), 0});
    }
    int16_t number = 3, incident = 0;
    std::array<uint8_t, 2> buffer{};
    // NextOther moves the number from 3 to 5 and loads that record's bytes.
    ASSERT_EQ(lumvar::NextOther(tag, &number, &incident, buffer.data(), 2), 1);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(buffer[0], 5);
    number = 3;
    ASSERT_EQ(lumvar::PreviousOther(tag, &number, &incident, buffer.data(), 2), 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(buffer[0], 1);
    // Nothing comes before 1, so the call answers 0.
    EXPECT_EQ(lumvar::PreviousOther(tag, &number, &incident, buffer.data(), 2), 0);
    EXPECT_EQ(number, 1);  // unchanged when there is none
    number = 5;
    // From 5, the highest number, there is no next record, so the call answers 0.
    EXPECT_EQ(lumvar::NextOther(tag, &number, &incident, nullptr, 0), 0);
    // A null number pointer is answered with 0.
    EXPECT_EQ(lumvar::NextOther(tag, nullptr, &incident, buffer.data(), 2), 0);
}

TEST_F(RecordForwardsTest, DetailRecords) {
    const hostapi::Tag tag = Tag("dtLP");
    Bytes record = {9, 0};
    ASSERT_EQ(lumvar::SaveDetail(tag, 3, 4, record.data(), 2), 1);
    ASSERT_NE(Find(RecordKey::Detail(tag, 3, 4, 0)), nullptr);
    std::array<uint8_t, 2> buffer{};
    ASSERT_EQ(lumvar::LoadDetail(tag, 3, 4, buffer.data(), 2), 1);
    EXPECT_EQ(buffer[0], 9);
    // Swapping the two keys finds nothing, so their order matters.
    EXPECT_EQ(lumvar::LoadDetail(tag, 4, 3, buffer.data(), 2), 0);
    EXPECT_EQ(lumvar::LoadOther(tag, 3, 4, buffer.data(), 2), 1);  // an other record's keys: the third word 0
    // key1 is kept, and key2 -1 takes the value after 4, the highest stored under key1 3, giving
    // 5.
    int16_t key1 = 3, key2 = -1;
    ASSERT_EQ(lumvar::CreateDetail(tag, &key1, &key2, record.data(), 2), 1);
    EXPECT_EQ(key1, 3);
    EXPECT_EQ(key2, 5);
    ASSERT_EQ(lumvar::DeleteDetail(tag, 3, 4), 1);
    EXPECT_EQ(Find(RecordKey::Detail(tag, 3, 4, 0)), nullptr);
}

// 70000 does not fit in 16 bits. Looking up 70000 - 65536 finds nothing, which shows the entry
// number is not cut to 16 bits.
TEST_F(RecordForwardsTest, EntryDetailRecordsKeepTheWholeEntryNumber) {
    const hostapi::Tag tag = Tag("edED");
    Bytes record = {4, 5, 6};
    ASSERT_EQ(lumvar::SaveEntryDetail(tag, 70000, 1, record.data(), 3), 1);
    ASSERT_NE(Find(RecordKey::EntryDetail(tag, 70000, 1)), nullptr);
    std::array<uint8_t, 3> buffer{};
    ASSERT_EQ(lumvar::LoadEntryDetail(tag, 70000, 1, buffer.data(), 3), 1);
    EXPECT_EQ(buffer[2], 6);
    EXPECT_EQ(lumvar::LoadEntryDetail(tag, 70000 - 65536, 1, buffer.data(), 3), 0);
    int32_t entry = 70000;
    int16_t incident = -1;
    // Incident -1 becomes 2, the next one after the stored incident 1.
    ASSERT_EQ(lumvar::CreateEntryDetail(tag, &entry, &incident, record.data(), 3), 1);
    EXPECT_EQ(entry, 70000);
    EXPECT_EQ(incident, 2);
    // Deleting incidence 1 moves incidence 2 down into its place, so key 2 is gone while key 1 is
    // still found.
    ASSERT_EQ(lumvar::DeleteEntryDetail(tag, 70000, 1), 1);
    EXPECT_EQ(Find(RecordKey::EntryDetail(tag, 70000, 2)), nullptr);  // later incidences moved down
    EXPECT_NE(Find(RecordKey::EntryDetail(tag, 70000, 1)), nullptr);
}

TEST_F(RecordForwardsTest, GlobalRecords) {
    const hostapi::Tag tag = Tag("pfLA");
    // The global record is put straight into the store, because this test covers only LoadGlobal.
    Front().Records().Save(RecordKey::Global(tag, 2), Bytes{7, 7});
    std::array<uint8_t, 2> buffer{};
    ASSERT_EQ(lumvar::LoadGlobal(tag, 2, buffer.data(), 2), 1);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(lumvar::LoadGlobal(tag, 3, buffer.data(), 2), 0);
}

TEST_F(RecordForwardsTest, AHostWithoutRecordServicesAnswersNothing) {
    using I = lumvar::HostImports;
    // Removes all six record services, so every forward below runs without them.
    WithoutImports(&I::LoadRecord, &I::SaveRecord, &I::CreateRecord, &I::DeleteRecord, &I::NextRecord,
                   &I::PreviousRecord);
    // Clears the transcript so that only the lines from these calls are checked.
    win::ClearTranscript();
    const hostapi::Tag tag = Tag("SOMS");
    Bytes record = {1, 2};
    int16_t number = 1;
    int32_t entry = 1;
    // All eight calls answer 0 and report six services, each one once, in the order they are first
    // used. The three create calls share a single line.
    const std::vector<int16_t> answers = {lumvar::LoadOther(tag, 1, 0, record.data(), 2),
                                          lumvar::SaveOther(tag, 1, 0, record.data(), 2),
                                          lumvar::CreateOther(tag, &number, &number, record.data(), 2),
                                          lumvar::DeleteOther(tag, 1, 0),
                                          lumvar::NextOther(tag, &number, &number, nullptr, 0),
                                          lumvar::PreviousOther(tag, &number, &number, nullptr, 0),
                                          lumvar::CreateDetail(tag, &number, nullptr, nullptr, 0),
                                          lumvar::CreateEntryDetail(tag, &entry, nullptr, nullptr, 0)};
    EXPECT_EQ(answers, std::vector<int16_t>(8, 0));
    // The forwards change neither the number nor the record bytes when the service is missing.
    EXPECT_EQ(number, 1);
    EXPECT_EQ(record, (Bytes{1, 2}));
    const std::string lead = "[debug] Lumvar2000: the host does not offer ";
    const std::string tail = "; it is not available in this build";
    EXPECT_EQ(win::TranscriptLines(),
              (std::vector<std::string>{
                  lead + "loading records (service 9)" + tail, lead + "saving records (service 10)" + tail,
                  lead + "creating records (service 11)" + tail, lead + "deleting records (service 12)" + tail,
                  lead + "the next record (service 14)" + tail, lead + "the previous record (service 13)" + tail}));
}

}  // namespace
