// The per-file report's forms, pfsconv's summary line, its messages and its
// exit status for Python: the distributed batch writes its report, lines and
// summary and ends through these, so that they are pfsconv's own.
#ifndef PFS_PYTHON_RECORD_LINES_H
#define PFS_PYTHON_RECORD_LINES_H

#include <pybind11/pybind11.h>

namespace pfs::python {

// encode_name, report_line, report_csv_header, summary_text, exit_status,
// message_line.
void RegisterRecordLines(pybind11::module_ &m);

} // namespace pfs::python

#endif
