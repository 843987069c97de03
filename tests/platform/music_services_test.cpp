// The host's music model as a plug-in reaches it by ordinal: the pitch rule (29) for notes
// written in C, D, E-flat major and A minor, the key of a cell (33), measure lengths (50),
// staff slots per view (18, 31), staff records (9 on 'SOSC'), the progress display (53-55),
// the layers shown (61) and the identities of the open documents (63).
#include <gtest/gtest.h>

#include "platform/host/document_commands.h"
#include "platform/host/host.h"
#include "platform/host/score_text.h"
#include "platform/hostapi/bytes.h"
#include "platform/hostapi/entry_array.h"
#include "platform/hostapi/music_records.h"
#include "platform/hostapi/services.h"
#include "platform/win/transcript.h"
#include "tests/platform/host_fixture.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
// Case file with the sections "PitchRule" and "PitchFromName", one parameterized suite each.
constexpr const char* kCases = "platform/music_services.cases";

using hostapi::MakeTag;

// One measure per key; each note of the table is an eighth in its key's measure.
const std::string kScore = testsupport::DataFile("platform/music_services.score");

// Every test starts with the "keys" document added to the host.
class MusicServicesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        m_host->AddDocument(host::ParseScoreText(kScore, "keys"));
        // The transcript is cleared after the document is added, so tests that compare transcript
        // lines see only their own.
        win::ClearTranscript();
    }

    // The two services most tests use, looked up by ordinal once per test object.
    const hostapi::NotePitchFn pitch = Service<hostapi::NotePitchFn>(hostapi::Service::NotePitch);
    const hostapi::CellKeyFn cellKey = Service<hostapi::CellKeyFn>(hostapi::Service::CellKey);
};

class PitchRuleTest : public MusicServicesTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(PitchRuleTest, WrittenNotesKeepTheirPitch) {
    const DataCase& c = GetParam();
    // The ASSERT keeps a bad table row from indexing past the end of the cell's entries.
    const host::CellEntries& entries = Doc().EntriesOf({1, c.Number<int16_t>("measure"), 0});
    ASSERT_LT(c.Number<size_t>("index"), entries.size());
    // note(0) is the entry's first note.
    const hostapi::ConstNoteView note = hostapi::ConstEntryView(entries[c.Number<size_t>("index")].data()).note(0);
    EXPECT_EQ(note.harmonicLevel(), c.Number<int16_t>("level"));
    EXPECT_EQ(note.alteration(), c.Number<int16_t>("alteration"));
    // Mode 0 asks for the concert key of staff 1 in that measure, which is the key the pitch rule
    // is given for the note.
    const int16_t key = cellKey(c.Number<int16_t>("measure"), 1, 0, 0, kVersion);
    EXPECT_EQ(pitch(note.data(), key, kVersion), c.Number<int16_t>("pitch"));
}

INSTANTIATE_TEST_SUITE_P(Keys, PitchRuleTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "PitchRule")),
                         testsupport::DataCaseName);

TEST_F(MusicServicesTest, PitchOfRawNotesAndNonLinearKeys) {
    hostapi::NoteRecord note;
    note.view().setHarmonicLevel(2);
    // Harmonic level 2 in C major is two scale steps above middle C (60): E, 64.
    EXPECT_EQ(pitch(note.data(), 0, kVersion), 64);
    EXPECT_EQ(pitch(note.data(), 0x4000, kVersion), 64) << "a non-linear key reads as C major";
    EXPECT_EQ(pitch(note.data(), 0x0107, kVersion), 73) << "A sharp minor: two steps up is C sharp";
    note.view().setHarmonicLevel(-15);
    // Level -15 is fourteen steps, two octaves or 24 semitones, below middle C, then one step more
    // from C down to B: 60 - 24 - 1 = 35.
    EXPECT_EQ(pitch(note.data(), 0, kVersion), 60 - 24 - 1) << "two octaves and a step below middle C";
    // A null note answers 0 rather than failing.
    EXPECT_EQ(pitch(nullptr, 0, kVersion), 0);
    EXPECT_EQ(pitch(note.data(), 0, 0x1234), 0) << "an unknown interface version";
}

TEST_F(MusicServicesTest, CellKeysConcertAndWritten) {
    // Concert keys of measures 2 to 4: 2 for D major, 0xFD for E-flat major, 0x100 for A minor.
    EXPECT_EQ(cellKey(2, 1, 0, 0, kVersion), 2);
    EXPECT_EQ(cellKey(3, 1, 0, 0, kVersion), 0xFD);
    EXPECT_EQ(cellKey(4, 1, 0, 0, kVersion), 0x100);
    EXPECT_EQ(cellKey(9, 1, 0, 0, kVersion), 0) << "no measure 9";

    // Staff 2 is written a second up with two sharps more.
    host::Bytes staff = *Doc().Records().Find(host::RecordKey::Other(MakeTag("SOIS"), 2, 0));
    // The transposition word of staff 2's record is rewritten and saved back, and the next queries
    // already see it.
    hostapi::WriteU16(staff.data(), hostapi::StaffSpecLayout::kTransposition, (1 << 6) | 2);
    Doc().Records().Save(host::RecordKey::Other(MakeTag("SOIS"), 2, 0), staff);
    // With mode 1 the written key is the concert key raised by two in its low byte: measure 1
    // answers 2, E flat's 0xFD becomes 0xFF and A minor's 0x100 becomes 0x102.
    EXPECT_EQ(cellKey(1, 2, 1, 0, kVersion), 2);
    EXPECT_EQ(cellKey(3, 2, 1, 0, kVersion), 0xFF) << "E flat major becomes F major";
    EXPECT_EQ(cellKey(4, 2, 1, 0, kVersion), 0x102) << "A minor becomes B minor";
    EXPECT_EQ(cellKey(3, 2, 0, 0, kVersion), 0xFD) << "mode 0: the concert key";
    EXPECT_EQ(cellKey(3, 1, 1, 0, kVersion), 0xFD) << "staff 1 does not transpose";
    hostapi::WriteU16(staff.data(), hostapi::StaffSpecLayout::kTransposition, 0x2003);
    Doc().Records().Save(host::RecordKey::Other(MakeTag("SOIS"), 2, 0), staff);
    EXPECT_EQ(cellKey(3, 2, 1, 0, kVersion), 0xFD) << "a chromatic transposition keeps the key";

    host::Bytes measure = *Doc().Records().Find(host::RecordKey::Other(MakeTag("SOMS"), 1, 0));
    // The word at offset 2 of measure 1's 'SOMS' record is set to 0x4001, and the cell key comes
    // back with exactly that value.
    hostapi::WriteU16(measure.data(), 2, 0x4001);
    Doc().Records().Save(host::RecordKey::Other(MakeTag("SOMS"), 1, 0), measure);
    EXPECT_EQ(static_cast<uint16_t>(cellKey(1, 1, 1, 0, kVersion)), 0x4001) << "non-linear keys as they are";
}

TEST_F(MusicServicesTest, MeasureLengths) {
    const auto length = Service<hostapi::MeasureLengthFn>(hostapi::Service::MeasureLength);
    // Lengths in the host's units: 3/4 and 6/8 both last 3072, three quarters of 1024 each, and
    // measure 1 lasts 4096.
    EXPECT_EQ(length(0, 1, kVersion), 4096);
    EXPECT_EQ(length(2, 5, kVersion), 3072) << "6/8";
    EXPECT_EQ(length(0, 6, kVersion), 3072) << "3/4";
    EXPECT_EQ(length(0, 7, kVersion), 0) << "no measure 7";
}

TEST_F(MusicServicesTest, StaffSlotsPerView) {
    const auto instrumentOf = Service<hostapi::InstrumentOfSlotFn>(hostapi::Service::InstrumentOfSlot);
    const auto slotOf = Service<hostapi::SlotOfInstrumentFn>(hostapi::Service::SlotOfInstrument);
    // In view 0, the score's list, slots 1 and 2 hold staves 1 and 2; slot 3 and slot 0 hold
    // nothing and answer 0.
    EXPECT_EQ(instrumentOf(1, 0, kVersion), 1);
    EXPECT_EQ(instrumentOf(2, 0, kVersion), 2);
    EXPECT_EQ(instrumentOf(3, 0, kVersion), 0);
    EXPECT_EQ(instrumentOf(0, 0, kVersion), 0);
    // slotOf goes the other way: staff 2 sits in slot 2, and staff 5 in none.
    EXPECT_EQ(slotOf(2, 0, kVersion), 2);
    EXPECT_EQ(slotOf(5, 0, kVersion), 0);

    // View 1 is the staff list of system 1: the viola above the piano.
    for (const auto& [inci, staff] : {std::pair<int16_t, int16_t>{0, 2}, {1, 1}}) {
        // Each 'SOIu' record of view 1 is 24 bytes with the staff number in its first word; inci 0
        // is slot 1 and inci 1 is slot 2.
        host::Bytes entry(24, 0);
        hostapi::WriteI16(entry.data(), 0, staff);
        Doc().Records().Save(host::RecordKey::Other(MakeTag("SOIu"), 1, inci), entry);
    }
    EXPECT_EQ(instrumentOf(1, 1, kVersion), 2);
    // Staff 1, the piano, is in slot 2 of view 1.
    EXPECT_EQ(slotOf(1, 1, kVersion), 2);
    const auto load = Service<hostapi::LoadEntryArrayFn>(hostapi::Service::LoadEntryArray);
    const auto release = Service<hostapi::ReleaseEntryArrayFn>(hostapi::Service::ReleaseEntryArray);
    // Through view 1 the array's slot 2 resolves to staff 1, with 7 entries; the array is released
    // once read.
    hostapi::EntryArray* array = load(1, 2, 1, 0, 1, kVersion);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->staff, 1) << "slot 2 of view 1 is the piano";
    EXPECT_EQ(array->count, 7);
    release(array, kVersion);

    // The host keeps the staff lists it has read; every change of their records shows at once.
    ASSERT_TRUE(Doc().DeleteRecord(host::RecordKey::Other(MakeTag("SOIu"), 1, 0)));
    // With the inci 0 record gone, the piano's record is the only one left, so slot 1 holds staff
    // 1 and slot 2 is empty.
    EXPECT_EQ(instrumentOf(1, 1, kVersion), 1) << "the piano moved up";
    EXPECT_EQ(instrumentOf(2, 1, kVersion), 0);
    EXPECT_EQ(slotOf(2, 1, kVersion), 0);
    const auto create = Service<hostapi::CreateRecordFn>(hostapi::Service::CreateRecord);
    // A first key of -1 lets the host choose the staff number; it writes the chosen number, 3,
    // back into keys[0].
    int16_t keys[3] = {-1, 0, 0};
    // 66 zero bytes serve as the new staff's record.
    const host::Bytes staff(66, 0);
    ASSERT_EQ(create(MakeTag("SOIS"), keys, staff.data(), 66, kVersion), 1);
    EXPECT_EQ(keys[0], 3);
    EXPECT_EQ(instrumentOf(3, 0, kVersion), 3) << "a created staff joins the score's list";
    EXPECT_EQ(slotOf(3, 0, kVersion), 3);
    host::Bytes entry(24, 0);
    hostapi::WriteI16(entry.data(), 0, 2);
    // A 'SOIu' record at inci 0 of view 0 puts staff 2 in slot 1 of the score's list.
    Doc().Records().Save(host::RecordKey::Other(MakeTag("SOIu"), 0, 0), entry);
    EXPECT_EQ(instrumentOf(1, 0, kVersion), 2) << "a list record saved in place";
}

TEST_F(MusicServicesTest, StaffSpecsOfCells) {
    const auto load = Service<hostapi::LoadRecordFn>(hostapi::Service::LoadRecord);
    // Keys are staff, measure and position, as the stored Detail key below shows; size goes in as
    // the buffer's size and comes back as the record's.
    std::array<int16_t, 3> keys = {1, 2, 512};
    uint8_t staffRecord[hostapi::StaffSpecLayout::kSize] = {};
    int32_t size = sizeof staffRecord;
    // Without a stored record the cell answers the staff's record.
    host::Bytes staff = *Doc().Records().Find(host::RecordKey::Other(MakeTag("SOIS"), 1, 0));
    // Clef 3 on staff 1's own record is what the cell answers while it has no record of its own.
    staff[hostapi::StaffSpecLayout::kClef] = 3;
    Doc().Records().Save(host::RecordKey::Other(MakeTag("SOIS"), 1, 0), staff);
    ASSERT_EQ(load(hostapi::kTagStaffSpec, keys.data(), staffRecord, &size, kVersion), 1);
    EXPECT_EQ(size, hostapi::StaffSpecLayout::kSize);
    EXPECT_EQ(staffRecord[hostapi::StaffSpecLayout::kClef], 3);

    // Once a record is stored at (1, 2, 512), its clef 1 wins over the staff's clef 3.
    host::Bytes stored(hostapi::StaffSpecLayout::kSize, 0);
    stored[hostapi::StaffSpecLayout::kClef] = 1;
    Doc().Records().Save(host::RecordKey::Detail(hostapi::kTagStaffSpec, 1, 2, 512), stored);
    ASSERT_EQ(load(hostapi::kTagStaffSpec, keys.data(), staffRecord, &size, kVersion), 1);
    EXPECT_EQ(staffRecord[hostapi::StaffSpecLayout::kClef], 1);

    // A measure or staff that does not exist answers 0 instead of falling back to a staff record.
    keys = {1, 9, 0};
    EXPECT_EQ(load(hostapi::kTagStaffSpec, keys.data(), staffRecord, &size, kVersion), 0) << "no measure 9";
    keys = {4, 1, 0};
    EXPECT_EQ(load(hostapi::kTagStaffSpec, keys.data(), staffRecord, &size, kVersion), 0) << "no staff 4";
}

TEST_F(MusicServicesTest, StaffSpecsKeepPositionsBeyond32767) {
    // A measure longer than eight whole notes: the position word of 'SOSC' is read unsigned.
    const auto save = Service<hostapi::SaveRecordFn>(hostapi::Service::SaveRecord);
    const auto load = Service<hostapi::LoadRecordFn>(hostapi::Service::LoadRecord);
    const auto next = Service<hostapi::StepRecordFn>(hostapi::Service::NextRecord);
    // Two records told apart by their clef: early at position 1024, late at 40000.
    host::Bytes early(hostapi::StaffSpecLayout::kSize, 0);
    host::Bytes late(hostapi::StaffSpecLayout::kSize, 0);
    early[hostapi::StaffSpecLayout::kClef] = 1;
    late[hostapi::StaffSpecLayout::kClef] = 2;
    // 40000 does not fit int16_t; the cast keeps its low 16 bits, -25536 when read signed, and the
    // host reads them back as 40000. Eight whole notes of 4096 are 32768, just past the signed
    // range.
    std::array<int16_t, 3> keys = {1, 2, static_cast<int16_t>(40000)};
    // The later position is saved first, so the order next finds comes from the positions, not
    // from the order of saving.
    ASSERT_EQ(save(hostapi::kTagStaffSpec, keys.data(), late.data(), hostapi::StaffSpecLayout::kSize, kVersion), 1);
    keys = {1, 2, 1024};
    ASSERT_EQ(save(hostapi::kTagStaffSpec, keys.data(), early.data(), hostapi::StaffSpecLayout::kSize, kVersion), 1);
    // The record lands at position 40000, not at a negative one.
    EXPECT_NE(Doc().Records().Find(host::RecordKey::Detail(hostapi::kTagStaffSpec, 1, 2, 40000)), nullptr);
    EXPECT_EQ(host::RecordKey::Detail(hostapi::kTagStaffSpec, 1, 2, 40000).Description(),
              "'SOSC' detail (1, 2, 40000)");

    uint8_t record[hostapi::StaffSpecLayout::kSize] = {};
    int32_t size = sizeof record;
    keys = {1, 2, static_cast<int16_t>(40000)};
    ASSERT_EQ(load(hostapi::kTagStaffSpec, keys.data(), record, &size, kVersion), 1);
    EXPECT_EQ(record[hostapi::StaffSpecLayout::kClef], 2);
    // In position order: 1024 before 40000.
    keys = {1, 2, 0};
    ASSERT_EQ(next(hostapi::kTagStaffSpec, keys.data(), record, sizeof record, kVersion), 1);
    EXPECT_EQ(keys[2], 1024);
    ASSERT_EQ(next(hostapi::kTagStaffSpec, keys.data(), record, sizeof record, kVersion), 1);
    EXPECT_EQ(static_cast<uint16_t>(keys[2]), 40000);
    EXPECT_EQ(record[hostapi::StaffSpecLayout::kClef], 2);

    // A delete leaves the later positions where they are; written keys name the highest position.
    const auto erase = Service<hostapi::DeleteRecordFn>(hostapi::Service::DeleteRecord);
    // Deleting 1024 must not move 40000 down into its place.
    keys = {1, 2, 1024};
    ASSERT_EQ(erase(hostapi::kTagStaffSpec, keys.data(), kVersion), 1);
    EXPECT_NE(Doc().Records().Find(host::RecordKey::Detail(hostapi::kTagStaffSpec, 1, 2, 40000)), nullptr);
    // For 'SOSC' the position is an unsigned 16-bit number: 65535 is accepted, 65536 and -1 are
    // refused.
    EXPECT_TRUE(host::RecordKey::FromNumbers(hostapi::kTagStaffSpec, {1, 2, 65535}));
    EXPECT_FALSE(host::RecordKey::FromNumbers(hostapi::kTagStaffSpec, {1, 2, 65536}));
    EXPECT_FALSE(host::RecordKey::FromNumbers(hostapi::kTagStaffSpec, {1, 2, -1}));
    EXPECT_FALSE(host::RecordKey::FromNumbers(hostapi::MakeTag("SDGF"), {1, 2, 40000})) << "an inci stays 16-bit";
}

class PitchFromNameTest : public MusicServicesTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(PitchFromNameTest, ReadsANameOrRefusesIt) {
    const auto fromName = Service<hostapi::PitchFromNameFn>(hostapi::Service::PitchFromName);
    ASSERT_NE(fromName, nullptr);
    // Each case gives a text and the pitch number fromName must return for it.
    EXPECT_EQ(fromName(GetParam()["text"].c_str(), kVersion), GetParam().Number<int16_t>("pitch"));
}

INSTANTIATE_TEST_SUITE_P(Names, PitchFromNameTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "PitchFromName")),
                         testsupport::DataCaseName);

TEST_F(MusicServicesTest, PitchNamesReadBack) {
    const auto toName = Service<hostapi::PitchNameFn>(hostapi::Service::PitchName);
    const auto fromName = Service<hostapi::PitchFromNameFn>(hostapi::Service::PitchFromName);
    // Every pitch from 0 to 127 is named into a 10-byte buffer and read back, so the two services
    // agree over the whole range.
    for (int16_t pitchNumber = 0; pitchNumber <= 127; ++pitchNumber) {
        char name[10] = {};
        ASSERT_EQ(toName(pitchNumber, name, sizeof name, 1, kVersion), 1);
        EXPECT_EQ(fromName(name, kVersion), pitchNumber) << name;
    }
    // A null name answers -1, as does an unknown version.
    EXPECT_EQ(fromName(nullptr, kVersion), -1);
    EXPECT_EQ(fromName("C4", 0x1234), -1) << "an unknown interface version";
    char name[10] = "x";
    // With an unknown version toName answers 0 and leaves the buffer as it was, still "x".
    EXPECT_EQ(toName(60, name, sizeof name, 1, 0x1234), 0) << "an unknown interface version";
    EXPECT_STREQ(name, "x");
}

TEST_F(MusicServicesTest, ProgressDisplayAndTheUserStoppingIt) {
    const auto begin = Service<hostapi::BeginProgressFn>(hostapi::Service::BeginProgress);
    const auto step = Service<hostapi::StepProgressFn>(hostapi::Service::StepProgress);
    const auto end = Service<hostapi::EndProgressFn>(hostapi::Service::EndProgress);
    // Staves 1-2 and measures 1-4, which the first transcript line repeats.
    hostapi::SelectionRecord region;
    region.setFirstStaff(1);
    region.setLastStaff(2);
    region.setFirstMeasure(1);
    region.setLastMeasure(4);

    const int32_t handle = begin(region.bytes.data(), 8, kVersion);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(begin(nullptr, 2, kVersion), 0) << "one display at a time";
    // Eight steps of 1 reach 8 of 8, which end reports.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(step(handle, 1, 1, 1, -1, kVersion), 1);
    }
    EXPECT_EQ(end(handle, 0, kVersion), 1);

    // The next display will be stopped by the user at step 3.
    host::StopProgressAt(*m_host, 3);
    const int32_t second = begin(nullptr, 5, kVersion);
    // Steps of 2 and then 1 reach 3, where the user stops; that step and every later one answer 0
    // and stay at 3, so the display ends after 3 of 5.
    EXPECT_EQ(step(second, 2, 0, 0, -1, kVersion), 1);
    EXPECT_EQ(step(second, 1, 0, 0, -1, kVersion), 0) << "the user stops at step 3";
    EXPECT_EQ(step(second, 1, 0, 0, -1, kVersion), 0) << "and stays stopped";
    EXPECT_EQ(end(second, 1, kVersion), 1);

    // Handle 0 goes on and ends without a display.
    EXPECT_EQ(step(0, 1, 0, 0, -1, kVersion), 1);
    EXPECT_EQ(end(0, 0, kVersion), 1);
    // A stop at step 0 is refused with an exception.
    EXPECT_THROW(host::StopProgressAt(*m_host, 0), std::runtime_error);

    // The transcript shows each display, the refused second one and the stop, in order.
    testsupport::ExpectLines(
        {"host: progress begins over staves 1-2, measures 1-4: 8 steps",
         "host: progress: a display is open already; no second one begins", "host: progress ends after 8 of 8 steps",
         "host: the user will stop the next progress display at step 3", "host: progress begins: 5 steps",
         "host: progress: the user stops at step 3 of 5", "host: progress ends after 3 of 5 steps (stopped)"},
        win::TranscriptLines());
}

TEST_F(MusicServicesTest, LayersShown) {
    const auto shown = Service<hostapi::LayerShownFn>(hostapi::Service::LayerShown);
    // Layers 0 to 3 start shown; 4 and -1 lie outside that range and answer 0.
    for (hostapi::LayerIndex layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(shown(layer, kVersion), 1) << layer;
    }
    EXPECT_EQ(shown(4, kVersion), 0);
    EXPECT_EQ(shown(-1, kVersion), 0);
    // Hiding layer 2 leaves layer 1 shown.
    m_host->SetLayerShown(2, false);
    EXPECT_EQ(shown(2, kVersion), 0);
    EXPECT_EQ(shown(1, kVersion), 1);
}

// An identity names one document whatever its name, and is never given again once it closes.
TEST_F(MusicServicesTest, DocumentIdentities) {
    const auto identity = Service<hostapi::DocumentIdentityFn>(hostapi::Service::DocumentIdentity);
    // Index 0 is the front document; the first document has identity 1.
    EXPECT_EQ(identity(0, kVersion), 1);
    m_host->AddDocument(host::ParseScoreText(kScore, "keys"));
    // The added document comes to the front with identity 2; indexes 1 and 2 give each document,
    // while 3 and -1 are out of range.
    EXPECT_EQ(identity(0, kVersion), 2);
    EXPECT_EQ(identity(1, kVersion), 1);
    EXPECT_EQ(identity(2, kVersion), 2);
    EXPECT_EQ(identity(3, kVersion), 0);
    EXPECT_EQ(identity(-1, kVersion), 0);
    // Bringing document 1 to the front changes which identity index 0 answers, not the identities
    // themselves.
    ASSERT_TRUE(m_host->BringToFront(1));
    EXPECT_EQ(identity(0, kVersion), 1);
    // Closing the front document leaves identity 2, now both document 1 and the front.
    ASSERT_TRUE(m_host->CloseFront());
    EXPECT_EQ(identity(0, kVersion), 2);
    EXPECT_EQ(identity(1, kVersion), 2);
    EXPECT_EQ(identity(2, kVersion), 0);
    // A new document gets 3, because the closed document's 1 is not given again.
    m_host->AddDocument(host::ParseScoreText(kScore, "keys"));
    EXPECT_EQ(identity(0, kVersion), 3);
    ASSERT_TRUE(m_host->CloseFront());
    ASSERT_TRUE(m_host->CloseFront());
    // With no document open, index 0 answers 0.
    EXPECT_EQ(identity(0, kVersion), 0);
    EXPECT_EQ(identity(0, 0x01000000), 0) << "an interface version the host does not know";
}

}  // namespace
