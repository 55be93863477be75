"""The per-file report of a distributed run: pfsconv's record fields in
pfsconv's order, written as JSON Lines (or CSV for a name ending in .csv),
and pfsconv's summary line."""
import os

from .. import _pfsfilter

FIELDS = ("run", "path", "path_encoded", "size", "sha256", "format_id", "format", "puid",
          "outcome", "damage_offset", "unreadable", "recovered_bytes", "reason", "output",
          "output_encoded", "output_size", "output_sha256", "seconds", "container", "inner_path",
          "partition_offset", "inode", "allocated", "carved", "byte_runs")

# Outcomes as the summary counts them. UNKNOWN: the run lost its task's
# result while the task may still have been converting (the scheduler went
# away); the output may be there or not, and a rerun with skip_existing
# settles it.
CONVERTED, DAMAGED, NOT_PFS, SKIPPED, FAILED, UNKNOWN = (
    "converted", "damaged", "not-pfs", "skipped", "failed", "unknown")


def encode_name(name):
    """(text, encoded) for a file name given as bytes, as pfsconv's report
    writes it: the name itself when it is UTF-8 without control characters,
    else percent-encoded (the converter's own encoding)."""
    return _pfsfilter.encode_name(bytes(name))


def name_bytes(record):
    """The bytes of a record's path (percent-decoded where it is encoded)."""
    return _pfsfilter.decode_name(record["path"]) if record["path_encoded"] else \
        os.fsencode(record["path"])


def failed_record(run, item, reason, digests, seconds=0.0, outcome=FAILED):
    """The record of a planned item (see plan.py) that the batch failed
    itself: a task that raised or whose workers kept dying, a timeout. Its
    size and, with digests, SHA-256 read from the file on disk; a file inside
    a disk image is named as the plan names it."""
    readable = item["regular"] and not item["escaped"]
    return _pfsfilter.task_record(run, bytes(item["input"]), outcome, reason, seconds,
                                  item["format_id"], None if readable else item["size"],
                                  readable, digests, item["escaped"])


class Summary:
    """The counts of pfsconv's summary line."""

    def __init__(self, records=(), interrupted=False):
        self.counts = {CONVERTED: 0, DAMAGED: 0, NOT_PFS: 0, SKIPPED: 0, FAILED: 0, UNKNOWN: 0}
        for r in records:
            self.counts[r["outcome"]] = self.counts.get(r["outcome"], 0) + 1
        self.interrupted = interrupted

    def __getitem__(self, outcome):
        return self.counts.get(outcome, 0)

    def text(self):
        """pfsconv's summary line, made by the converter's own code."""
        return _pfsfilter.summary_text(self[CONVERTED], self[DAMAGED], self[NOT_PFS],
                                       self[SKIPPED], self[FAILED], self.interrupted,
                                      self[UNKNOWN])

    def exit_status(self, named_not_pfs):
        """pfsconv's exit status (named_not_pfs: a file given by name was
        no PFS document)."""
        return _pfsfilter.exit_status(self[DAMAGED], self[FAILED], named_not_pfs,
                                      self.interrupted, self[UNKNOWN])


def report_lines(path, records, header=True):
    """The report's text for records: JSON Lines, or CSV (with a header line
    when header is true) when path ends in .csv, each line written by the
    converter's own report code."""
    csv = os.fsdecode(path).lower().endswith(".csv")
    text = _pfsfilter.report_csv_header() if csv and header else ""
    return text + "".join(_pfsfilter.report_line(dict(r), csv) for r in records)


def append_report(path, records):
    """Appends the run's records to the report file (made when missing), as
    the package's convert_tree does: a resumed run adds its own lines, each
    with its own run id, and nothing already there is lost."""
    path = os.fspath(path)
    with open(path, "a", encoding="utf-8") as f:
        f.write(report_lines(path, records, header=f.tell() == 0))
        f.flush()
        os.fsync(f.fileno())
