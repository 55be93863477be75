// Documents for the page-by-page comparison of the outputs (.ci/page-check.sh):
// several pages each, with running lines, and what pages get wrong most
// easily: a table aligned with spaces, double spacing, and paragraphs whose
// first or last line stands alone at a page's end or start.
#ifndef PFS_TOOLS_SAMPLES_PAGE_CHECKS_H
#define PFS_TOOLS_SAMPLES_PAGE_CHECKS_H

#include <filesystem>

namespace pfs::samples {

// Writes the documents into dir, printing each path; 0 on success.
int WritePageChecks(const std::filesystem::path &dir);

} // namespace pfs::samples

#endif
