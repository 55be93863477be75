// The PFS family of document formats, described once: the format ids that a
// host passes to VwStreamOpen, the names the module reports for them, the
// version each id stands for, the signatures by which a document shows its
// format, and what the world outside calls each one (PRONOM identifiers,
// MIME types, usual file extensions). The module's info answers and
// identification, the host's detector, the converter's identification
// outputs, the fuzz harness and the tests all read this table.
//
// The table is constant data only, usable in constant expressions, so that
// the module (which keeps no global mutable state and links no C++ runtime
// beyond its own code) can take it as it is.
#ifndef PFS_FAMILY_FORMAT_FAMILY_H
#define PFS_FAMILY_FORMAT_FAMILY_H

#include <cstdint>

namespace pfs::family {

// A run of bytes that a document of the format holds at a fixed offset.
struct Signature {
    uint16_t offset;   // from the start of the document
    const char *bytes; // compared exactly, case included
    uint8_t length;
};

// One format of the family.
struct Format {
    int16_t id;             // the host's format id, 1012..1017 or 1058
    const char *name;       // as VwStreamOpen reports it (at most 32 characters)
    const char *version;    // "A", "B", "1", "2", "" (Writing Assistant), "2.0", "3.0"
    const char *puid;       // PRONOM identifier, or null where PRONOM has none
    const char *mime;       // no type is registered: application/x- names
    const char *extensions; // usual file extensions, lower case, space-separated
    // The document's signature: one of up to two byte runs at one offset.
    Signature signatures[2];
    // The byte that tells this format from the others of the same signature,
    // and the value it must have; versionAt 0 when no byte is looked at, and
    // versionByte 0 for "any value that names no other format of the
    // signature" (First Choice 2.0 is every GERBILDOC document that is not 3.0).
    uint16_t versionAt;
    char versionByte;
};

inline constexpr Signature kNoSignature{0, nullptr, 0};

// In the order in which the module's VwGetInfo lists the ids.
inline constexpr Format kFormats[] = {
    {1012,
     "PFS: WRITE A",
     "A",
     "fmt/1414",
     "application/x-pfs-write",
     "doc pfs",
     {{641, "WRD PC", 6}, {641, "TYPE 2", 6}},
     649,
     '1'},
    {1013,
     "PFS: WRITE B",
     "B",
     "fmt/1414",
     "application/x-pfs-write",
     "doc pfs",
     {{641, "WRD PC", 6}, {641, "TYPE 2", 6}},
     649,
     '2'},
    {1014,
     "Professional Write 1",
     "1",
     "x-fmt/353",
     "application/x-pfs-professional-write",
     "pw doc",
     {{641, "TYPE 3", 6}, kNoSignature},
     0,
     0},
    {1015,
     "Professional Write 2",
     "2",
     "x-fmt/353",
     "application/x-pfs-professional-write",
     "pw doc",
     {{641, "TYPE 4", 6}, kNoSignature},
     0,
     0},
    {1016,
     "IBM Writing Assistant",
     "",
     nullptr,
     "application/x-ibm-writing-assistant",
     "doc",
     {{641, "IBM   ", 6}, kNoSignature},
     0,
     0},
    {1017,
     "PFS: First Choice 2.0",
     "2.0",
     "fmt/1282",
     "application/x-pfs-first-choice",
     "doc",
     {{9, "GERBILDOC", 9}, kNoSignature},
     18,
     0},
    {1058,
     "PFS: First Choice 3.0",
     "3.0",
     "fmt/1283",
     "application/x-pfs-first-choice",
     "doc",
     {{9, "GERBILDOC", 9}, kNoSignature},
     18,
     '3'},
};

inline constexpr int kFormatCount = int(sizeof kFormats / sizeof kFormats[0]);

// The id whose name the module reports for an id outside the family.
inline constexpr int16_t kFallbackId = 1058;

// The bytes from the start of a document that identification looks at: the
// furthest signature or version byte, plus one.
inline constexpr uint32_t kIdentifyBytes = 653;

// The entry of an id, or null.
constexpr const Format *FindFormat(int id)
{
    for (const Format &f : kFormats) {
        if (f.id == id) {
            return &f;
        }
    }
    return nullptr;
}

// The entry whose name the module gives an id: its own, else the fallback's.
constexpr const Format &FormatOrFallback(int id)
{
    const Format *f = FindFormat(id);
    return f != nullptr ? *f : *FindFormat(kFallbackId);
}

// Whether a byte run of the document equals the signature. at(offset) gives
// the document's byte there, or a value above 0xFF past its end.
template <typename ByteAt> constexpr bool HasSignature(const Signature &s, ByteAt at)
{
    if (s.bytes == nullptr) {
        return false;
    }
    for (int i = 0; i < s.length; ++i) {
        if (at(uint32_t(s.offset) + uint32_t(i)) != uint8_t(s.bytes[i])) {
            return false;
        }
    }
    return true;
}

template <typename ByteAt> constexpr bool HasAnySignature(const Format &f, ByteAt at)
{
    return HasSignature(f.signatures[0], at) || HasSignature(f.signatures[1], at);
}

// Identifies a document by its bytes. Signatures nearer the start are tested
// first (a First Choice document is known before the Write family's offset
// is looked at); among the formats of one signature, a format whose version
// byte matches wins over one that takes any byte, which takes what no other
// claims. Null when no format matches (a Write document whose version byte
// is neither '1' nor '2' included).
template <typename ByteAt> constexpr const Format *IdentifyBytes(ByteAt at)
{
    const Format *best = nullptr;
    for (const Format &f : kFormats) {
        if (!HasAnySignature(f, at)) {
            continue;
        }
        if (f.versionAt != 0 && f.versionByte != 0 && at(f.versionAt) != uint8_t(f.versionByte)) {
            continue;
        }
        const bool betterOffset =
            best == nullptr || f.signatures[0].offset < best->signatures[0].offset;
        const bool sameOffset =
            best != nullptr && f.signatures[0].offset == best->signatures[0].offset;
        const bool moreSpecific = sameOffset && best->versionByte == 0 && f.versionByte != 0;
        if (betterOffset || moreSpecific) {
            best = &f;
        }
    }
    return best;
}

} // namespace pfs::family

#endif
