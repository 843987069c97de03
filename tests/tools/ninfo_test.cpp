// The part distribution table and the event-position queries over entry arrays held in memory.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tools/layout/explosion/ninfo.h"

namespace {

using hostapi::EntryView;

/// Entry arrays of a cell held by the test.
class Cell {
public:
    /// Appends an entry; no pitches makes a rest. Pitches are harmonic levels, bottom first.
    Cell& Add(int32_t layer, hostapi::Edu position, hostapi::Edu duration, const std::vector<int16_t>& pitches,
              uint32_t flags = 0) {
        std::vector<uint8_t>& bytes = m_bytes[static_cast<size_t>(layer)];
        bytes.resize(bytes.size() + hostapi::EntryLayout::kSize);
        const EntryView entry(bytes.data() + bytes.size() - hostapi::EntryLayout::kSize);
        entry.setPosition(position);
        entry.setActualDuration(duration);
        entry.setDuration(static_cast<int16_t>(duration));
        entry.setFlags(flags | (pitches.size() != 0 ? hostapi::kEntryNote : 0));
        entry.setNoteCount(static_cast<int16_t>(pitches.size()));
        int32_t n = 0;
        for (int16_t pitch : pitches) {
            entry.note(n++).setHarmonicLevel(pitch);
        }
        return *this;
    }
    orvex::LayerArrays Layers() {
        orvex::LayerArrays layers{};
        for (size_t l = 0; l < 4; ++l) {
            if (!m_bytes[l].empty()) {
                m_arrays[l] =
                    hostapi::EntryArray{1, 1, static_cast<hostapi::LayerIndex>(l), m_bytes[l].data(),
                                        static_cast<int16_t>(m_bytes[l].size() / hostapi::EntryLayout::kSize)};
                layers[l] = &m_arrays[l];
            }
        }
        return layers;
    }
    EntryView Entry(int32_t layer, int32_t index) {
        return EntryView(m_bytes[static_cast<size_t>(layer)].data() +
                         static_cast<size_t>(index) * hostapi::EntryLayout::kSize);
    }

private:
    std::array<std::vector<uint8_t>, 4> m_bytes;
    std::array<hostapi::EntryArray, 4> m_arrays{};
};

bool Fill(orvex::NInfo& info, const orvex::LayerArrays& layers, std::string_view ignored = "3,4",
          bool keepVoices = false, bool keepLayers = true) {
    return orvex::FillNInfo(info, 1, 1, 0, orvex::kNoPosition, layers, ignored, keepVoices, keepLayers, false, true);
}

TEST(ExplosionNInfo, ChordFillsSlotsFromTheTopNoteAndARestKeepsRestsOnly) {
    Cell cell;
    cell.Add(0, 0, 2048, {0, 2, 4}).Add(0, 2048, 2048, {});
    auto info = std::make_unique<orvex::NInfo>();
    ASSERT_TRUE(Fill(*info, cell.Layers()));
    ASSERT_EQ(info->itemCount, 2);
    EXPECT_EQ(info->slotCount, 3);
    const orvex::NInfoItem& chord = info->items[0];
    ASSERT_EQ(chord.usedSlots, 3);
    EXPECT_EQ(chord.slots[0].noteIndex, 2);
    EXPECT_EQ(chord.slots[2].noteIndex, 0);
    EXPECT_EQ(chord.restsOnly, 0);
    EXPECT_EQ(chord.noteEntries, 3);
    const orvex::NInfoItem& rest = info->items[1];
    EXPECT_EQ(rest.position, 2048);
    EXPECT_EQ(rest.usedSlots, 1);
    EXPECT_EQ(rest.restsOnly, 1);
    EXPECT_EQ(info->items[2].usedSlots, orvex::kNInfoEndMark);
}

TEST(ExplosionNInfo, IgnoredLayersPlaceNoSlotButStillMakeItems) {
    Cell cell;
    cell.Add(0, 0, 4096, {5}).Add(2, 0, 1024, {9}).Add(2, 1024, 3072, {9});
    auto info = std::make_unique<orvex::NInfo>();
    ASSERT_TRUE(Fill(*info, cell.Layers()));
    ASSERT_EQ(info->itemCount, 2);
    EXPECT_EQ(info->items[1].position, 1024);
    EXPECT_EQ(info->layerSlotCounts[2], 0);
    // The whole note covers the second item (it starts before p + 3 and lasts beyond it).
    EXPECT_EQ(info->items[1].usedSlots, 1);
    EXPECT_EQ(info->items[1].slots[0].layer, 0);
    // A note 3 EDU after the item's position counts as sounding there already, one 4 EDU after not
    // yet; at 1024 a note that ends 4 EDU later still sounds, one that ends 3 EDU later no more.
    Cell late;
    late.Add(0, 0, 1028, {5}).Add(1, 3, 1021, {7}).Add(1, 1024, 3072, {7}).Add(2, 4, 1023, {9});
    ASSERT_TRUE(Fill(*info, late.Layers(), "4"));
    EXPECT_EQ(info->items[0].usedSlots, 2);
    EXPECT_EQ(info->items[0].slots[1].layer, 1);
    EXPECT_EQ(info->items[3].position, 1024);
    EXPECT_EQ(info->items[3].usedSlots, 2);
    // With every layer ignored the table, filled before, holds no item.
    ASSERT_TRUE(Fill(*info, late.Layers(), "1,2,3,4"));
    EXPECT_EQ(info->itemCount, 0);
}

TEST(ExplosionNInfo, AnEmptyFirstLayerDoesNotKeepTheSecondOut) {
    Cell cell;
    cell.Add(1, 0, 4096, {3});
    orvex::LayerArrays layers = cell.Layers();
    hostapi::EntryArray empty{1, 1, 0, nullptr, 0};  // the host lends an empty layer so
    layers[0] = &empty;
    auto info = std::make_unique<orvex::NInfo>();
    ASSERT_TRUE(Fill(*info, layers));
    ASSERT_EQ(info->itemCount, 1);
    EXPECT_EQ(info->items[0].usedSlots, 1);
    EXPECT_EQ(info->items[0].slots[0].layer, 1);
    ASSERT_EQ(info->runs.size(), 1u);  // the second layer's one note: one column wide
    EXPECT_EQ(info->runs[0].width, 1);
    // A half note, then one of the second voice: only the first voice's pass makes a run. The
    // second voice's note fills its empty item's slot 0, no wider than the one column before it.
    Cell voices;
    voices.Add(0, 0, 2048, {0}).Add(0, 2048, 2048, {2}, hostapi::kEntryVoice2);
    auto two = std::make_unique<orvex::NInfo>();
    ASSERT_TRUE(Fill(*two, voices.Layers()));
    EXPECT_EQ(two->runs.size(), 1u);
}

// A higher layer's run moves in front of a lower one's when its top notes lie higher on average,
// unless the layers are kept apart: 7 over 0 does, 7 under 10 does not, a twelve-note chord is read
// at its top note (20 over 15; its eleven slots leave its lowest out), a rest over a rest stays
// behind, and of 0, 7 and 3 each run goes before the lower ones after it, once: 7, 3, 0 (of 7, 0
// and 3 the last two change places).
TEST(ExplosionNInfo, HigherLayerRunMovesInFrontUnlessLayersAreKeptApart) {
    const std::vector<std::pair<std::vector<std::vector<int16_t>>, uint8_t>> cases = {
        {{{0}, {7}}, 1}, {{{10}, {7}}, 0},     {{{15}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20}}, 1},
        {{{}, {}}, 0},   {{{0}, {7}, {3}}, 1}, {{{7}, {0}, {3}}, 0}};
    for (const auto& [pitches, front] : cases) {
        Cell cell;
        for (size_t layer = 0; layer < pitches.size(); ++layer) {
            cell.Add(static_cast<int32_t>(layer), 0, 4096, pitches[layer]);
        }
        for (const bool keepLayers : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(std::tie(pitches, keepLayers)));
            auto info = std::make_unique<orvex::NInfo>();
            ASSERT_TRUE(Fill(*info, cell.Layers(), "4", true, keepLayers));
            const orvex::NInfoItem& item = info->items[0];
            ASSERT_EQ(item.usedSlots,
                      std::min<size_t>(pitches.size() - 1 + std::max<size_t>(pitches.back().size(), 1), 12));
            EXPECT_EQ(item.slots[0].layer, keepLayers ? 0 : front);
            EXPECT_EQ(item.slots[item.usedSlots - 1u].layer, keepLayers ? pitches.size() - 1 : (front == 0 ? 1 : 0));
        }
    }
}

// Layer 2's run (a third, then one note) is the higher part and moves in front of layer 1's. In
// the second item it is wider than the item's two slots: its missing column repeats its last
// slot, and layer 1's note follows in a third slot.
TEST(ExplosionNInfo, ASwappedRunWiderThanAnItemRepeatsItsLastSlotThere) {
    Cell cell;
    cell.Add(0, 0, 2048, {0}).Add(0, 2048, 2048, {0}).Add(1, 0, 2048, {7, 9}).Add(1, 2048, 2048, {7});
    auto info = std::make_unique<orvex::NInfo>();
    ASSERT_TRUE(Fill(*info, cell.Layers(), "3,4", true, false));
    ASSERT_EQ(info->itemCount, 2);
    ASSERT_EQ(info->items[1].usedSlots, 3);
    EXPECT_EQ(info->items[1].slots[0].layer, 1);
    EXPECT_EQ(info->items[1].slots[1].layer, 1);
    EXPECT_EQ(info->items[1].slots[2].layer, 0);
    // Layer 2's 7 and 8 average 7 in whole steps, as layer 1's 7 does: it stays behind.
    Cell even;
    even.Add(0, 0, 4096, {7}).Add(1, 0, 2048, {7}).Add(1, 2048, 2048, {8});
    ASSERT_TRUE(Fill(*info, even.Layers(), "3,4", true, false));
    EXPECT_EQ(info->items[1].slots[0].layer, 0);
}

// At the grace note (1024) layer 2's whole note is not taken, so its column there holds zero
// bytes: the first entry of layer 1 and its note 0, the chord's C4. Layer 2 averages (10 + 0 +
// 10) / 3 = 6 against layer 1's top notes 8, 8, 8: it stays behind. Read as the E5 of that
// chord (8), layer 2 would average 9 and move in front.
TEST(ExplosionNInfo, AColumnARunLeavesEmptyReadsAsLayerOnesFirstEntryLowestNote) {
    Cell cell;
    cell.Add(0, 0, 1024, {0, 8}).Add(0, 1024, 0, {8}, hostapi::kEntryGrace).Add(0, 1024, 3072, {8});
    cell.Add(1, 0, 4096, {10});
    auto info = std::make_unique<orvex::NInfo>();
    ASSERT_TRUE(Fill(*info, cell.Layers(), "3,4", true, false));
    ASSERT_EQ(info->itemCount, 3);
    EXPECT_EQ(info->items[1].usedSlots, 1);
    EXPECT_EQ(info->items[0].slots[0].layer, 0);
    EXPECT_EQ(info->items[0].slots[2].layer, 1);
}

TEST(ExplosionNInfo, MoreThan199EventPositionsAreRefused) {
    for (const int32_t count : {199, 200}) {
        Cell cell;
        for (int32_t i = 0; i < count; ++i) {
            cell.Add(0, i * 16, 16, {});
        }
        auto info = std::make_unique<orvex::NInfo>();
        EXPECT_EQ(Fill(*info, cell.Layers()), count == 199) << count << " event positions";
    }
}

TEST(ExplosionNInfo, EventPositionQueries) {
    Cell cell;
    cell.Add(0, 0, 1024, {1}).Add(0, 1024, 2048, {}).Add(1, 0, 1536, {3}).Add(1, 1536, 2560, {3});
    const orvex::LayerArrays layers = cell.Layers();
    const std::span<const orvex::LayerArrays> one(&layers, 1);
    EXPECT_EQ(orvex::NextEventPosition(one, 1024), 1536);
    EXPECT_EQ(orvex::NextEventPosition({}, 0), orvex::kNoPosition);
    EXPECT_EQ(orvex::EventPositionQuery3(one, 1536), 1024);
    EXPECT_EQ(orvex::EventPositionQuery3({}, 1536), 0);
    EXPECT_EQ(orvex::PreviousEventPosition(layers, 1024), 0);
    EXPECT_TRUE(orvex::EventPositionQuery4(one, 1536 + 2560));
    EXPECT_FALSE(orvex::EventPositionQuery4(one, 1024));  // the dotted quarter sounds through it
    EXPECT_FALSE(orvex::EventPositionQuery5(one, 1200));
    EXPECT_FALSE(orvex::EventPositionQuery5(one, 1024));
    Cell rests;
    rests.Add(0, 0, 4096, {});
    const orvex::LayerArrays restLayers = rests.Layers();
    EXPECT_TRUE(orvex::EventPositionQuery5(std::span<const orvex::LayerArrays>(&restLayers, 1), 1024));
}

TEST(ExplosionNInfo, IsolatingThePartOfAChordKeepsItsNote) {
    for (const int32_t part : {1, 2}) {
        SCOPED_TRACE(part);
        Cell cell;
        cell.Add(0, 0, 4096, {0, 4});
        const orvex::LayerArrays layers = cell.Layers();
        auto info = std::make_unique<orvex::NInfo>();
        ASSERT_TRUE(Fill(*info, layers));
        uint8_t* entry = nullptr;
        uint8_t* note = orvex::IsolatePartInItem(layers, info->items[0], part, orvex::OptionArray{}, &entry, true);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(hostapi::NoteView(note).harmonicLevel(), part == 1 ? 4 : 0);
        EXPECT_EQ(cell.Entry(0, 0).noteCount(), 1);
        EXPECT_EQ(entry, cell.Entry(0, 0).data());
    }
    // Part 3's entry also in column 1, between no columns of its own (after a swap): another part's.
    Cell apart;
    apart.Add(0, 0, 4096, {0}).Add(1, 0, 4096, {5});
    orvex::NInfoItem item;
    item.usedSlots = 3;
    item.slots[1].layer = 1;
    orvex::IsolatePartInItem(apart.Layers(), item, 3, orvex::OptionArray{}, nullptr, true);
    EXPECT_TRUE(apart.Entry(0, 0).has(hostapi::kEntryHidden));
}

}  // namespace
