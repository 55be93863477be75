// Reads back what the OpenDocument renderer wrote, the way a consumer would:
// the package opened with libzip (consistency checked), its streams parsed
// with libxml2, and text read as ODF defines it (text:s, text:tab).
#ifndef PFS_TESTS_RENDER_ODF_ODT_READER_H
#define PFS_TESTS_RENDER_ODF_ODT_READER_H

#include <libxml/tree.h>
#include <memory>
#include <string>
#include <vector>

namespace pfs::render::test {

struct XmlDocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Parses XML; null, with the parser's message in `error`, if it is not
// well-formed.
XmlDocPtr ParseXml(const std::string &xml, std::string &error);

struct ZipMember {
    std::string name;
    bool stored = false;
    std::string data;
};

// The members of a zip archive in their order, or an error.
bool ReadZip(const std::string &archive, std::vector<ZipMember> &members, std::string &error);

// XPath over an ODF stream, the usual prefixes bound.
class OdfXml {
  public:
    explicit OdfXml(xmlDoc *doc) : doc_(doc) {}
    // The string value of an XPath expression.
    std::string String(const std::string &xpath) const;
    // A length such as "0.5000in", in inches; NaN when it is not one.
    double Inches(const std::string &xpath) const;
    // The text of each element the expression selects as a reader takes
    // it: runs of white space in character data collapsed, text:s, text:tab
    // and text:line-break read as the spaces, tab and line end they stand
    // for.
    std::vector<std::string> Texts(const std::string &xpath) const;

  private:
    xmlDoc *doc_;
};

} // namespace pfs::render::test

#endif
