// The stored MIDI events of the playback command and the glides written into them, against the simulated host's
// records.
#include <gtest/gtest.h>

#include <memory>

#include "core/host/access_state.h"
#include "core/host/host_imports.h"
#include "core/module.h"
#include "core/startup.h"
#include "platform/host/host.h"
#include "platform/host/score_builder.h"
#include "tests/support/fixture.h"
#include "tools/notes/playback.h"
#include "tools/notes/playback_effects.h"

namespace {

using namespace orvex;

// Each test gets a fresh module and a simulated host whose one document has a single "Violin"
// staff of three measures; every event goes to staff 1 of the measure named.
class PlaybackMidiTest : public testsupport::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ResetModule();
        TheAccessLayer.host.year = 2000;
        m_host = std::make_unique<host::Host>();
        host::ScoreBuilder builder("midi");
        builder.Staff("Violin", "Vln.").Measures(3);
        m_host->AddDocument(builder.Build());
    }
    void TearDown() override {
        // Runs while the host still exists, before it is released and the host imports are reset.
        ExpectNothingLeft();
        m_host.reset();
        ResetHostImports();
        DesktopTest::TearDown();
    }
    static void Store(hostapi::MeasureNumber measure, hostapi::Edu time, int16_t status, int16_t data1, int16_t data2) {
        // ASSERT_TRUE inside a helper returns only from Store, so the calling test goes on after a
        // failed store.
        ASSERT_TRUE(StoreMidiEvent(measure, 1, MidiEvent::Make(time, status, data1, data2)));
    }
    /// The cell's events as "time:status:data1:data2" words.
    static std::string Events(hostapi::MeasureNumber measure) {
        // Each event ends with a space, so an empty cell gives "" and a full one ends in " ".
        std::string text;
        for (const MidiEvent& e : LoadCellMidiEvents(measure, 1)) {
            text += std::to_string(e.time()) + ":" + std::to_string(e.status()) + ":" + std::to_string(e.data1()) +
                    ":" + std::to_string(e.data2()) + " ";
        }
        return text;
    }

    std::unique_ptr<host::Host> m_host;
};

// The pitch-wheel delete inside 0 to 500 also takes the controllers 101, 100 and 6 at 3, 5 and 7,
// keeps volume (controller 7) at 10, and keeps the wheel at 600, which lies outside the range.
TEST_F(PlaybackMidiTest, DeletingPitchWheelTakesBenderRangeButNotVolumeAndRereadsTheIncidence) {
    Store(1, 0, 224, 0, 64);
    Store(1, 3, 176, 101, 0);
    Store(1, 5, 176, 100, 0);
    Store(1, 7, 176, 6, 12);
    Store(1, 10, 176, 7, 80);
    Store(1, 600, 224, 0, 70);
    EXPECT_TRUE(DeleteMidiDataInRange(1, 1, 0, 500, 224, 0));
    EXPECT_EQ(Events(1), "10:176:7:80 600:224:0:70 ");
    // Nothing of that kind is left in the range, so the call reports false.
    EXPECT_FALSE(DeleteMidiDataInRange(1, 1, 0, 500, 224, 0));
    EXPECT_TRUE(DeleteMidiDataInRange(1, 1, 0, 4000, 176, 7));
    EXPECT_EQ(Events(1), "600:224:0:70 ");
}

// Events at equal times keep their stored order: at time 0, controller 7 stays before controller
// 6. Of the two wheel events at 100, the first stored stays.
TEST_F(PlaybackMidiTest, SortingOrdersByTimeAndDropsARepeatedEventOfTheSameKind) {
    Store(2, 900, 224, 1, 70);
    Store(2, 100, 224, 5, 66);
    Store(2, 100, 224, 9, 99);  // same time and status as the one before: dropped
    Store(2, 100, 176, 7, 50);  // another status at that time stays
    Store(2, 0, 176, 7, 40);
    Store(2, 0, 176, 6, 12);  // another controller stays
    SortCellMidiEvents(2, 1);
    EXPECT_EQ(Events(2), "0:176:7:40 0:176:6:12 100:224:5:66 100:176:7:50 900:224:1:70 ");
}

TEST_F(PlaybackMidiTest, LastValueLooksBackThroughEarlierMeasuresElseTheDefault) {
    // With no event in measures 1 to 3 the default, 64, comes back.
    EXPECT_EQ(LastMidiValueBefore(1, 3, 2000, 176, 7, 64), 64);
    Store(1, 3000, 176, 7, 90);
    Store(1, 3500, 176, 7, 95);
    Store(1, 3600, 224, 0, 70);
    Store(3, 1000, 176, 7, 20);
    EXPECT_EQ(LastMidiValueBefore(1, 3, 999, 176, 7, 64), 95) << "every time of an earlier measure counts";
    // An event exactly at the time counts: 1000 finds measure 3's 20, while 999 falls back to
    // measure 1's last volume, 95 at 3500.
    EXPECT_EQ(LastMidiValueBefore(1, 3, 1000, 176, 7, 64), 20);
    EXPECT_EQ(LastMidiValueBefore(1, 3, 1000, 224, 0, 64), 70) << "first data 0 matches any";
}

TEST_F(PlaybackMidiTest, GlideClampsTheBendAndGoesOnInTheNextMeasureFromZero) {
    // 14 semitones with a range of 12 would overshoot the wheel: the bend stops at 8191.
    const GlideSpan glide{1, 1, 3072, 2, 1024, 2048, 14};
    ASSERT_TRUE(WriteGlideEvents(glide, GlideOptions{0, 12, true, 1}));
    EXPECT_EQ(Events(1), "3072:224:0:64 3075:176:101:0 3077:176:100:0 3079:176:6:12 ");
    // The glide continues in measure 2 from time 0, and the wheel returns to the centre, 0:64, at
    // 1024.
    EXPECT_EQ(Events(2), "0:224:127:95 1024:224:0:64 ");
    EXPECT_FALSE(WriteGlideEvents(GlideSpan{1, 3, 0, 3, 500, 500, 2}, GlideOptions{0, 12, true, 1}));
    EXPECT_EQ(Events(3), "");
}

TEST_F(PlaybackMidiTest, TrillStepKeepsTheParityThatEndsOnTheMainNote) {
    // 1024 / 12 gives a step of 85, and (1024 - 102) / 85 gives ten steps, an even count, which
    // stays when the upper note starts. With the main note first, 84 still gives ten, so the step
    // drops to 83 for eleven.
    EXPECT_EQ(TrillStep(1024, 102, 12, true), 85);
    EXPECT_EQ(TrillStep(1024, 102, 12, false), 83);
    EXPECT_EQ(TrillStep(0, 0, 1000, false), 1) << "the step never drops to 0";
    EXPECT_EQ(TrillStep(1024, 0, 0, false), 1024) << "a speed below 1 counts as 1";
    EXPECT_EQ(TrillStep(1024, 0, 1000, true), 1) << "a speed above 512 gives steps of one EDU";
}

}  // namespace
