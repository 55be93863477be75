// Leaves the embedded commands (host/command_text.h) out of a paragraph's
// pieces, for the outputs that keep paragraphs whole (JSON) under
// --drop-commands; the paged outputs drop them line by line instead.
#ifndef PFS_RENDER_PAGE_COMMAND_FILTER_H
#define PFS_RENDER_PAGE_COMMAND_FILTER_H

#include "paragraph_collector.h"

namespace pfs::render::page {

// The paragraph without its commands. afterPageBreak: a page break came
// right before it. Returns false when the paragraph held commands and
// nothing is left of it but spaces: it is to be dropped.
bool DropCommandText(Paragraph &paragraph, bool afterPageBreak);

} // namespace pfs::render::page

#endif
