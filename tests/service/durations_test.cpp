// Durations in EDUs split into note value, dots and remainder, and built back.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "platform/hostapi/bytes.h"
#include "service/durations.h"
#include "service/lumvar_api.h"
#include "tests/support/case_names.h"

namespace {

using lumvar::DurationParts;

// One expected split: SplitEDU's input and the base, level, dot count and remainder it should
// write. The cases pair each level L with the base 16384 >> L, so level 1 is 8192, level 4 is 1024
// and level 9 is 32.
struct SplitCase {
    int32_t edu, base;
    int16_t level, dots;
    int32_t remainder;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsIntoBaseLevelDotsAndRemainder) {
    const SplitCase& c = GetParam();
    std::array<uint8_t, 12> parts;
    // Every byte starts as 0xAA, so a field that SplitEDU leaves unwritten fails the check even
    // where the expected value is 0, as in the 20 and 0 EDU cases.
    parts.fill(0xAA);
    ASSERT_EQ(lumvar::SplitEDU(c.edu, parts.data(), 12), lumvar::ERR_OK);
    EXPECT_EQ(hostapi::ReadI32(parts.data(), DurationParts::kBase), c.base);
    EXPECT_EQ(hostapi::ReadI16(parts.data(), DurationParts::kLevel), c.level);
    EXPECT_EQ(hostapi::ReadI16(parts.data(), DurationParts::kDots), c.dots);
    EXPECT_EQ(hostapi::ReadI32(parts.data(), DurationParts::kRemainder), c.remainder);
}

// Tracing 1000: the largest base not above it is 512 (level 5). Dots add the halvings 256, 128, 64
// and 32 while they fit, reaching 992. The next halving, 16, would pass 1000, so 8 is left as
// remainder. Below 32 no base fits, and the whole value is remainder.
INSTANTIATE_TEST_SUITE_P(
    Durations, SplitTest,
    ::testing::Values(SplitCase{1536, 1024, 4, 1, 0},    // dotted quarter
                      SplitCase{1792, 1024, 4, 2, 0},    // double-dotted quarter
                      SplitCase{1000, 512, 5, 4, 8},     // 512 + 256 + 128 + 64 + 32 + 8
                      SplitCase{20, 0, 0, 0, 20},        // shorter than the shortest value
                      SplitCase{16383, 8192, 1, 13, 0},  // the longest accepted: dots down to 1 EDU
                      SplitCase{8192, 8192, 1, 0, 0}, SplitCase{32, 32, 9, 0, 0}, SplitCase{0, 0, 0, 0, 0}),
    testsupport::NameBy("edu", &SplitCase::edu, "base", &SplitCase::base));

// An input that SplitEDU refuses: the duration, whether a null record pointer is passed, the size
// given for the record, and the error expected.
struct SplitErrorCase {
    int32_t edu;
    bool nullOut;
    int16_t size, error;
};

class SplitErrorTest : public ::testing::TestWithParam<SplitErrorCase> {};

TEST_P(SplitErrorTest, ChecksRangeThenPointerThenSize) {
    const SplitErrorCase& c = GetParam();
    std::array<uint8_t, 12> parts{};
    // The cases fix the order of the checks. 16384 with a null pointer and size 10 still answers
    // 4, the range error. 100 with a null pointer and size 10 answers 2 rather than 13.
    EXPECT_EQ(lumvar::SplitEDU(c.edu, c.nullOut ? nullptr : parts.data(), c.size), c.error);
}

INSTANTIATE_TEST_SUITE_P(Errors, SplitErrorTest,
                         ::testing::Values(SplitErrorCase{16384, false, 12, 4}, SplitErrorCase{-1, false, 12, 4},
                                           SplitErrorCase{16384, true, 10, 4}, SplitErrorCase{100, true, 10, 2},
                                           SplitErrorCase{100, false, 10, 13}, SplitErrorCase{100, false, 12, 0}),
                         testsupport::NameBy("edu", &SplitErrorCase::edu, "null", &SplitErrorCase::nullOut, "size",
                                             &SplitErrorCase::size));

// Builds the 12-byte record directly, so MakeEDU can be given field combinations that SplitEDU
// never writes, such as a base with level 0 or a level without a base.
std::array<uint8_t, 12> Parts(int32_t base, int16_t level, int16_t dots, int32_t remainder) {
    std::array<uint8_t, 12> parts{};
    hostapi::WriteI32(parts.data(), DurationParts::kBase, base);
    hostapi::WriteI16(parts.data(), DurationParts::kLevel, level);
    hostapi::WriteI16(parts.data(), DurationParts::kDots, dots);
    hostapi::WriteI32(parts.data(), DurationParts::kRemainder, remainder);
    return parts;
}

struct MakeCase {
    int32_t base;
    int16_t level, dots;
    int32_t remainder, edu;
    int16_t error;
};

class MakeTest : public ::testing::TestWithParam<MakeCase> {};

TEST_P(MakeTest, BuildsTheDurationBack) {
    const MakeCase& c = GetParam();
    const auto parts = Parts(c.base, c.level, c.dots, c.remainder);
    // Starts at -1, so a MakeEDU that leaves its error output unwritten fails even where 0 is
    // expected.
    int16_t error = -1;
    EXPECT_EQ(lumvar::MakeEDU(parts.data(), 12, &error), c.edu);
    EXPECT_EQ(error, c.error);
}

// When the level is 1 to 9, the base comes from the level: level 4 with one dot gives 1024 + 512 =
// 1536. Only with level 0 is the base field read, and it must then be 0 or a note value. The
// overflow pair traces 8192 + 4096 + remainder: INT32_MAX - 12288 sums to exactly INT32_MAX, while
// INT32_MAX passes 32 bits and gives error 20 with 0.
INSTANTIATE_TEST_SUITE_P(Durations, MakeTest,
                         ::testing::Values(MakeCase{0, 4, 1, 0, 1536, 0},   // the level gives the base
                                           MakeCase{1000, 0, 0, 0, 0, 20},  // not a note value
                                           MakeCase{0, 0, 0, 0, 0, 0},      // nothing
                                           MakeCase{0, 0, 0, 20, 0, 0},     // level 0 gives 0, whatever is left
                                           MakeCase{0, 9, 0, 0, 32, 0},     // the last level
                                           MakeCase{0, 10, 0, 0, 0, 20},    // no such level
                                           MakeCase{0, -1, 0, 0, 0, 20},
                                           MakeCase{0, 34, 0, 0, 0, 20},     // far past the last: none either
                                           MakeCase{512, 0, 4, 8, 1000, 0},  // the split of 1000 again
                                           MakeCase{32, 9, 3, 0, 32 + 16 + 8 + 4, 0},
                                           // Dots past the base's halvings add nothing more.
                                           MakeCase{32, 9, 30000, 0, 63, 0},
                                           // A remainder that takes the sum past 32 bits.
                                           MakeCase{8192, 0, 1, INT32_MAX, 0, 20},
                                           MakeCase{8192, 0, 1, INT32_MAX - 12288, INT32_MAX, 0},
                                           MakeCase{0, 1, 0, INT32_MIN, 8192 + INT32_MIN, 0}),
                         testsupport::NameBy("base", &MakeCase::base, "level", &MakeCase::level, "dots",
                                             &MakeCase::dots, "remainder", &MakeCase::remainder));

// A null record answers 0 with error 2, and a size below 12 answers 0 with error 13. The error
// output itself may be null, and the value is still built.
TEST(MakeEduTest, RecordAndSizeErrors) {
    const auto parts = Parts(1024, 4, 0, 0);
    int16_t error = -1;
    EXPECT_EQ(lumvar::MakeEDU(nullptr, 12, &error), 0);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(lumvar::MakeEDU(parts.data(), 11, &error), 0);
    EXPECT_EQ(error, 13);
    EXPECT_EQ(lumvar::MakeEDU(parts.data(), 12, nullptr), 1024);
}

// The round trip starts at 32 because shorter values split into remainder alone, and MakeEDU with
// level 0 and base 0 gives 0 whatever the remainder. Stepping by 7 samples 2336 durations, up to
// 16377.
TEST(SplitMakeTest, EveryDurationOfANoteValueBuildsBackToItself) {
    for (int32_t edu = 32; edu <= 16383; edu += 7) {
        std::array<uint8_t, 12> parts{};
        ASSERT_EQ(lumvar::SplitEDU(edu, parts.data(), 12), 0);
        int16_t error = -1;
        ASSERT_EQ(lumvar::MakeEDU(parts.data(), 12, &error), edu) << "at " << edu;
    }
}

}  // namespace
