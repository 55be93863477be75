// The identification of one file as `pfsconv --identify` and the
// WebAssembly module give it: the plain line and the JSON object.
#include "records/identify_json.h"
#include "records/name_encoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pfs::records {
namespace {

using nlohmann::json;

TEST(IdentifyJson, OneObjectPerLine)
{
    EXPECT_EQ(json::parse(IdentifyJsonLine("a \"b\".doc", 1058, "PFS: First Choice 3.0")),
              json::parse(R"({"path":"a \"b\".doc","pfs":true,"formatId":1058,
                "format":"PFS: First Choice 3.0","pronom":"fmt/1283",
                "mime":"application/x-pfs-first-choice"})"));
    EXPECT_EQ(json::parse(IdentifyJsonLine("w", 1016, "IBM Writing Assistant"))["pronom"], nullptr);
    EXPECT_EQ(json::parse(IdentifyJsonNotPfs("x.txt")),
              json::parse(R"({"path":"x.txt","pfs":false,"formatId":null,"format":null,
                "pronom":null,"mime":null})"));
    const std::string bad = IdentifyJsonError("\xFF.doc", "Permission denied");
    EXPECT_EQ(bad.find('\n'), std::string::npos);
    // A name that is not UTF-8 is percent-encoded, so its bytes can be had back.
    EXPECT_EQ(json::parse(bad),
              json::parse(R"({"path":"%FF.doc","path_encoded":true,"error":"Permission denied"})"));
}

// The plain line of a file; a name that would break the line or reach the
// terminal as a command, escaped as every message of pfsconv escapes it,
// stays one line.
TEST(IdentifyPlain, OneLinePerFileWhateverItsName)
{
    EXPECT_EQ(IdentifyPlainLine("a.doc", 1058, "PFS: First Choice 3.0"),
              "a.doc: PFS: First Choice 3.0 (1058)");
    EXPECT_EQ(IdentifyPlainNotPfs("notes.txt"), "notes.txt: not a PFS document");
    for (const std::string name : {"\x1b[2J.doc", "a.doc\nb.doc: PFS: Write B (1)"}) {
        const std::string line = IdentifyPlainNotPfs(EscapedName(name));
        EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
    }
}

} // namespace
} // namespace pfs::records
