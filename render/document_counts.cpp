/*
 * Counts a body as its events arrive, carrying the open-word state from call to call, so text
 * handed over in pieces counts as if whole.
 */
#include "document_counts.h"

namespace pfs::render {

void DocumentCounter::Text(std::string_view utf8)
{
    // inWord_ is left alone too, so a word that a running line interrupts is still counted once.
    if (inSubdoc_) {
        return;
    }
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) == 0x80) {
            continue; // a continuation byte: part of the code point counted
        }
        ++counts_.characters;
        const bool space = b == ' ';
        if (!space && !inWord_) {
            ++counts_.words;
        }
        inWord_ = !space;
    }
}

void DocumentCounter::Tab()
{
    if (inSubdoc_) {
        return;
    }
    ++counts_.characters;
    inWord_ = false;
}

void DocumentCounter::ParagraphEnd()
{
    if (inSubdoc_) {
        return;
    }
    ++counts_.paragraphs;
    inWord_ = false;
}

void DocumentCounter::PageBreak()
{
    if (inSubdoc_) {
        return;
    }
    inWord_ = false;
}

} // namespace pfs::render
