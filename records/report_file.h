// The report file of a batch: records appended as the batch goes, each with
// one write, so that whatever ends the program keeps the records written.
// A report that exists is appended to (the same command resumes a batch);
// a CSV report gets its header row only when it is empty. Several programs
// may append to one report: each line is appended under a lock on the file,
// whole or not at all.
#ifndef PFS_RECORDS_REPORT_FILE_H
#define PFS_RECORDS_REPORT_FILE_H

#include "records/file_record.h"
#include "records/report_format.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pfs::records {

class ReportFile {
  public:
    // Opens (creating) the report for appending. Null, with the reason in
    // error, when it cannot be opened or its header cannot be written.
    static std::unique_ptr<ReportFile>
    Open(const std::string &path, ReportKind kind, std::string &error);
    ~ReportFile();
    ReportFile(const ReportFile &) = delete;
    ReportFile &operator=(const ReportFile &) = delete;

    // Appends one record; false, with the reason in error, when the write
    // failed. Safe to call from several threads.
    bool Write(const FileRecord &record, std::string &error);

  private:
    ReportFile(int fd, ReportKind kind, bool regular) : fd_(fd), kind_(kind), regular_(regular) {}
    // Appends line (only to an empty file when onlyIfEmpty).
    bool Append(const std::string &line, bool onlyIfEmpty, std::string &error);

    int fd_;
    ReportKind kind_;
    bool regular_; // a file: locked, and its end looked at
    std::mutex mutex_;
};

} // namespace pfs::records

#endif
