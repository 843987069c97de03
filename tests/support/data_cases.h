// Cases and expected listings kept in a data file beside the tests (a file under the source
// tree's tests/ folder), so that a long table reads as data. The file is groups of cases:
//   === Group
//   == CaseName
//   key: value            (a field; the value is the rest of the line, "" after "key:"; a field
//                          on several lines is its lines joined by newlines)
//   any other line        (a listing keeps every line of its case)
// Lines starting with "#" are comments; blank lines at the end of a case are dropped. The
// expected listings are the cases of the group "Listings".
//   INSTANTIATE_TEST_SUITE_P(Cases, MistakeTest, ::testing::ValuesIn(DataCases("platform/x.cases", "Mistakes")),
//                            testsupport::DataCaseName);
//   EXPECT_EQ(lines, testsupport::DataListing("platform/x.cases", "DumpCells"));
// A score text or other file kept whole beside the tests is read with DataFile.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/fixture.h"

namespace testsupport {

struct DataCase {
    std::string name;
    std::vector<std::string> lines;

    /// The value of the field `key` (a field on several lines: its lines, joined by newlines);
    /// fails the test when the case has none.
    std::string operator[](std::string_view key) const {
        std::string value;
        bool found = false;
        for (const std::string& line : lines) {
            if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
                value += (found ? "\n" : "") + line.substr(std::min(line.size(), key.size() + 2));
                found = true;
            }
        }
        if (!found) {
            ADD_FAILURE() << "case " << name << " has no field " << key;
        }
        return value;
    }
    /// Whether the case has the field `key`.
    bool Has(std::string_view key) const {
        return std::any_of(lines.begin(), lines.end(), [key](const std::string& line) {
            return line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':';
        });
    }
    /// The value of the field `key` as a number (decimal, 0x hexadecimal, or negative).
    template <class T = long long>
    T Number(std::string_view key) const {
        return static_cast<T>(std::strtoll((*this)[key].c_str(), nullptr, 0));
    }
};

inline void PrintTo(const DataCase& c, std::ostream* os) {
    *os << c.name;
}

/// The name generator of cases from a data file: the case's own name.
inline std::string DataCaseName(const ::testing::TestParamInfo<DataCase>& info) {
    return info.param.name;
}

/// The cases of the group `group` of a file under tests/, in order. A file or group that cannot
/// be read gives one case named MissingDataFile without lines, which fails on its first field.
inline std::vector<DataCase> DataCases(const std::string& file, std::string_view group) {
    std::ifstream in(std::filesystem::path(ORVEX_SOURCE_DIR) / "tests" / file);
    std::vector<DataCase> cases;
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (line.starts_with("=== ")) {
            inGroup = line.substr(4) == group;
        } else if (!inGroup) {
            continue;
        } else if (line.starts_with("== ")) {
            cases.push_back(DataCase{line.substr(3), {}});
        } else if (!line.starts_with("#") && !cases.empty()) {
            cases.back().lines.push_back(line);
        }
    }
    for (DataCase& c : cases) {
        while (!c.lines.empty() && c.lines.back().empty()) {
            c.lines.pop_back();
        }
    }
    return cases.empty() ? std::vector<DataCase>{DataCase{"MissingDataFile", {}}} : cases;
}

/// The case `name` of the group `group` of a file under tests/; fails the test when there is none.
inline DataCase FindDataCase(const std::string& file, std::string_view group, std::string_view name) {
    for (DataCase& c : DataCases(file, group)) {
        if (c.name == name) {
            return c;
        }
    }
    ADD_FAILURE() << file << " has no case " << name << " in " << group;
    return DataCase{std::string(name), {}};
}

/// The whole text of a file under tests/ ("" when it cannot be read).
inline std::string DataFile(const std::string& file) {
    return FileText(std::filesystem::path(ORVEX_SOURCE_DIR) / "tests" / file);
}

/// Words a data file's text stands for in a test (as "@tmp@") and the texts that replace them.
using DataFill = std::vector<std::pair<std::string, std::string>>;

/// `text` with each word of `fill` replaced with its text wherever it stands.
inline std::string Filled(std::string text, const DataFill& fill) {
    for (const auto& [word, replacement] : fill) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + replacement.size())) {
            text.replace(at, word.size(), replacement);
        }
    }
    return text;
}

/// The lines of the case `name` of the group "Listings" of a file under tests/, each filled as
/// Filled does; fails the test when there is no such case.
inline std::vector<std::string> DataListing(const std::string& file, std::string_view name, const DataFill& fill = {}) {
    for (DataCase& c : DataCases(file, "Listings")) {
        if (c.name != name) {
            continue;
        }
        for (std::string& line : c.lines) {
            line = Filled(line, fill);
        }
        return c.lines;
    }
    ADD_FAILURE() << file << " has no listing " << name;
    return {};
}

/// The field `key` of the case named after the running test in the group `group` of a file under
/// tests/, filled as Filled does.
inline std::string TestCaseField(const std::string& file, std::string_view group, std::string_view key,
                                 const DataFill& fill = {}) {
    return Filled(FindDataCase(file, group, ::testing::UnitTest::GetInstance()->current_test_info()->name())[key],
                  fill);
}

/// The listing `name` as one text, each of its lines ended by a newline: a score text kept in a
/// data file.
inline std::string DataText(const std::string& file, std::string_view name) {
    std::string text;
    for (const std::string& line : DataListing(file, name)) {
        text += line + "\n";
    }
    return text;
}

}  // namespace testsupport
