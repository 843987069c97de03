/*
 * Builds the list of documents the command sweep runs over: fixed small texts, every score file
 * found in the examples folder, a generated chorale, a score read from a fixed file, and three
 * damaged variants. Each damaged kind pairs its text with a function that alters the document
 * after it is made. ExtremeEntries and RecordsCutShort both first copy the document's cells or
 * records, then change the copies and write each one back through SetEntries or SaveRecord.
 */
#include "tests/sweep/sweep_documents.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/hostapi/bytes.h"
#include "platform/hostapi/entry_array.h"
#include "platform/hostapi/record_tags.h"

namespace sweep {
namespace {

// Reads the whole file in binary mode, so the text keeps its bytes and line endings as stored.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Gives the entries of every cell, in turn, the extreme positions, durations and note counts a
/// damaged file can hold.
void ExtremeEntries(host::Document& document) {
    struct Values {
        int32_t position;
        int32_t actual;
        int16_t duration;
        int16_t notes;
    };
    // The seven rows are used in a cycle: the entry counted tenth overall (next = 9) takes row 9 %
    // 7 = 2, which is {INT32_MAX - 5, 1024, 1024, 1}.
    static constexpr Values kValues[] = {{0, INT32_MAX, 1024, 1},           {INT32_MAX, INT32_MAX, 1024, 1},
                                         {INT32_MAX - 5, 1024, 1024, 1},    {0, INT32_MIN, -32768, 1},
                                         {INT32_MIN, -1, 32767, 12},        {-1024, 0x40000000, 0, -7},
                                         {0x40000000, 0x40000000, 4096, 13}};
    // One counter for all cells, so the cycle carries on from one cell into the next instead of
    // restarting at row 0.
    size_t next = 0;
    // The loop walks a copy of the cells, so writing each cell back through SetEntries does not
    // change the range being iterated.
    std::vector<std::pair<host::CellKey, host::CellEntries>> cells(document.Cells().begin(), document.Cells().end());
    for (auto& [cell, entries] : cells) {
        for (host::EntryBytes& bytes : entries) {
            const Values& v = kValues[next++ % std::size(kValues)];
            // The view writes into the copied entry's bytes; the document sees the changes only
            // when the whole cell is saved below.
            const hostapi::EntryView entry(bytes.data());
            entry.setPosition(v.position);
            entry.setActualDuration(v.actual);
            entry.setDuration(v.duration);
            entry.setNoteCount(v.notes);
        }
        document.SetEntries(cell, entries);
    }
}

/// Every record cut to half its size (a record of one byte loses it), but those the host keeps in
/// one size only (a file holding them shorter is refused).
void RecordsCutShort(host::Document& document) {
    // As with the cells, the records are copied first so SaveRecord does not alter the range being
    // looped over.
    std::vector<std::pair<host::RecordKey, host::Bytes>> records(document.Records().Records().begin(),
                                                                 document.Records().Records().end());
    for (auto& [key, bytes] : records) {
        const std::optional<hostapi::RecordTagInfo> info = hostapi::FindRecordTag(key.tag);
        // Tags with a known fixed size are left whole; a tag that is not found, or whose size is
        // 0, is cut.
        if (info && info->size != 0) {
            continue;
        }
        // Integer halving: 7 bytes become 3, 1 becomes 0, and an empty record stays empty.
        bytes.resize(bytes.size() / 2);
        document.SaveRecord(key, bytes);
    }
}

/// The record kinds' score with a text of 5000 characters wherever a text is stored.
std::string LongTextsScore() {
    const std::string longText(5000, 'x');
    std::string text = EveryRecordKindScore();
    text += "text \"" + longText + "\"\n";
    text += "expression 4 \"" + longText + "\" font 2\n";
    text += "measureexpression 4 4 staff 1\n";
    // Two long texts joined by a hyphen make a lyric of 10001 characters.
    text += "lyric verse 4 \"" + longText + "-" + longText + "\"\n";
    text += "syllable 1 3:1 verse 4 1\n";
    text += "pagetext 1 \"" + longText + "\"\n";
    text += "staff \"" + longText + "\" \"" + longText + "\"\n";
    text += "group 1 3 \"" + longText + "\" \"" + longText + "\" bracket 2\n";
    return text;
}

}  // namespace

std::string ChoraleScore() {
    // A chorale's voices move in quarters with passing eighths; every fourth measure ends a
    // phrase on a half note.
    static const char* const kSoprano[] = {"g4/4 a4/4 b4/4 c5/4", "d5/4 c5/8 b4/8 a4/2", "b4/4 c5/4 d5/4 e5/4",
                                           "d5/4 c5/4 b4/2"};
    static const char* const kAlto[] = {"d4/4 f#4/4 g4/4 g4/4", "a4/4 g4/8 g4/8 f#4/2", "g4/4 g4/4 a4/4 c5/4",
                                        "a4/4 a4/4 g4/2"};
    static const char* const kTenor[] = {"b3/4 d4/4 d4/4 e4/4", "d4/4 e4/4 d4/2", "d4/4 e4/4 f#4/4 g4/4",
                                         "f#4/4 e4/8 d4/8 d4/2"};
    static const char* const kBass[] = {"g3/4 d3/4 g3/4 c3/4", "b2/4 c3/4 d3/2", "g2/4 c3/4 d3/4 c3/4",
                                        "d3/4 d3/4 g2/2"};
    std::string text =
        "font 0 \"Maestro\"\nstaff \"Soprano\" \"S.\"\nstaff \"Alto\" \"A.\"\nstaff \"Tenor\" \"T.\"\n"
        "staff \"Bass\" \"B.\"\nmeasures 32 time 4/4 key 1\nclef 3 1 treble8vb\nclef 4 1 bass\n";
    for (int measure = 1; measure <= 32; ++measure) {
        // Picks which of the four phrase lines to use: measure 5 gives (5 - 1) % 4 = 0, so the
        // opening line repeats every four measures across all 32.
        const int phrase = (measure - 1) % 4;
        const std::string m = std::to_string(measure);
        text += "notes 1 " + m + " " + kSoprano[phrase] + "\n";
        text += "notes 2 " + m + " " + kAlto[phrase] + "\n";
        text += "notes 3 " + m + " " + kTenor[phrase] + "\n";
        text += "notes 4 " + m + " " + kBass[phrase] + "\n";
    }
    text +=
        "group 1 4 \"Choir\" \"Ch.\" bracket 1\nlyric verse 1 \"Lo-be den Her-ren\"\n"
        "syllable 1 1:1 verse 1 1\nsyllable 1 1:2 verse 1 2\nsyllable 1 1:3 verse 1 3\n"
        "syllable 1 1:4 verse 1 4\nsyllable 1 2:1 verse 1 5\nlayout\n";
    return text;
}

std::string EveryRecordKindScore() {
    // The path comes from the compile-time ORVEX_SOURCE_DIR, not from the sourceFolder passed to
    // DocumentKinds.
    return ReadText(std::filesystem::path(ORVEX_SOURCE_DIR) / "tests/sweep/every_record_kind.score");
}

std::vector<DocumentKind> DocumentKinds(const std::string& sourceFolder) {
    // "none" carries no text at all (nullopt), which is different from "empty", whose text is an
    // empty string.
    std::vector<DocumentKind> kinds = {
        {"none", std::nullopt},
        {"empty", std::string()},
        {"no-measures", std::string("staff \"Flute\"\n")},
        {"one-measure", std::string("staff \"Flute\"\nmeasures 1\nnotes 1 1 c5/4 d5/4 e5/2\n")},
    };
    std::vector<std::filesystem::path> examples;
    // Only files directly in examples/ with the .score extension are taken, with no descent into
    // subfolders; if the folder is missing, directory_iterator throws.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(sourceFolder) / "examples")) {
        if (entry.path().extension() == ".score") {
            examples.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting keeps the kinds in the same order on every run.
    std::sort(examples.begin(), examples.end());
    for (const auto& path : examples) {
        kinds.push_back({"examples/" + path.stem().string(), ReadText(path)});
    }
    kinds.push_back({"chorale", ChoraleScore()});
    kinds.push_back({"every-record-kind", EveryRecordKindScore()});
    // Only the damaged kinds set the third member; all the others leave damage empty.
    kinds.push_back({"extreme-entries", ChoraleScore(), ExtremeEntries});
    kinds.push_back({"long-texts", LongTextsScore()});
    kinds.push_back({"records-cut-short", EveryRecordKindScore(), RecordsCutShort});
    return kinds;
}

}  // namespace sweep
