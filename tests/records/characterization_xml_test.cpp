#include "records/characterization.h"
#include "records/family_facts.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pfs::records {
namespace {

Characterization Damaged()
{
    Characterization c;
    c.tool = "pfsconv 0.1.0";
    c.path = "in/<A&B>\n\xFF.PW";
    c.size = 1500;
    c.sha256 = std::string(64, 'd');
    c.format = *FamilyFacts(1015);
    c.margins = Margins{720, 720, 1440, 1440};
    c.tabStops = {{720, false, ""}, {2880, true, "."}};
    c.runningLines = {{0, "header", "center", "Quarterly \"report\" & notes"},
                      {1, "footer", "right", "Page"}};
    c.counts = {3, 40, 210, 1};
    c.attributes = {"bold", "underline"};
    c.embeddedCommands = std::vector<EmbeddedCommand>{{"JOIN", 1}};
    c.complete = false;
    c.damageOffset = 1499;
    c.damage = "the data ends inside a line record";
    return c;
}

// Runs xmllint on the document against the schema; its status and messages.
std::pair<int, std::string> Validate(const std::string &xml)
{
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("characterization_" + std::to_string(::getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << xml;
    std::string command = "xmllint --noout --schema '" + std::string(PFS_CHARACTERIZATION_XSD) +
                          "' '" + file.string() + "' 2>&1";
    std::string messages;
    FILE *pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        messages += buffer;
    }
    int status = pipe != nullptr ? ::pclose(pipe) : -1;
    std::filesystem::remove(file);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, messages};
}

TEST(CharacterizationXml, ADamagedDocumentWithAnOddNameValidatesAgainstTheSchema)
{
    std::string xml = CharacterizationXml(Damaged());
    auto [status, messages] = Validate(xml);
    EXPECT_EQ(status, 0) << messages << xml;
    EXPECT_NE(xml.find("<file encoded=\"percent\">in/&lt;A&amp;B&gt;%0A%FF.PW</file>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<status complete=\"false\" damageOffset=\"1499\">the data ends inside "
                       "a line record</status>"),
              std::string::npos)
        << xml;
}

TEST(CharacterizationXml, WithoutPuidMarginsOrCommandsItStillValidates)
{
    Characterization c = Damaged();
    c.path = "wa.doc";
    c.format = *FamilyFacts(1016);
    c.margins.reset();
    c.embeddedCommands.reset();
    c.tabStops.clear();
    c.runningLines.clear();
    c.complete = true;
    std::string xml = CharacterizationXml(c);
    auto [status, messages] = Validate(xml);
    EXPECT_EQ(status, 0) << messages << xml;
    EXPECT_NE(xml.find("<file>wa.doc</file>"), std::string::npos);
    EXPECT_EQ(xml.find("puid="), std::string::npos);
    EXPECT_NE(xml.find("<status complete=\"true\"/>"), std::string::npos);
}

TEST(CharacterizationXml, ASchemaViolationIsCaught)
{
    // The check is worth something only if xmllint does refuse a bad one.
    std::string xml = CharacterizationXml(Damaged());
    xml.replace(xml.find("<size>1500"), 10, "<size>-1");
    EXPECT_NE(Validate(xml).first, 0);
}

} // namespace
} // namespace pfs::records
