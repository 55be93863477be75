/*
 * Draws pages of character cells on a cairo context in two steps. Gathering sorts a page's runs
 * into glyph batches, rules and shaded cells and returns the width in columns, so the width is
 * known before anything is painted; drawing then paints what was gathered and empties it. The
 * fonts must have loaded first, since gathering looks glyphs up in them and takes the baseline
 * from their metrics. Two gathers without a draw between them pile both pages on one another,
 * while the clipped and missing counts run on across pages.
 */
#include "page_drawing.h"

#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <cairo-ft.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ostream>
#include <unordered_map>
#include <vector>

namespace pfs::render::pdf {

// The closure must be a std::ostream. Bytes go straight to its buffer, so the stream does not
// notice a short write by itself: badbit is set for whoever checks the stream, and the status
// tells cairo. A stream without a buffer counts as a failed write.
cairo_status_t WriteToOstream(void *closure, const unsigned char *data, unsigned int length)
{
    auto &stream = *static_cast<std::ostream *>(closure);
    std::streambuf *buffer = stream.rdbuf();
    if (buffer == nullptr || buffer->sputn(reinterpret_cast<const char *>(data),
                                           std::streamsize(length)) != std::streamsize(length)) {
        stream.setstate(std::ios::badbit);
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

namespace {

constexpr double kCommandGrey = 0.5;  // #808080, as the HTML's command style
constexpr double kShadingGrey = 0.85; // flag 0x10

// Code points below this are looked up in a table, the rest in a map: the
// code pages' characters all lie below it (box drawing ends at U+25FF).
constexpr char32_t kTableEnd = 0x2600;
// Marks a table entry not looked up yet. Zero cannot do this, being the valid answer for a
// character that the face lacks.
constexpr uint32_t kUnknownGlyph = 0xFFFFFFFF;

// One face at the painter's size, and its character-to-glyph table.
class Face {
  public:
    ~Face()
    {
        if (scaled_ != nullptr) {
            cairo_scaled_font_destroy(scaled_);
        }
    }

    // Builds the scaled font once to measure it and, if needed, again to fit the column, then
    // reads the line metrics. On failure error is set, and whatever scaled font exists is left to
    // the destructor.
    bool Load(const std::filesystem::path &file, bool synthesizeBold, std::string &error)
    {
        FcPattern *pattern = FcPatternCreate();
        if (pattern == nullptr) {
            error = "out of memory";
            return false;
        }
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8 *>(file.c_str()));
        FcPatternAddInteger(pattern, FC_INDEX, 0);
        cairo_font_face_t *face = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        if (synthesizeBold) {
            cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_BOLD);
        }
        // Zero means that the font could not be made or has no 'M' to measure.
        const double advance = Create(face, 1.0);
        if (advance <= 0) {
            cairo_font_face_destroy(face);
            error = "cannot load the font " + file.string();
            return false;
        }
        // Narrowed so that the face's own advance is the column: the glyphs
        // still stand at their columns, and the PDF needs no adjustment of
        // the position between two of them.
        if (std::abs(advance - kPointsPerColumn) > 1e-9) {
            // Create overwrites scaled_ without releasing it, so the first font has to go before
            // the second is made. Were the column 7.2 points and the advance 8, the width would be
            // scaled by 0.9 and the height left alone.
            cairo_scaled_font_destroy(scaled_);
            Create(face, kPointsPerColumn / advance);
        }
        cairo_font_face_destroy(face);
        // Also catches a failure of the second Create, whose result is not looked at above.
        FT_Face ft = cairo_scaled_font_status(scaled_) == CAIRO_STATUS_SUCCESS
                         ? cairo_ft_scaled_font_lock_face(scaled_)
                         : nullptr;
        if (ft == nullptr) {
            error = "cannot load the font " + file.string();
            return false;
        }
        // FreeType gives these metrics in design units with y upwards, while the page's y runs
        // down, hence the minus signs: at 12 points and 1000 units per em, a descender of -200
        // becomes a descent of 2.4 points.
        const double unit = kFontPoints / ft->units_per_EM;
        ascent_ = ft->ascender * unit;
        descent_ = -ft->descender * unit;
        underlinePosition_ = -ft->underline_position * unit;
        // At least half a point, so that a face with a very thin underline still shows one: 20
        // units of 1000 would give only 0.24.
        underlineThickness_ = std::max(0.5, ft->underline_thickness * unit);
        cairo_ft_scaled_font_unlock_face(scaled_);
        // Glyph() indexes this table unchecked, so it must not be called before Load has
        // succeeded.
        table_.assign(kTableEnd, kUnknownGlyph);
        return true;
    }

    cairo_scaled_font_t *Scaled() const { return scaled_; }
    double Ascent() const { return ascent_; }
    double Descent() const { return descent_; }
    double UnderlinePosition() const { return underlinePosition_; }
    double UnderlineThickness() const { return underlineThickness_; }

    // The glyph of a character; 0 (the face's "missing" glyph) for one
    // that the face lacks.
    uint32_t Glyph(char32_t c)
    {
        if (c < kTableEnd) {
            uint32_t &g = table_[c];
            if (g == kUnknownGlyph) {
                g = Lookup(c);
            }
            return g;
        }
        // The zero only holds the place until the lookup; inserted, not the value, tells a new
        // character from one known to be missing.
        auto [it, inserted] = others_.try_emplace(c, 0);
        if (inserted) {
            it->second = Lookup(c);
        }
        return it->second;
    }

  private:
    // The scaled font at 12 points, its width times widthScale; returns the
    // advance of 'M' at that size.
    double Create(cairo_font_face_t *face, double widthScale)
    {
        cairo_matrix_t size;
        // Only x takes the scale, so fitting the column never changes the height of the text.
        cairo_matrix_init_scale(&size, kFontPoints * widthScale, kFontPoints);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t *options = cairo_font_options_create();
        // Outlines and advances as designed, without a rasteriser's rounding.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        scaled_ = cairo_scaled_font_create(face, &size, &identity, options);
        cairo_font_options_destroy(options);
        advance_ = 0;
        if (cairo_scaled_font_status(scaled_) != CAIRO_STATUS_SUCCESS) {
            return 0;
        }
        // Uses Lookup, not Glyph: the table is still empty at this point.
        cairo_glyph_t glyph{Lookup(U'M'), 0, 0};
        if (glyph.index == 0) {
            return 0;
        }
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled_, &glyph, 1, &extents);
        advance_ = extents.x_advance;
        return advance_;
    }

    uint32_t Lookup(char32_t c)
    {
        // Each successful lock needs its unlock before returning; a failed one gives null and must
        // not be unlocked.
        FT_Face ft = cairo_ft_scaled_font_lock_face(scaled_);
        if (ft == nullptr) {
            return 0;
        }
        const uint32_t g = FT_Get_Char_Index(ft, c);
        cairo_ft_scaled_font_unlock_face(scaled_);
        return g;
    }

    cairo_scaled_font_t *scaled_ = nullptr;
    double advance_ = 0;
    double ascent_ = 0, descent_ = 0;
    double underlinePosition_ = 0, underlineThickness_ = 0;
    std::vector<uint32_t> table_;
    std::unordered_map<char32_t, uint32_t> others_;
};

// The glyphs of one page in one face and colour, shown by one call.
struct GlyphBatch {
    std::vector<cairo_glyph_t> glyphs;
    std::string text;
    std::vector<cairo_text_cluster_t> clusters;

    // Keeps the three members in step: one cluster per glyph, whose byte count is that of the text
    // just appended. Cairo needs the clusters to cover the text and glyphs exactly. A two-byte
    // character adds the cluster {2, 1}.
    void Add(uint32_t glyph, double x, double y, std::string_view utf8)
    {
        glyphs.push_back(cairo_glyph_t{glyph, x, y});
        text.append(utf8);
        clusters.push_back(cairo_text_cluster_t{int(utf8.size()), 1});
    }
    void Clear()
    {
        glyphs.clear();
        text.clear();
        clusters.clear();
    }
};

enum class Mark : uint8_t { Solid, Dotted };

// A horizontal line from x0 to x1 in points; y is the middle of its thickness, not its top.
struct Rule {
    double x0, x1, y, thickness;
    Mark mark;
};

} // namespace

struct PageDrawing::State {
    Face regular;
    Face bold;
    int64_t clipped = 0;
    int64_t missing = 0;
    int32_t pageColumns = 0; // of the page gathered
    // With a 12-point line, an ascent of 9 and a descent of 3, this is 6 + (9 - 3) / 2 = 9 points.
    double baseline = 0;     // from the top of a line's cell
    // Index: bold + 2 * command.
    std::array<GlyphBatch, 4> batches;
    std::array<std::vector<Rule>, 2> rules; // black, grey
    // Each entry is x, y, width and height.
    std::vector<std::array<double, 4>> shading;

    void AddRun(const PdfRun &run, int32_t row);
    void Flush(cairo_t *cr);
};

PageDrawing::PageDrawing() : state_(std::make_unique<State>()) {}

PageDrawing::~PageDrawing() = default;

bool PageDrawing::Load(const PdfFontFiles &fonts, std::string &error)
{
    State &s = *state_;
    if (!s.regular.Load(fonts.regular, false, error)) {
        return false;
    }
    const bool haveBold = !fonts.bold.empty();
    // Without a bold file the regular one is loaded a second time and emboldened by cairo.
    if (!s.bold.Load(haveBold ? fonts.bold : fonts.regular, !haveBold, error)) {
        return false;
    }
    // The glyphs' full height centred on the line's cell, so that box
    // drawing characters of adjacent lines meet.
    s.baseline = kPointsPerLine / 2 + (s.regular.Ascent() - s.regular.Descent()) / 2;
    return true;
}

int64_t PageDrawing::Clipped() const
{
    return state_->clipped;
}

int64_t PageDrawing::Missing() const
{
    return state_->missing;
}

// Returns the column after the rightmost one used, or 0 if nothing stands on the paper. Spaces
// count as used, so trailing ones widen the result.
int32_t PageDrawing::Gather(const PdfPage &page, int32_t paperLines)
{
    State &s = *state_;
    s.pageColumns = 0;
    for (const PdfLine &line : page.lines) {
        // Rows count from 0, so with 66 paper lines row 65 is the last drawn. The characters of a
        // line outside, spaces included, are counted as clipped.
        if (line.row < 0 || line.row >= paperLines) {
            for (const PdfRun &run : line.runs) {
                s.clipped += int64_t(text::CodePointCount(run.text));
            }
            continue;
        }
        for (const PdfRun &run : line.runs) {
            s.AddRun(run, line.row);
        }
    }
    return s.pageColumns;
}

void PageDrawing::Draw(cairo_t *cr)
{
    state_->Flush(cr);
}

void PageDrawing::State::AddRun(const PdfRun &run, int32_t row)
{
    const bool isBold = (run.style & kPdfBold) != 0;
    const bool isCommand = (run.style & kPdfCommand) != 0;
    Face &face = isBold ? bold : regular;
    GlyphBatch &batch = batches[size_t(isBold) + 2 * size_t(isCommand)];
    const double top = row * kPointsPerLine;
    const double y = top + baseline;

    // May start left of the paper: from column -2, "abcd" loses "a" and "b", and "c" stands at
    // column 0.
    int64_t column = run.column;
    int64_t first = -1, last = -1; // the run's columns on the paper
    size_t pos = 0;
    while (pos < run.text.size()) {
        const size_t start = pos;
        const auto byte = static_cast<unsigned char>(run.text[pos]);
        // Both branches move pos past the character, so start to pos spans its bytes.
        const char32_t c =
            byte < 0x80 ? char32_t(run.text[pos++]) : text::NextCodePoint(run.text, pos);
        if (column >= 0 && column < kMaxPaperCells) {
            if (first < 0) {
                first = column;
            }
            last = column;
            // A space takes its column, and so its share of underline and shading, but puts no
            // glyph in the batch.
            if (c != U' ') {
                std::string_view utf8(run.text.data() + start, pos - start);
                std::string replacement;
                const char32_t shown = CairoTakes(c) ? c : text::kReplacementChar;
                // The text must change along with the glyph: cairo rejects text that is not valid
                // UTF-8, so malformed bytes cannot be passed on. The view points into replacement,
                // which therefore lives until Add has copied it.
                if (shown == text::kReplacementChar && utf8 != "\xEF\xBF\xBD") {
                    replacement = "\xEF\xBF\xBD";
                    utf8 = replacement;
                }
                const uint32_t glyph = face.Glyph(shown);
                missing += glyph == 0;
                batch.Add(glyph, column * kPointsPerColumn, y, utf8);
            }
        } else {
            ++clipped;
        }
        ++column;
    }
    // Nothing of the run is on the paper, so it gets no rules or shading either.
    if (first < 0) {
        return;
    }
    pageColumns = std::max(pageColumns, int32_t(last + 1));
    const double x0 = first * kPointsPerColumn;
    // The right edge of the last column: columns 3 to 5 span x from 3 to 6 columns.
    const double x1 = (last + 1) * kPointsPerColumn;
    std::vector<Rule> &lines = rules[isCommand ? 1 : 0];
    // The regular face's metrics serve bold runs too, so that an underline keeps its height and
    // thickness where the weight changes.
    const double thickness = regular.UnderlineThickness();
    const double underline = y + regular.UnderlinePosition();
    if ((run.style & kPdfUnderline) != 0) {
        lines.push_back({x0, x1, underline, thickness, Mark::Solid});
    }
    if ((run.style & kPdfFlag04) != 0) {
        // Low enough to clear a solid underline on the same run: one and a half thicknesses stay
        // blank between the two.
        lines.push_back({x0, x1, underline + 2.5 * thickness, thickness, Mark::Dotted});
    }
    if ((run.style & kPdfFlag08) != 0) {
        // Centred one thickness below the top of the cell, so the line stays within its own row.
        lines.push_back({x0, x1, top + thickness, thickness, Mark::Solid});
    }
    if ((run.style & kPdfFlag10) != 0) {
        shading.push_back({x0, top, x1 - x0, kPointsPerLine});
    }
}

// Paints from back to front: shading first, since it would cover the text if it came later, then
// glyphs, then rules. Each container is emptied once painted, ready for the next page.
void PageDrawing::State::Flush(cairo_t *cr)
{
    if (!shading.empty()) {
        cairo_set_source_rgb(cr, kShadingGrey, kShadingGrey, kShadingGrey);
        for (const auto &r : shading) {
            cairo_rectangle(cr, r[0], r[1], r[2], r[3]);
        }
        cairo_fill(cr);
        shading.clear();
    }
    for (size_t i = 0; i < batches.size(); ++i) {
        GlyphBatch &b = batches[i];
        if (b.glyphs.empty()) {
            continue;
        }
        const double grey = i >= 2 ? kCommandGrey : 0.0;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_set_scaled_font(cr, (i % 2) != 0 ? bold.Scaled() : regular.Scaled());
        // Passing text and clusters along with the glyphs lets a PDF surface keep the characters
        // for searching and copying. The zero flags mean that clusters and glyphs run in the same
        // direction.
        cairo_show_text_glyphs(cr, b.text.data(), int(b.text.size()), b.glyphs.data(),
                               int(b.glyphs.size()), b.clusters.data(), int(b.clusters.size()),
                               cairo_text_cluster_flags_t(0));
        b.Clear();
    }
    for (size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].empty()) {
            continue;
        }
        const double grey = i == 1 ? kCommandGrey : 0.0;
        cairo_set_source_rgb(cr, grey, grey, grey);
        for (const Rule &r : rules[i]) {
            if (r.mark == Mark::Solid) {
                cairo_rectangle(cr, r.x0, r.y - r.thickness / 2, r.x1 - r.x0, r.thickness);
                cairo_fill(cr);
            } else {
                // Round dots two thicknesses apart.
                const double dash[] = {0.0, 2.0 * r.thickness};
                // A dash of length zero shows only its round caps, a dot as wide as the line. At a
                // thickness of 0.5 the dots are 0.5 points wide and 1 point from centre to centre.
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_width(cr, r.thickness);
                cairo_set_dash(cr, dash, 2, 0.0);
                // Starts half a thickness in, so that the first dot's left edge, not its centre,
                // stands at x0.
                cairo_move_to(cr, r.x0 + r.thickness / 2, r.y);
                cairo_line_to(cr, r.x1, r.y);
                cairo_stroke(cr);
                // The dash pattern stays in the context, so it is removed lest later strokes come
                // out dotted.
                cairo_set_dash(cr, nullptr, 0, 0.0);
            }
        }
        rules[i].clear();
    }
}

} // namespace pfs::render::pdf
