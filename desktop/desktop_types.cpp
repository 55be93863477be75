#include "desktop_types.h"

#include "text/xml_escape.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace pfs::desktop {
namespace {

// What a file manager shows for each type. The formats' names come from the
// table; a type groups formats whose common name is this.
struct Comment {
    std::string_view mime;
    std::string_view comment;
};
constexpr Comment kComments[] = {
    {"application/x-pfs-write", "PFS: Write document"},
    {"application/x-pfs-professional-write", "Professional Write document"},
    {"application/x-ibm-writing-assistant", "IBM Writing Assistant document"},
    {"application/x-pfs-first-choice", "PFS: First Choice document"},
};

// The priority of the magic in the MIME package: 80 and above is what the
// shared MIME database's readers let win over a glob match of another type
// (*.doc is Word's).
constexpr int kMimeMagicPriority = 80;
// The weight of a glob that Word's types claim too; 50 is the default.
constexpr int kSharedGlobWeight = 40;
// Added to the magic fragment's strength, so that a signature at offset 641
// wins over the weak tests (Targa's among them) that the bytes at the start
// of a Write document happen to pass.
constexpr int kMagicStrength = 80;

bool SameSignature(const family::Signature &a, const family::Signature &b)
{
    return a.offset == b.offset && a.length == b.length &&
           std::string_view(a.bytes, a.length) == std::string_view(b.bytes, b.length);
}

// A string as magic(5) writes it: a space and a backslash escaped,
// anything outside printable ASCII as an octal escape.
std::string MagicString(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == ' ' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x21 || c > 0x7E) {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string Hex(unsigned char c)
{
    char s[5];
    std::snprintf(s, sizeof s, "0x%02x", c);
    return s;
}

// "pw doc" as magic's !:ext writes it: pw/doc.
std::string MagicExtensions(std::string_view extensions)
{
    std::string out(extensions);
    std::replace(out.begin(), out.end(), ' ', '/');
    return out;
}

void AppendNaming(std::string &out, const family::Format &f)
{
    out += "!:mime\t" + std::string(f.mime) + "\n";
    out += "!:ext\t" + MagicExtensions(f.extensions) + "\n";
}

std::string Description(const family::Format &f)
{
    return std::string(f.name) + " document";
}

} // namespace

std::vector<MimeType> MimeTypes(std::string &error)
{
    std::vector<MimeType> types;
    for (const family::Format &f : family::kFormats) {
        auto it = std::find_if(types.begin(), types.end(),
                               [&](const MimeType &t) { return t.name == f.mime; });
        if (it == types.end()) {
            const auto c = std::find_if(std::begin(kComments), std::end(kComments),
                                        [&](const Comment &k) { return k.mime == f.mime; });
            if (c == std::end(kComments)) {
                error = std::string("no comment for the MIME type ") + f.mime;
                return {};
            }
            it = types.insert(types.end(), MimeType{f.mime, std::string(c->comment), {}});
        }
        it->formats.push_back(&f);
    }
    return types;
}

std::vector<SignatureGroup> SignatureGroups()
{
    std::vector<SignatureGroup> groups;
    for (const family::Format &f : family::kFormats) {
        for (const family::Signature &s : f.signatures) {
            if (s.bytes == nullptr) {
                continue;
            }
            auto it = std::find_if(groups.begin(), groups.end(), [&](const SignatureGroup &g) {
                return SameSignature(g.signature, s);
            });
            if (it == groups.end()) {
                it = groups.insert(groups.end(), SignatureGroup{s, {}});
            }
            it->formats.push_back(&f);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) {
        return a.signature.offset < b.signature.offset;
    });
    return groups;
}

std::string MimePackageXml(const std::vector<MimeType> &types)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- The PFS family of word-processor documents for DOS, by the\n"
        "     signatures pfsconv identifies them by. Made by pfs_desktop_files. -->\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const MimeType &t : types) {
        out += "  <mime-type type=\"" + t.name + "\">\n";
        out += "    <comment>" + text::XmlEscaped(t.comment, text::XmlMarkup::kQuotedText) +
               "</comment>\n";
        out += "    <generic-icon name=\"x-office-document\"/>\n";
        out += "    <magic priority=\"" + std::to_string(kMimeMagicPriority) + "\">\n";
        for (const SignatureGroup &g : SignatureGroups()) {
            // The type's formats of this signature and the version bytes
            // they need; none needed when one of them takes any byte.
            std::vector<const family::Format *> mine;
            bool anyByte = false;
            for (const family::Format *f : g.formats) {
                if (f->mime == t.name) {
                    mine.push_back(f);
                    anyByte = anyByte || f->versionAt == 0 || f->versionByte == 0;
                }
            }
            if (mine.empty()) {
                continue;
            }
            const std::string match = "<match type=\"string\" offset=\"" +
                                      std::to_string(g.signature.offset) + "\" value=\"" +
                                      text::XmlEscaped({g.signature.bytes, g.signature.length},
                                                       text::XmlMarkup::kQuotedText) +
                                      "\"";
            if (anyByte) {
                out += "      " + match + "/>\n";
                continue;
            }
            out += "      " + match + ">\n";
            for (const family::Format *f : mine) {
                out += "        <match type=\"byte\" offset=\"" + std::to_string(f->versionAt) +
                       "\" value=\"" + Hex(uint8_t(f->versionByte)) + "\"/>\n";
            }
            out += "      </match>\n";
        }
        out += "    </magic>\n";
        // A glob for every extension. *.doc is Word's as well: with both, a
        // name matches two globs and the database's readers let the magic
        // decide (gio takes a single glob match without looking). Ours
        // weighs less than Word's, so that a .doc that no magic claims (a
        // text file) stays Word's as before.
        std::vector<std::string> globs;
        for (const family::Format *f : t.formats) {
            std::string_view rest = f->extensions;
            while (!rest.empty()) {
                const std::string ext(rest.substr(0, rest.find(' ')));
                rest.remove_prefix(std::min(rest.size(), ext.size() + 1));
                if (std::find(globs.begin(), globs.end(), ext) == globs.end()) {
                    globs.push_back(ext);
                    out += "    <glob pattern=\"*." + ext + "\"" +
                           (ext == "doc" ? " weight=\"" + std::to_string(kSharedGlobWeight) + "\""
                                         : "") +
                           "/>\n";
                }
            }
        }
        out += "  </mime-type>\n";
    }
    out += "</mime-info>\n";
    return out;
}

std::string MagicFragment()
{
    std::string out =
        "#------------------------------------------------------------------------------\n"
        "# pfsfilter: the PFS family of word-processor documents for DOS (PFS: Write,\n"
        "# Professional Write, IBM Writing Assistant, PFS: First Choice), by the\n"
        "# signatures that pfsconv identifies them by. Made by pfs_desktop_files.\n"
        "#\n"
        "# Read it before the system's database (file -m this:/usr/share/misc/magic),\n"
        "# or weaker tests that the first bytes of a Write document pass win.\n";
    for (const SignatureGroup &g : SignatureGroups()) {
        const std::string level0 = std::to_string(g.signature.offset) + "\tstring\t" +
                                   MagicString({g.signature.bytes, g.signature.length});
        out += "\n";
        const family::Format &first = *g.formats.front();
        if (g.formats.size() == 1 && (first.versionAt == 0 || first.versionByte == 0)) {
            out += level0 + "\t" + Description(first) + "\n";
            out += "!:strength\t+" + std::to_string(kMagicStrength) + "\n";
            AppendNaming(out, first);
            continue;
        }
        // The formats of a version byte first; one that takes any other
        // byte last, as magic's default.
        out += level0 + "\n";
        out += "!:strength\t+" + std::to_string(kMagicStrength) + "\n";
        for (const family::Format *f : g.formats) {
            if (f->versionByte != 0) {
                out += ">" + std::to_string(f->versionAt) + "\tbyte\t" +
                       Hex(uint8_t(f->versionByte)) + "\t" + Description(*f) + "\n";
                AppendNaming(out, *f);
            }
        }
        for (const family::Format *f : g.formats) {
            if (f->versionByte == 0) {
                out +=
                    ">" + std::to_string(f->versionAt) + "\tdefault\tx\t" + Description(*f) + "\n";
                AppendNaming(out, *f);
            }
        }
    }
    return out;
}

} // namespace pfs::desktop
