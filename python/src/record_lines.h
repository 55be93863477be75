// The per-file report's forms and pfsconv's summary line for Python: the
// distributed batch writes its report and summary through these, so that
// its names, lines and counts are pfsconv's own.
#ifndef PFS_PYTHON_RECORD_LINES_H
#define PFS_PYTHON_RECORD_LINES_H

#include <pybind11/pybind11.h>

namespace pfs::python {

// encode_name, report_line, report_csv_header, summary_text.
void RegisterRecordLines(pybind11::module_ &m);

} // namespace pfs::python

#endif
