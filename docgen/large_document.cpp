/*
 * Generates synthetic documents from a seeded random sequence and writes them to a stream batch by
 * batch. WriteLargeDocument puts out a header, turns each batch of format-neutral paragraphs into
 * the bytes of the chosen format, and closes with a single end byte. One Random object runs
 * through the whole document, so the text depends on the seed and on the order in which numbers
 * are drawn. Line breaks are settled before encoding; the encoders only translate them into each
 * format's line marks.
 */
#include "docgen/large_document.h"

#include "docgen/fc2_body.h"
#include "docgen/fc3_body.h"
#include "docgen/prowrite_body.h"
#include "docgen/write_body.h"

#include <sstream>
#include <string>
#include <vector>

namespace pfs::docgen {

namespace {

// Columns of the text: margins 10 and 70 counted from 1, so a line holds 60
// characters and a following word that would not fit makes its line end a
// word wrap for the readers that judge line ends by the next word.
constexpr int kLineWidth = 60;
constexpr int kIndent = 5;

// Words are drawn by index, so adding, removing or moving an entry changes the document that a
// seed gives. An entry listed twice, such as "the", comes up twice as often.
constexpr std::string_view kWords[] = {
    "a",         "an",      "the",       "of",        "to",         "and",      "in",
    "is",        "it",      "for",       "on",        "as",         "with",     "by",
    "record",    "office",  "letter",    "report",    "minutes",    "budget",   "county",
    "meeting",   "board",   "approved",  "the",       "following",  "schedule", "district",
    "payment",   "invoice", "quarterly", "committee", "department", "received", "attached",
    "please",    "review",  "regarding", "proposal",  "amendment",  "section",  "members",
    "accounts",  "balance", "ordinance", "hearing",   "documents",  "archive",  "1987",
    "$1,250.00", "12.5%",   "(see",      "below)",    "Mr.",        "Smith,",   "Jones.",
};

struct Word {
    std::string text;
    // 0 or one style flag. The same value goes to Styled in the Write family and to Text as flags
    // in First Choice, with no translation between them.
    uint8_t attr = 0;
};

// A paragraph as lines of words, wrapped greedily at the line width.
struct Paragraph {
    int firstIndent = 0;
    std::vector<std::vector<Word>> lines;
    bool command = false; // an embedded command on a line of its own
};

// A 32-bit xorshift generator: the next state is also the number returned. It uses unsigned
// arithmetic alone, which wraps the same way on every platform, so a seed repeats its sequence
// anywhere.
class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // A number from 0 to n - 1; n must not be 0.
    uint32_t Below(uint32_t n) { return Next() % n; }

  private:
    uint32_t state_;
};

Paragraph MakeParagraph(Random &rnd)
{
    Paragraph p;
    // About one paragraph in 40 is a command. This draw is made for every paragraph, and each
    // later draw depends on it, so reordering the calls changes all the text that follows.
    if (rnd.Below(40) == 0) {
        p.command = true;
        static constexpr std::string_view kCommands[] = {"*NEW PAGE*", "*JUSTIFY YES*", "*CENTER*",
                                                         "*JOIN NOTES*"};
        p.lines.push_back({Word{std::string(kCommands[rnd.Below(4)])}});
        return p;
    }
    p.firstIndent = rnd.Below(3) == 0 ? kIndent : 0;
    // From 6 to 75 words.
    int words = 6 + int(rnd.Below(70));
    // The indent takes up room on the first line, which therefore wraps earlier than the others.
    int column = p.firstIndent;
    p.lines.emplace_back();
    for (int i = 0; i < words; ++i) {
        Word w{std::string(kWords[rnd.Below(std::size(kWords))])};
        uint32_t style = rnd.Below(30);
        // Of 30 values one gives bold and one underline, so a word never has both.
        w.attr = style == 0 ? kStyleBold : style == 1 ? kStyleUnderline : 0;
        // A line ends where the next word, not counting its space, would run
        // past the width: the rule by which readers tell a word wrap.
        int length = int(w.text.size());
        // With column at 55, a word of 5 stays, since 55 + 5 is not above 60; a word of 6 opens a
        // new line. The test for an empty line keeps a blank line from being put before a line's
        // first word.
        if (!p.lines.back().empty() && column + length > kLineWidth) {
            p.lines.emplace_back();
            column = 0;
        }
        // Every word but the first on a line also counts the space before it, so in the case of 55
        // and 5 the column becomes 61.
        column += length + (p.lines.back().empty() ? 0 : 1);
        p.lines.back().push_back(std::move(w));
    }
    return p;
}

// Emits one paragraph's lines through an encoder's Text/Styled pair.
template <typename Emit> void EachLine(const Paragraph &p, Emit emit)
{
    for (size_t i = 0; i < p.lines.size(); ++i) {
        emit(i, p.lines[i]);
    }
}

// Spaces are written plain even between two styled words, so a style never runs on from one word
// to the next.
template <typename Body> void Words(Body &body, const std::vector<Word> &words)
{
    for (size_t i = 0; i < words.size(); ++i) {
        if (i != 0) {
            body.Text(" ");
        }
        if (words[i].attr != 0) {
            body.Styled(words[i].text, words[i].attr);
        } else {
            body.Text(words[i].text);
        }
    }
}

// First Choice encoders name the styled form Text(text, flags).
template <typename Body> void FcWords(Body &body, const std::vector<Word> &words)
{
    for (size_t i = 0; i < words.size(); ++i) {
        if (i != 0) {
            body.Text(" ");
        }
        body.Text(words[i].text, words[i].attr);
    }
}

std::string Spaces(int n)
{
    return std::string(size_t(n), ' ');
}

// Encodes one batch without an end byte, because more batches may follow. Only the Write A, Write
// B and IBM branch looks at first, which must be true for the opening batch alone.
Bytes EncodeParagraphs(Format format, const std::vector<Paragraph> &paras, bool first)
{
    switch (format) {
    case Format::WriteA:
    case Format::WriteB:
    case Format::IbmWritingAssistant: {
        WriteBody body(format == Format::WriteA   ? WriteVariant::WriteA
                       : format == Format::WriteB ? WriteVariant::WriteB
                                                  : WriteVariant::IbmWritingAssistant);
        if (first) {
            body.LineEnd(); // the body's first line end is dropped by readers
        }
        for (const Paragraph &p : paras) {
            EachLine(p, [&](size_t i, const std::vector<Word> &line) {
                body.Text(Spaces(i == 0 ? p.firstIndent : 0));
                Words(body, line);
                body.LineEnd();
            });
            body.LineEnd(); // an empty line ends the paragraph
        }
        return body.Build();
    }
    case Format::ProWrite1:
    case Format::ProWrite2: {
        ProWriteBody body;
        for (const Paragraph &p : paras) {
            EachLine(p, [&](size_t i, const std::vector<Word> &line) {
                bool last = i + 1 == p.lines.size();
                // The code stands before its line but tells how that line ends, so the last line
                // has to be known beforehand: three lines get Joined, Joined, Paragraph.
                body.Code(last ? LineCode::Paragraph : LineCode::Joined);
                body.Text(Spaces(i == 0 ? p.firstIndent : 0));
                Words(body, line); // a joined line end reads as the space
            });
        }
        return body.Build();
    }
    case Format::FirstChoice2: {
        Fc2Body body;
        for (const Paragraph &p : paras) {
            EachLine(p, [&](size_t i, const std::vector<Word> &line) {
                body.Text(Spaces(i == 0 ? p.firstIndent : 0));
                FcWords(body, line);
                body.LineEnd();
            });
            // The format has no paragraph mark, so an empty line sets paragraphs apart.
            body.LineEnd();
        }
        return body.Build();
    }
    case Format::FirstChoice3: {
        Fc3Body body;
        for (size_t n = 0; n < paras.size(); ++n) {
            const Paragraph &p = paras[n];
            // n restarts with each batch, so a batch of 64 has rulers before paragraphs 0 and 50.
            // Its tab stops repeat those that Header sets.
            if (n % 50 == 0) {
                body.Ruler(RulerText(0, kLineWidth, {8, 16, 24, 40}));
            }
            EachLine(p, [&](size_t i, const std::vector<Word> &line) {
                bool last = i + 1 == p.lines.size();
                body.BeginLine(last ? Fc3Body::ParagraphEndHeader() : Fc3Body::WrappedHeader());
                body.Text(Spaces(i == 0 ? p.firstIndent : 0));
                FcWords(body, line);
                body.EndLine();
            });
        }
        return body.Build();
    }
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

Bytes Header(Format format)
{
    if (format == Format::FirstChoice2 || format == Format::FirstChoice3) {
        FcDocument doc;
        doc.version = format == Format::FirstChoice3 ? '3' : '2';
        doc.header1 = "County Records Office";
        doc.headerAlign = 'C';
        doc.headerAttr.push_back('B'); // assigning a literal trips a GCC 12 false -Wrestrict
        doc.footer1 = "Page footer";
        doc.tabs = {8, 16, 24, 40};
        Bytes all = doc.Build();
        // Holds the header to exactly 512 bytes, the offset at which the body begins.
        all.resize(kFcHeaderSize);
        return all;
    }
    WriteDocument doc;
    doc.variant = format == Format::WriteA                ? WriteVariant::WriteA
                  : format == Format::WriteB              ? WriteVariant::WriteB
                  : format == Format::IbmWritingAssistant ? WriteVariant::IbmWritingAssistant
                  : format == Format::ProWrite1           ? WriteVariant::ProWrite1
                                                          : WriteVariant::ProWrite2;
    doc.header1 = "County Records Office";
    doc.footer1 = "Page footer";
    doc.tabs = {{8}, {16}, {24}, {40, WriteTab::Decimal}};
    return doc.Build(); // header, byte 12, no body yet
}

uint8_t EndByte(Format format)
{
    return format == Format::FirstChoice3   ? Fc3Body::kDocumentEnd
           : format == Format::FirstChoice2 ? Fc2Body::kDocumentEnd
                                            : kWriteDocumentEnd;
}

void Put(std::ostream &out, const Bytes &bytes)
{
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

std::string_view FormatSlug(Format format)
{
    switch (format) {
    case Format::WriteA:
        return "write-a";
    case Format::WriteB:
        return "write-b";
    case Format::IbmWritingAssistant:
        return "ibm-writing-assistant";
    case Format::ProWrite1:
        return "prowrite1";
    case Format::ProWrite2:
        return "prowrite2";
    case Format::FirstChoice2:
        return "first-choice2";
    case Format::FirstChoice3:
        return "first-choice3";
    }
    return "unknown";
}

// The ids do not follow the order of the enumerators: IbmWritingAssistant is declared before
// ProWrite1 but has 1016 against 1014. A value outside the enumeration gives 0.
int FormatIdOf(Format format)
{
    switch (format) {
    case Format::WriteA:
        return 1012;
    case Format::WriteB:
        return 1013;
    case Format::IbmWritingAssistant:
        return 1016;
    case Format::ProWrite1:
        return 1014;
    case Format::ProWrite2:
        return 1015;
    case Format::FirstChoice2:
        return 1017;
    case Format::FirstChoice3:
        return 1058;
    }
    return 0;
}

void WriteLargeDocument(std::ostream &out, Format format, uint64_t bytes, uint32_t seed)
{
    Random rnd(seed);
    Bytes header = Header(format);
    Put(out, header);
    uint64_t written = header.size();
    bool first = true;
    // The size is tested after a batch is written, so even a request for 0 bytes gets 64
    // paragraphs, and the result usually runs past the size asked for. Only one batch is held in
    // memory at a time.
    do {
        std::vector<Paragraph> batch;
        for (int i = 0; i < 64; ++i) {
            batch.push_back(MakeParagraph(rnd));
        }
        Bytes body = EncodeParagraphs(format, batch, first);
        // Cleared after the opening batch; otherwise each batch of the Write A, Write B and IBM
        // formats would begin with an extra line end.
        first = false;
        Put(out, body);
        written += body.size();
    } while (written < bytes);
    // Written once, after the last batch, and not counted in written.
    Put(out, Bytes{EndByte(format)});
}

// Runs the stream version into a string, so both give the same bytes, but here the whole document
// is in memory, and for a moment twice, while the string is copied into Bytes.
Bytes LargeDocument(Format format, uint64_t bytes, uint32_t seed)
{
    std::ostringstream out;
    WriteLargeDocument(out, format, bytes, seed);
    std::string s = std::move(out).str();
    return Bytes(s.begin(), s.end());
}

} // namespace pfs::docgen
