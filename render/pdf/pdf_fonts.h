// Where the PDF output's typeface comes from: DejaVu Sans Mono, which has a
// glyph for every character of the DOS code pages that the event layer maps
// (box drawing, shading, Greek and Cyrillic letters included). The regular
// and bold files are looked for at Debian's paths first and then through
// fontconfig; the bold file may be missing (bold is then made by the
// library from the regular outlines), the regular one may not.
#ifndef PFS_RENDER_PDF_PDF_FONTS_H
#define PFS_RENDER_PDF_PDF_FONTS_H

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace pfs::render::pdf {

struct PdfFontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold; // empty: none found
};

// The family and Debian's files of it.
inline constexpr const char *kPdfFontFamily = "DejaVu Sans Mono";
inline constexpr const char *kPdfFontRegular =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr const char *kPdfFontBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// The first readable file of each list; fontconfig is asked only for a face
// whose list gives none, and only a face of the family itself is taken.
// Without a regular face, none, with the reason in error.
std::optional<PdfFontFiles> FindPdfFonts(std::span<const std::filesystem::path> regular,
                                         std::span<const std::filesystem::path> bold,
                                         bool askFontconfig,
                                         std::string &error);

// The same with Debian's paths.
std::optional<PdfFontFiles> FindPdfFonts(std::string &error);

} // namespace pfs::render::pdf

#endif
