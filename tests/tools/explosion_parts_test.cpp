// Part designations: the texts that name parts and kinds, and how they merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/layout/explosion/explosion.h"

namespace {

// One case per text: the part numbers expected from it, where an empty list also means
// ParsePartNumber must return false.
struct NumberCase {
    const char* text;
    std::vector<int32_t> numbers;  ///< empty: no designation
};

TEST(ExplosionParts, PartNumbersOfTexts) {
    // Numbers come out as written, not expanded: "1.-3." gives {1, 3}, not {1, 2, 3}, and joined
    // designations such as "1st2nd" or "XII.8." give one number each, in text order.
    const std::vector<NumberCase> cases = {
        {"1./2.", {1, 2}},   {"I.II.", {1, 2}}, {"1.-3.", {1, 3}},  {"1", {}},          {"1-3", {}},
        {"12", {}},          {"9.", {}},        {"8.", {8}},        {"XII.", {12}},     {"2nd", {2}},
        {"4th", {4}},        {"1st", {1}},      {"1ST", {}},        {"1.,3.", {1, 3}},  {"", {}},
        {"Zth", {}},         {"0th", {}},       {"1st2nd", {1, 2}}, {"1stII.", {1, 2}}, {"I.III.", {1, 3}},
        {"XII.8.", {12, 8}},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int32_t> numbers;
        EXPECT_EQ(orvex::ParsePartNumber(c.text, numbers), !c.numbers.empty());
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(ExplosionParts, KindsAndTheirRemoval) {
    // Kind texts are accepted in both modes but return true only when removeKinds is set, while
    // "1." always returns true.
    for (const bool removeKinds : {false, true}) {
        SCOPED_TRACE(removeKinds);
        orvex::PartDesignations list;
        EXPECT_EQ(orvex::ParsePartSpecification(removeKinds, "SOLO", list, 0, 0), removeKinds);
        // This is the only call passed 1 as its last argument, and its entry is the only one
        // listed with layer 1.
        EXPECT_EQ(orvex::ParsePartSpecification(removeKinds, "A 2", list, 0, 1), removeKinds);
        EXPECT_EQ(orvex::ParsePartSpecification(removeKinds, "TUTTI", list, 0, 0), removeKinds);
        EXPECT_TRUE(orvex::ParsePartSpecification(removeKinds, "1.", list, 0, 0));
        EXPECT_EQ(orvex::ParsePartSpecification(removeKinds, "A9", list, 0, 0), removeKinds);
        EXPECT_FALSE(orvex::ParsePartSpecification(removeKinds, "a2", list, 0, 0));
        // "A" takes a digit from 1 up: "A0" and "A." name neither a kind nor a part.
        EXPECT_FALSE(orvex::ParsePartSpecification(removeKinds, "A0", list, 0, 0));
        EXPECT_FALSE(orvex::ParsePartSpecification(removeKinds, "A.", list, 0, 0));
        std::string read;  // part/kind/layer of each designation: SOLO 1, TUTTI 255, "A9" 9
        for (const orvex::TPartAss& a : list) {
            read += std::to_string(a.part) + "/" + std::to_string(a.kind) + "/" + std::to_string(a.layer) + " ";
        }
        // Five accepted texts give five entries in call order, and the rejected ones add none, the
        // same in both modes.
        EXPECT_EQ(read, "0/1/0 0/2/1 0/255/0 1/0/0 0/9/0 ");
    }
}

}  // namespace
