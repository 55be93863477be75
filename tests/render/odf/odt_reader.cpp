/*
 * Reads a written document back for the tests, from archive bytes to values that can be compared.
 * ReadZip unpacks an archive held in memory into members, ParseXml turns one member's data into a
 * tree, and OdfXml queries such a tree by XPath. Each query goes through Evaluate, which gives the
 * prefixes their meaning, and Texts applies the format's white-space rules on top. A failed
 * unpacking or parse gives false or null with a message; a failed query gives a marker text, NaN
 * or an empty list.
 */
#include "odt_reader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <zip.h>

namespace pfs::render::test {
namespace {

// XPath compares namespace URIs, so these prefixes serve the queries whatever prefixes the
// document uses. A query with a prefix not listed here fails to evaluate.
constexpr struct {
    const char *prefix;
    const char *uri;
} kNamespaces[] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"},
    {"meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
};

// Owns both pointers. Evaluate overwrites them without freeing, so each query needs a fresh one.
struct XPathResult {
    xmlXPathContext *context = nullptr;
    xmlXPathObject *object = nullptr;
    ~XPathResult()
    {
        xmlXPathFreeObject(object);
        xmlXPathFreeContext(context);
    }
};

void Evaluate(xmlDoc *doc, const std::string &xpath, XPathResult &r)
{
    r.context = xmlXPathNewContext(doc);
    for (const auto &ns : kNamespaces) {
        xmlXPathRegisterNs(r.context, reinterpret_cast<const xmlChar *>(ns.prefix),
                           reinterpret_cast<const xmlChar *>(ns.uri));
    }
    r.object = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(xpath.c_str()), r.context);
}

bool Is(const xmlNode *n, const char *name)
{
    // The name is compared without its namespace, so "s" or "tab" would match in any of them.
    return n->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(n->name), name) == 0;
}

// A paragraph's text as a reader of the format takes it: in character data
// a white-space character that follows another one (or the paragraph's
// start, a text:s, a tab or a line break) is dropped, any other becomes one
// space; text:s stands for its count of spaces.
void AppendText(const xmlNode *node, std::string &out, bool &afterSpace)
{
    // The flag is passed by reference through the recursion, so a space at the end of one span
    // still swallows one at the start of the next.
    for (const xmlNode *n = node->children; n != nullptr; n = n->next) {
        if (n->type == XML_TEXT_NODE) {
            for (const char *c = reinterpret_cast<const char *>(n->content); *c != '\0'; ++c) {
                const bool white = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r';
                if (white && afterSpace) {
                    continue;
                }
                out += white ? ' ' : *c;
                afterSpace = white;
            }
        } else if (Is(n, "s")) {
            xmlChar *c = xmlGetProp(n, reinterpret_cast<const xmlChar *>("c"));
            // A text:s without a count stands for one space. The attribute's value is a copy that
            // has to be freed here.
            out.append(c != nullptr ? std::stoul(reinterpret_cast<const char *>(c)) : 1, ' ');
            xmlFree(c);
            afterSpace = true;
        } else if (Is(n, "tab")) {
            out += '\t';
            afterSpace = true;
        } else if (Is(n, "line-break")) {
            out += '\n';
            afterSpace = true;
        } else if (n->type == XML_ELEMENT_NODE) {
            AppendText(n, out, afterSpace);
        }
    }
}

} // namespace

XmlDocPtr ParseXml(const std::string &xml, std::string &error)
{
    XmlDocPtr doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "stream.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError *e = xmlGetLastError();
        error = e != nullptr && e->message != nullptr ? e->message : "not well-formed";
    }
    return doc;
}

bool ReadZip(const std::string &archive, std::vector<ZipMember> &members, std::string &error)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The zero leaves the buffer with the caller, so the archive's bytes must stay in place until
    // the zip is closed.
    zip_source_t *src = zip_source_buffer_create(archive.data(), archive.size(), 0, &zerr);
    zip_t *zip =
        src != nullptr ? zip_open_from_source(src, ZIP_CHECKCONS | ZIP_RDONLY, &zerr) : nullptr;
    if (zip == nullptr) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        // Opening takes over the source only when it succeeds; after a failure it still has to be
        // freed here.
        zip_source_free(src);
        return false;
    }
    zip_error_fini(&zerr);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        const auto idx = static_cast<zip_uint64_t>(i);
        zip_file_t *f =
            zip_stat_index(zip, idx, 0, &st) == 0 ? zip_fopen_index(zip, idx, 0) : nullptr;
        if (f == nullptr) {
            error = zip_strerror(zip);
            zip_close(zip);
            return false;
        }
        ZipMember m{st.name, st.comp_method == ZIP_CM_STORE, std::string(st.size, '\0')};
        const zip_int64_t got = zip_fread(f, m.data.data(), st.size);
        zip_fclose(f);
        // A read error gives -1 and a truncated member a smaller count, so one comparison catches
        // both.
        if (got != static_cast<zip_int64_t>(st.size)) {
            error = "short read of " + m.name;
            zip_close(zip);
            return false;
        }
        members.push_back(std::move(m));
    }
    zip_close(zip);
    return true;
}

std::string OdfXml::String(const std::string &xpath) const
{
    XPathResult r;
    // string() takes the first match in document order and gives "" when there is none, so a
    // missing attribute is not an error. It also turns count() into text such as "2".
    Evaluate(doc_, "string(" + xpath + ")", r);
    if (r.object == nullptr || r.object->type != XPATH_STRING) {
        return "<bad xpath>";
    }
    return reinterpret_cast<const char *>(r.object->stringval);
}

double OdfXml::Inches(const std::string &xpath) const
{
    const std::string s = String(xpath);
    char *end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The unit must be exactly "in": "0.5in" gives 0.5, while "1.27cm", a bare number and an empty
    // string give NaN.
    return end != s.c_str() && std::strcmp(end, "in") == 0 ? v : std::nan("");
}

std::vector<std::string> OdfXml::Texts(const std::string &xpath) const
{
    XPathResult r;
    Evaluate(doc_, xpath, r);
    std::vector<std::string> texts;
    if (r.object != nullptr && r.object->type == XPATH_NODESET && r.object->nodesetval != nullptr) {
        for (int i = 0; i < r.object->nodesetval->nodeNr; ++i) {
            std::string t;
            // Starts as true so that white space at the start of a paragraph is dropped, and is
            // set anew for each matched node.
            bool afterSpace = true;
            AppendText(r.object->nodesetval->nodeTab[i], t, afterSpace);
            texts.push_back(std::move(t));
        }
    }
    return texts;
}

} // namespace pfs::render::test
