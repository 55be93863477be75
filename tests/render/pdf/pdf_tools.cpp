/*
 * Makes PDFs for the tests and reads them back. PaintPdf produces the bytes; RunOnPdf puts such
 * bytes in a temporary file, runs a shell command on it and returns the output and exit status.
 * PageText and PagePicture are built on RunOnPdf and turn a tool's output into lines or pixels.
 */
#include "pdf_tools.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace pfs::render::pdf::test {
namespace {

// Only makes up a name. The process id keeps test programs running side by side apart, and the
// counter keeps the calls within one program apart.
std::filesystem::path TempPdf()
{
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("pfs-pdf-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".pdf");
}

} // namespace

ToolResult RunOnPdf(const std::string &command, const std::string &pdf, const std::string &after)
{
    const std::filesystem::path file = TempPdf();
    {
        // The inner block closes the stream, so all bytes are in the file before the tool opens
        // it.
        std::ofstream out(file, std::ios::binary);
        out << pdf;
    }
    ToolResult result;
    // The command stays unquoted so that it can carry options or a setting such as TZ=UTC in
    // front.
    const std::string line = command + " '" + file.string() + "' " + after + " 2>/dev/null";
    FILE *pipe = popen(line.c_str(), "r");
    if (pipe != nullptr) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            result.output.append(buffer.data(), n);
        }
        const int status = pclose(pipe);
        // A tool ended by a signal gives -1, the same as when the pipe could not be opened.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove(file);
    return result;
}

std::string PaintPdf(const std::vector<PdfPage> &pages, const PdfInfo &info, PdfPaper paper)
{
    std::string error;
    const auto fonts = FindPdfFonts(error);
    EXPECT_TRUE(fonts) << error;
    // EXPECT_TRUE records the failure but goes on, so this return keeps the empty optional from
    // being dereferenced below.
    if (!fonts) {
        return {};
    }
    std::ostringstream out;
    PdfPainter painter(out, *fonts, paper);
    EXPECT_TRUE(painter.Ok()) << painter.Error();
    painter.SetInfo(info);
    for (const PdfPage &p : pages) {
        painter.Paint(p);
    }
    EXPECT_TRUE(painter.Finish()) << painter.Error();
    return out.str();
}

std::vector<std::string> PageText(const std::string &pdf, int page)
{
    const std::string n = std::to_string(page);
    const ToolResult r =
        RunOnPdf("pdftotext -layout -fixed 7.2 -enc UTF-8 -f " + n + " -l " + n, pdf, "-");
    EXPECT_EQ(r.status, 0) << "pdftotext failed";
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    std::string line;
    while (std::getline(in, line)) {
        // The form feed goes first, since spaces before it, or a line holding nothing else, would
        // otherwise escape the trimming.
        line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// The rectangle is cut to the picture, and x1 and y1 are exclusive. An empty one gives 255, the
// same as white.
uint8_t Picture::Darkest(int x0, int y0, int x1, int y1) const
{
    uint8_t darkest = 255;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            darkest = std::min(darkest, At(x, y));
        }
    }
    return darkest;
}

Picture PagePicture(const std::string &pdf, int page, int scale)
{
    const std::string n = std::to_string(page);
    const ToolResult r = RunOnPdf("pdftoppm -gray -r " + std::to_string(72 * scale) + " -f " + n +
                                      " -l " + n + " -singlefile",
                                  pdf);
    Picture p;
    // Binary PGM: "P5\n<width> <height>\n255\n" then the pixels.
    std::istringstream in(r.output);
    std::string magic;
    int maxValue = 0;
    in >> magic >> p.width >> p.height >> maxValue;
    // Skips exactly one byte after the header. Skipping all white space would also eat leading
    // pixels with values such as 10 or 32.
    in.get();
    EXPECT_EQ(magic, "P5");
    EXPECT_EQ(maxValue, 255);
    p.pixels.resize(size_t(std::max(0, p.width)) * size_t(std::max(0, p.height)));
    in.read(reinterpret_cast<char *>(p.pixels.data()), std::streamsize(p.pixels.size()));
    EXPECT_EQ(size_t(in.gcount()), p.pixels.size());
    return p;
}

} // namespace pfs::render::pdf::test
