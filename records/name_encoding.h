// File names as an archive's records write them. A name is bytes; records
// are UTF-8 text (JSON, CSV, XML), so a name that is not plain text is
// written percent-encoded and marked as such, and the bytes can be had back.
#ifndef PFS_RECORDS_NAME_ENCODING_H
#define PFS_RECORDS_NAME_ENCODING_H

#include <string>
#include <string_view>

namespace pfs::records {

struct EncodedName {
    std::string text;     // valid UTF-8 without control characters
    bool encoded = false; // text holds %XX escapes that DecodeName undoes
};

// A name that is valid UTF-8 without control characters (U+0000-U+001F,
// U+007F, U+0080-U+009F) comes back as it is. Any other comes back with
// every byte that is not part of valid UTF-8, every byte of a control
// character and every '%' written as %XX (upper-case hex), and encoded set.
EncodedName EncodeName(std::string_view bytes);

// A name for a form that has no flag to say it is encoded (messages,
// Siegfried's "filename", DROID's columns): every '%', every byte of a
// control character and every byte that is not part of valid UTF-8 as %XX,
// always, so that no two names come out the same ("a\nb" is "a%0Ab", the
// name "a%0Ab" is "a%250Ab") and DecodeName gives the bytes back.
std::string EscapedName(std::string_view bytes);

// The same two for a CSV cell, which a spreadsheet runs as a formula when
// it starts with '=', '+', '-' or '@' (a tab or a CR, control characters,
// are escaped already): such a name comes back escaped, its first character
// as %XX too, and (EncodeCsvName) marked encoded, so that no cell starts a
// formula and DecodeName still gives the bytes back.
EncodedName EncodeCsvName(std::string_view bytes);
// A name already encoded (EncodeName's form) made safe for a CSV cell.
EncodedName CsvSafeName(EncodedName name);
std::string EscapedCsvName(std::string_view bytes);

// The name of a file inside a disk image, in the container notation
// Siegfried uses for files inside archives: IMAGE#PATH, each part as
// EscapedName writes it and every '#' in it as %23, so that the one raw '#'
// is the separator.
std::string ContainerName(std::string_view image, std::string_view innerPath);

// The bytes of an encoded name: each %XX becomes the byte XX. A '%' that
// starts no escape stays as it is.
std::string DecodeName(std::string_view text);

// A path as a file URI in the form Java's File.toURI gives it, and so DROID
// writes it: "file:/data/a%20b.doc", no authority part; every byte but the
// unreserved characters (RFC 3986) and '/' is percent-encoded.
std::string FileUri(std::string_view absolutePath);

} // namespace pfs::records

#endif
