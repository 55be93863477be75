// pfsdocgen: composes PFS-family documents field by field, for the tests,
// the sample generator and the benchmarks. Never linked into the filter.
//
// The core (this header) builds the two document headers and places a body
// after them; the body itself is given as bytes. Encoders of the bodies live
// beside it in their own files (write_body.h, prowrite_body.h, fc2_body.h,
// fc3_body.h) and produce the Bytes that Build() takes.
//
//     pfs::docgen::WriteDocument doc;
//     doc.variant = pfs::docgen::WriteVariant::ProWrite1;
//     doc.tabs = {{8}, {20, WriteTab::Decimal}};
//     doc.header1 = "Quarterly report";
//     doc.headerAlign = pfs::docgen::kAlignRight;
//     Bytes bytes = doc.Build(body);
//
// Every field has a value that gives a plain, valid document; a test sets
// only what it is about. Lengths, margins and alignments are written as the
// file stores them (margins counted from 1), so a test can also build the
// damaged or unusual values that real files hold. `patches` write raw bytes
// last, for the cases that no field covers.
//
// A description that cannot be written (a text longer than its room, more
// than 78 tab slots, a tab column outside the map) raises
// std::invalid_argument: this library serves tools and tests only.
#ifndef PFS_DOCGEN_DOCGEN_H
#define PFS_DOCGEN_DOCGEN_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pfs::docgen {

using Bytes = std::vector<uint8_t>;

// --- byte helpers, shared with the body encoders -------------------------

// The bytes of a text, one byte per char.
Bytes ToBytes(std::string_view text);
// Appends bytes or a text at the end.
void Append(Bytes &out, const Bytes &more);
void Append(Bytes &out, std::string_view text);
// Writes at an absolute offset, growing the buffer with zeros when needed.
void PutByte(Bytes &out, size_t offset, uint8_t value);
void PutWord(Bytes &out, size_t offset, uint16_t value); // little-endian
void PutBytes(Bytes &out, size_t offset, const Bytes &bytes);
void PutText(Bytes &out, size_t offset, std::string_view text);

// Raw bytes written at an offset after everything else.
struct Patch {
    size_t offset = 0;
    Bytes bytes;
};

// One header or footer line: its text, and the length byte stored before
// it. Without an explicit length the text's length is stored. Converts from
// a text, so `doc.header1 = "Title";` reads naturally.
struct HfLine {
    std::string text;
    std::optional<uint8_t> length; // stored instead of text.size()

    HfLine() = default;
    HfLine(const char *t) : text(t) {}
    HfLine(std::string t) : text(std::move(t)) {}
    HfLine(std::string t, uint8_t len) : text(std::move(t)), length(len) {}

    uint8_t StoredLength() const;
};

// --- Write family: PFS: Write A/B, IBM Writing Assistant, Professional Write

inline constexpr size_t kWriteHeaderSize = 1024;
inline constexpr uint8_t kBodyMark = 12;   // the byte 12 that precedes the body
inline constexpr uint8_t kRecordIntro = 7; // introduces a record at the body start

// Offsets of the Write-family header.
inline constexpr size_t kWriteLeftMarginAt = 10;
inline constexpr size_t kWriteRightMarginAt = 12;
inline constexpr size_t kWriteTabKindsAt = 16;      // 78 pairs
inline constexpr size_t kWriteTabPositionsAt = 172; // 78 words
inline constexpr size_t kWriteHeader1At = 328;      // length byte; text follows
inline constexpr size_t kWriteHeader2At = 402;
inline constexpr size_t kWriteFooter1At = 484;
inline constexpr size_t kWriteFooter2At = 558;
inline constexpr size_t kWriteSignatureAt = 641; // after its length byte at 640
inline constexpr size_t kWriteVersionAt = 649;   // "2.00", after its length byte at 648
inline constexpr size_t kWriteHeaderAlignAt = 822;
inline constexpr size_t kWriteFooterAlignAt = 824;
inline constexpr size_t kWriteHeaderAttrAt = 828;
inline constexpr size_t kWriteFooterAttrAt = 830;
inline constexpr int kWriteTabSlots = 78;

enum class WriteVariant {
    WriteA,              // "WRD PC", version '1'
    WriteB,              // "WRD PC", version '2'
    IbmWritingAssistant, // "IBM   "
    ProWrite1,           // "TYPE 3"
    ProWrite2,           // "TYPE 4"
};

// The signature at 641 and the version character at 649 of a variant.
std::string_view SignatureOf(WriteVariant variant);
char VersionOf(WriteVariant variant);

// One of the 78 tab slots, in slot order. A slot's kind byte says whether it
// holds a tab; any byte other than Ordinary and Decimal means none.
struct WriteTab {
    enum Kind : uint8_t { None = 0x00, Ordinary = 0x0F, Decimal = 0x10 };
    uint16_t column = 0; // as stored, a column counted from 0
    Kind kind = Ordinary;
};

// Alignment words at 822 and 824 (only the low byte counts to the filter).
inline constexpr uint16_t kAlignCenter = 0;
inline constexpr uint16_t kAlignLeft = 1;
inline constexpr uint16_t kAlignRight = 2;

struct WriteDocument {
    WriteVariant variant = WriteVariant::WriteB;
    std::optional<std::string> signature; // at 641 instead of the variant's
    std::optional<char> version;          // at 649 instead of the variant's ('2' of "2.00")

    uint16_t leftMargin = 10; // counted from 1, as stored
    uint16_t rightMargin = 70;
    std::vector<WriteTab> tabs; // slots 0, 1, ...; the remaining slots hold no tab

    HfLine header1, header2, footer1, footer2;
    uint16_t headerAlign = kAlignCenter;
    uint16_t footerAlign = kAlignCenter;
    uint8_t headerAttr = 0; // attribute flags, Professional Write
    uint8_t footerAttr = 0;

    // Between the header and the body: `preamble` at 1024, then the byte 12
    // (unless withBodyMark is false), then the records, then the body.
    Bytes preamble;
    bool withBodyMark = true;
    std::vector<Bytes> records; // each a whole record, see Record()

    std::vector<Patch> patches; // applied last, anywhere in the result

    // The 1024-byte header alone.
    Bytes Header() const;
    // The whole document with the given body after the records.
    Bytes Build(const Bytes &body = {}) const;
    Bytes Build(std::string_view body) const { return Build(ToBytes(body)); }
};

// A record introduced by byte 7: 7, length of the whole record, type, data.
Bytes Record(uint8_t type, const Bytes &data = {});
// The margins record (type 1), margins counted from 1.
Bytes MarginsRecord(uint8_t left, uint8_t right);

// --- First Choice 2.0 and 3.0 ---------------------------------------------

inline constexpr size_t kFcHeaderSize = 512;

// Offsets of the First Choice header.
inline constexpr size_t kFcLeftMarginAt = 0;
inline constexpr size_t kFcRightMarginAt = 2;
inline constexpr size_t kFcSignatureAt = 9;
inline constexpr size_t kFcVersionAt = 18;
inline constexpr size_t kFcHeader1At = 28; // length byte; text follows
inline constexpr size_t kFcHeader2At = 110;
inline constexpr size_t kFcFooter1At = 192;
inline constexpr size_t kFcFooter2At = 274;
inline constexpr size_t kFcLineRoom = 81;
inline constexpr size_t kFcHeaderAlignAt = 356;
inline constexpr size_t kFcFooterAlignAt = 357;
inline constexpr size_t kFcFooterAttrAt = 359; // footer letters come first
inline constexpr size_t kFcHeaderAttrAt = 363;
inline constexpr size_t kFcTabMapAt = 366;
inline constexpr size_t kFcTabBitMapSize = 31;  // columns 0 to 247
inline constexpr size_t kFcTabByteMapSize = 99; // columns 0 to 98

// How the tab map is written: as the version character selects it (bits for
// '2' and '3', bytes otherwise), or in a given form whatever the version.
enum class TabMapForm { ByVersion, Bits, Bytes };

struct FcDocument {
    char version = '3'; // at 18
    std::string signature = "GERBILDOC";

    uint16_t leftMargin = 10; // counted from 1, as stored
    uint16_t rightMargin = 70;

    HfLine header1, header2, footer1, footer2;
    char headerAlign = 'L'; // 'C' centre, 'R' right, anything else left
    char footerAlign = 'L';
    std::string headerAttr; // up to two letters: 'U' underline, 'B' bold
    std::string footerAttr;

    std::vector<int> tabs; // marked columns, counted from 0
    TabMapForm tabForm = TabMapForm::ByVersion;

    std::vector<Patch> patches; // applied last

    // The 512-byte header alone.
    Bytes Header() const;
    // The whole document: the header, then the body from 512.
    Bytes Build(const Bytes &body = {}) const;
    Bytes Build(std::string_view body) const { return Build(ToBytes(body)); }
};

} // namespace pfs::docgen

#endif
