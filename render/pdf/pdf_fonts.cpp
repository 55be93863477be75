/*
 * Settles the regular face first and the bold one second, each by trying a list of paths in order
 * and then, if allowed, asking fontconfig. The helpers report "not found" as an empty path, never
 * as an error, so the caller only tests empty() to decide on the next step. An error text is
 * written in one case alone, a missing regular face, and the search then ends before the bold one
 * is looked for.
 */
#include "pdf_fonts.h"

#include <cstring>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <memory>

namespace pfs::render::pdf {
namespace {

// The error_code overload turns a missing or unreachable path into false instead of an exception.
// The type is checked first because Linux lets a directory be opened for reading too; opening the
// file then tests the actual permission.
bool Readable(const std::filesystem::path &p)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    return in.good();
}

std::filesystem::path FirstReadable(std::span<const std::filesystem::path> candidates)
{
    for (const std::filesystem::path &p : candidates) {
        if (Readable(p)) {
            return p;
        }
    }
    return {};
}

// Fontconfig always answers with some face; only one of the family counts.
std::filesystem::path AskFontconfig(bool bold)
{
    // A configuration of this call's own, not the process's current one. It is declared before the
    // pattern and the match, so it is destroyed after both.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                                 &FcConfigDestroy);
    if (!config) {
        return {};
    }
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                    &FcPatternDestroy);
    if (!pattern) {
        return {};
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(kPdfFontFamily));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // Fontconfig requires both substitutions before FcFontMatch, which otherwise matches an
    // incomplete pattern.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(config.get(), pattern.get(), &result), &FcPatternDestroy);
    if (!match || result != FcResultMatch) {
        return {};
    }
    // Both strings belong to match and are not freed here; the path below copies the file name
    // before match goes.
    FcChar8 *family = nullptr;
    FcChar8 *file = nullptr;
    int weight = 0;
    // The weight is compared as well as the family: if bold is asked for and only the regular face
    // exists (weight 80, below FC_WEIGHT_BOLD's 200), the answer is refused and bold stays empty.
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char *>(family), kPdfFontFamily) != 0 ||
        FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) != FcResultMatch ||
        (weight >= FC_WEIGHT_BOLD) != bold) {
        return {};
    }
    std::filesystem::path path(reinterpret_cast<const char *>(file));
    return Readable(path) ? path : std::filesystem::path();
}

} // namespace

std::optional<PdfFontFiles> FindPdfFonts(std::span<const std::filesystem::path> regular,
                                         std::span<const std::filesystem::path> bold,
                                         bool askFontconfig,
                                         std::string &error)
{
    PdfFontFiles files;
    files.regular = FirstReadable(regular);
    if (files.regular.empty() && askFontconfig) {
        files.regular = AskFontconfig(false);
    }
    if (files.regular.empty()) {
        error = std::string("PDF output needs the font ") + kPdfFontFamily +
                " (Debian package fonts-dejavu-core), which is not installed";
        return std::nullopt;
    }
    files.bold = FirstReadable(bold);
    if (files.bold.empty() && askFontconfig) {
        files.bold = AskFontconfig(true);
    }
    return files;
}

std::optional<PdfFontFiles> FindPdfFonts(std::string &error)
{
    const std::filesystem::path regular[] = {kPdfFontRegular};
    const std::filesystem::path bold[] = {kPdfFontBold};
    return FindPdfFonts(regular, bold, true, error);
}

} // namespace pfs::render::pdf
