// Create Hairpins: how dynamic texts read as loudness levels, and the hairpin records made
// between two markings of a staff through the simulated host.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/module.h"
#include "core/tool_context.h"
#include "core/tool_items.h"
#include "platform/hostapi/layout_records.h"
#include "tests/core/score_host_fixture.h"
#include "tests/tools/layout_test_support.h"
#include "tests/tools/notes_fixture.h"
#include "tools/layout/hairpins.h"
#include "tools/layout/layout_services.h"
#include "tools/notes/notes_services.h"

namespace {

using namespace orvex;
using host::RecordKey;

// Each case names a text, the start and end levels expected from NormalizeDynamicsText or nullopt
// where it must fail, and the letters the text must hold afterwards. In these cases pp is -3, p
// -2, mp -1, mf 1, f 2 and ff 3, and "fp" reads as start 2 and end -2.
struct LevelCase {
    const char* name;
    const char* text;
    std::optional<std::pair<int32_t, int32_t>> levels;
    const char* letters;
};

class DynamicsTextTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(DynamicsTextTest, LettersAndLevels) {
    const LevelCase& c = GetParam();
    std::string text = c.text;
    int32_t start = 0;
    int32_t end = 0;
    // The return value must match whether levels are expected. The text is rewritten in place: the
    // glyph "F" must come back as "mf", while the failing texts "pf", "dolce" and "" must come
    // back unchanged.
    ASSERT_EQ(NormalizeDynamicsText(text, start, end), c.levels.has_value());
    EXPECT_EQ(text, c.letters);
    // Start and end are compared only when the call succeeds.
    if (c.levels) {
        EXPECT_EQ(std::make_pair(start, end), *c.levels);
    }
}

// The single-byte texts stand for glyphs of the marking font, and each must come back spelled in
// letters. "sfz" is expected to read as a plain f at level 2.
INSTANTIATE_TEST_SUITE_P(Texts, DynamicsTextTest,
                         ::testing::Values(LevelCase{"Piano", "p", std::pair{-2, -2}, "p"},
                                           LevelCase{"Fortissimo", "ff", std::pair{3, 3}, "ff"},
                                           LevelCase{"MezzoPiano", "mp", std::pair{-1, -1}, "mp"},
                                           LevelCase{"MezzoForteGlyph", "F", std::pair{1, 1}, "mf"},
                                           LevelCase{"FortePiano", "fp", std::pair{2, -2}, "fp"},
                                           LevelCase{"FortePianissimoGlyph", "\xB6", std::pair{2, -3}, "fpp"},
                                           LevelCase{"SforzandoGlyphs", "sfz", std::pair{2, 2}, "f"},
                                           LevelCase{"PianissimoGlyph", "\xB9", std::pair{-3, -3}, "pp"},
                                           LevelCase{"PianoForteFails", "pf", std::nullopt, "pf"},
                                           LevelCase{"WordsFail", "dolce", std::nullopt, "dolce"},
                                           LevelCase{"EmptyFails", "", std::nullopt, ""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

/// Two markings on staff 1 and, between them when given, a text that is no dynamic.
std::string PairScore(const char* left, int32_t leftMeasure, int32_t leftAt, int32_t leftOffset, const char* right,
                      int32_t rightMeasure, int32_t rightAt, int32_t rightOffset, bool wordBetween) {
    // Font 1 sets the two markings, and font 2 sets the word "dolce", expression 3, which must not
    // read as a dynamic.
    std::string score = "font 1 \"Maestro\"\nfont 2 \"Times New Roman\"\nstaff \"A\"\nmeasures 3\n";
    score += "expression 1 \"" + std::string(left) + "\" font 1\n";
    score += "expression 2 \"" + std::string(right) + "\" font 1\n";
    score += "expression 3 \"dolce\" font 2\n";
    // Appends one "measureexpression" line that places expression number in the measure at
    // position at, on staff 1, with its vertical offset.
    const auto place = [&](int32_t measure, int32_t number, int32_t at, int32_t offset) {
        score += "measureexpression " + std::to_string(measure) + " " + std::to_string(number) + " at " +
                 std::to_string(at) + " staff 1 offset " + std::to_string(offset) + "\n";
    };
    place(leftMeasure, 1, leftAt, leftOffset);
    if (wordBetween) {
        // The word goes one unit after the left marking, in the same measure, so it lies between
        // the two markings.
        place(leftMeasure, 3, leftAt + 1, -50);
    }
    place(rightMeasure, 2, rightAt, rightOffset);
    return score;
}

/// The hairpin made: kind, measures, positions and heights.
struct Hairpin {
    // In the cases, p to f gives kind 3 and f to p gives kind 2.
    int16_t kind;
    int16_t startMeasure;
    // The hairpin starts 256 after the left marking and ends 256 before the right one, borrowing
    // from the previous measure of 4096. For example, f at 1024 in measure 1 to p at 1024 in
    // measure 3 gives 1280 to 768 in measure 3, and a right marking at 255 in measure 2 gives
    // measure 1 at 4095.
    int32_t start;
    // Each height moves a quarter of their difference toward the other and then rises by 12. For
    // example, -100 and -60 differ by 40, so the left height becomes -100 + 10 + 12 = -78 and the
    // right becomes -60 - 10 + 12 = -58. Equal offsets of -60 both give -48.
    int16_t leftHeight;
    int16_t endMeasure;
    int32_t end;
    int16_t rightHeight;
    // The defaulted comparison lets EXPECT_EQ compare a whole hairpin at once.
    bool operator==(const Hairpin&) const = default;
};

struct PairCase {
    const char* name;
    const char* left;
    int32_t leftMeasure;
    int32_t leftAt;
    int32_t leftOffset;
    const char* right;
    int32_t rightMeasure;
    int32_t rightAt;
    int32_t rightOffset;
    bool wordBetween;
    // With 1, a pair in measures 1 and 2 is refused, while a pair inside measure 1 is still made.
    int32_t maximumWidth;
    std::optional<Hairpin> made;
    const char* rightMarking = "";  ///< the option's right marking, "" for any
};

class HairpinPairTest : public testsupport::ScoreHostTest, public ::testing::WithParamInterface<PairCase> {
protected:
    void SetUp() override {
        ScoreHostTest::SetUp();
        // Empties the shared smart-shape store, so that no case sees shapes left by the case run
        // before it.
        SharedSmartShapes().Clear();
    }
};

TEST_P(HairpinPairTest, OneHairpinOrNone) {
    const PairCase& c = GetParam();
    Open(PairScore(c.left, c.leftMeasure, c.leftAt, c.leftOffset, c.right, c.rightMeasure, c.rightAt, c.rightOffset,
                   c.wordBetween));
    hostapi::SelectionRecord region = m_host->DocumentRegion();  // staff 1, measures 1-3
    // The tool reads the region through this pointer. It is reset to null after the run because
    // region is a local that goes out of scope.
    TheModule.dispatch.CurrentRegion = &region;
    std::shared_ptr<TFMisc> context = layouttest::ToolWithDefaults(ToolItem::CreateHairpins);
    context->Options[hairpinrow::kMaximumWidth].value = c.maximumWidth;
    // An empty rightMarking keeps the option's default, which matches any right marking.
    if (*c.rightMarking != '\0') {
        context->Options[hairpinrow::kRightMarking].text = c.rightMarking;
    }
    EXPECT_TRUE(RunCreateHairpins(*context));
    TheModule.dispatch.CurrentRegion = nullptr;

    // The first hairpin is stored under the smart-shape tag with number 1 and inci 0. It must
    // exist exactly when the case expects one.
    const host::Bytes* shape = Stored(RecordKey::Other(hostapi::kTagSmartShape, 1, 0));
    ASSERT_EQ(shape != nullptr, c.made.has_value());
    if (!c.made) {
        return;
    }
    const uint8_t* b = shape->data();
    // The fields are read from fixed byte offsets of the record: the kind at 0, the start measure
    // at 8, the start position at 10, the left height at 16, the end measure at 38, the end
    // position at 40 and the right height at 46.
    const Hairpin made{hostapi::ReadI16(b, 0),  hostapi::ReadI16(b, 8),  hostapi::ReadI32(b, 10),
                       hostapi::ReadI16(b, 16), hostapi::ReadI16(b, 38), hostapi::ReadI32(b, 40),
                       hostapi::ReadI16(b, 46)};
    EXPECT_EQ(made, *c.made);
    EXPECT_EQ(hostapi::ReadI16(b, 6), 1);
    EXPECT_EQ(hostapi::ReadI16(b, 36), 1);
    // Each of the three words at these offsets must read 36 for every hairpin made.
    for (const size_t opening : std::initializer_list<size_t>{22, 52, 68}) {
        EXPECT_EQ(hostapi::ReadI16(b, opening), 36) << "opening width at " << opening;
    }
    // Every measure the hairpin covers, from start to end, gets a link record whose first word is
    // 1. Each also gets bit 0x2000 set in the word at byte 8 of its "SOMS" record. For example, f
    // to p from measure 1 to measure 3 covers measures 1, 2 and 3.
    for (int16_t m = c.made->startMeasure; m <= c.made->endMeasure; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(StoredWord(RecordKey::Other(hostapi::kTagShapeMeasureLink, m, 0), 0), 1);
        EXPECT_EQ(StoredWord(RecordKey::Other(hostapi::MakeTag("SOMS"), m, 0), 8) & 0x2000, 0x2000);
    }
    // The measure after the end must get no link, so the links stop exactly at the hairpin's last
    // measure.
    EXPECT_EQ(Stored(RecordKey::Other(hostapi::kTagShapeMeasureLink, int16_t(c.made->endMeasure + 1), 0)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, HairpinPairTest,
    ::testing::Values(
        PairCase{"PianoToForte", "p", 1, 0, -60, "f", 2, 0, -60, false, 3, Hairpin{3, 1, 256, -48, 1, 3840, -48}},
        PairCase{"ForteToFortePiano", "f", 1, 0, -60, "fp", 2, 0, -60, false, 3, std::nullopt},
        PairCase{"FortePianoToForte", "fp", 1, 0, -60, "f", 2, 2048, -60, false, 3,
                 Hairpin{3, 1, 256, -48, 2, 1792, -48}},
        PairCase{"ForteToPiano", "f", 1, 1024, -60, "p", 3, 1024, -60, false, 3, Hairpin{2, 1, 1280, -48, 3, 768, -48}},
        PairCase{"HeightsMoveAQuarterTogether", "p", 1, 0, -100, "f", 1, 3072, -60, false, 3,
                 Hairpin{3, 1, 256, -78, 1, 2816, -58}},
        PairCase{"AWordBreaksThePair", "p", 1, 0, -60, "f", 2, 0, -60, true, 3, std::nullopt},
        PairCase{"TooWide", "p", 1, 0, -60, "f", 2, 1024, -60, false, 1, std::nullopt},
        PairCase{"OneMeasureWide", "p", 1, 0, -60, "f", 1, 3072, -60, false, 1, Hairpin{3, 1, 256, -48, 1, 2816, -48}},
        PairCase{"EndsJustBeforeTheBarline", "p", 1, 0, -60, "f", 2, 255, -60, false, 3,
                 Hairpin{3, 1, 256, -48, 1, 4095, -48}},
        PairCase{"OnlyToTheRightMarking", "p", 1, 0, -60, "f", 2, 0, -60, false, 3,
                 Hairpin{3, 1, 256, -48, 1, 3840, -48}, "f"},
        PairCase{"NotToAnotherRightMarking", "p", 1, 0, -60, "ff", 2, 0, -60, false, 3, std::nullopt, "f"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

ORDINARY_MUSIC_CASES(Hairpins, "tests/tools/ordinary.cases", "hairpins");

}  // namespace
