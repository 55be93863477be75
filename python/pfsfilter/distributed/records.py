"""The per-file report of a distributed run: pfsconv's record fields in
pfsconv's order, written as JSON Lines (or CSV for a name ending in .csv),
and pfsconv's summary line."""
import csv
import io
import json
import os
import re

FIELDS = ("run", "path", "path_encoded", "size", "sha256", "format_id", "format", "puid",
          "outcome", "damage_offset", "reason", "output", "output_encoded", "output_size",
          "output_sha256", "seconds")

# Outcomes as the summary counts them.
CONVERTED, DAMAGED, NOT_PFS, SKIPPED, FAILED = ("converted", "damaged", "not-pfs", "skipped",
                                                "failed")


_CONTROL = re.compile("[\x00-\x1f\x7f-\x9f]")


def _is_control(cp):
    return cp < 0x20 or 0x7F <= cp <= 0x9F


def encode_name(name):
    """(text, encoded) for a file name given as bytes: the name itself when
    it is UTF-8 without control characters, else every byte outside valid
    UTF-8, every byte of a control character and every '%' as %XX."""
    try:
        text = name.decode("utf-8")
        if not _CONTROL.search(text):
            return text, False
    except UnicodeDecodeError:
        pass
    out = []
    text = name.decode("utf-8", "surrogateescape")
    for c in text:
        cp = ord(c)
        if 0xDC80 <= cp <= 0xDCFF:  # a byte that is not part of valid UTF-8
            out.append("%%%02X" % (cp - 0xDC00))
        elif _is_control(cp) or c == "%":
            out.extend("%%%02X" % b for b in c.encode("utf-8"))
        else:
            out.append(c)
    return "".join(out), True


def make_record(run, path, size=None, sha256=None, outcome=FAILED, reason=None, **fields):
    """A record with every field, path and output (bytes) encoded."""
    record = dict.fromkeys(FIELDS)
    record.update(run=run, size=size, sha256=sha256, outcome=outcome, reason=reason,
                  seconds=0.0, output_encoded=False)
    record["path"], record["path_encoded"] = encode_name(os.fsencode(path))
    output = fields.pop("output", None)
    if output is not None:
        record["output"], record["output_encoded"] = encode_name(os.fsencode(output))
    record.update(fields)
    return record


class Summary:
    """The counts of pfsconv's summary line."""

    def __init__(self, records=(), interrupted=False):
        self.counts = {CONVERTED: 0, DAMAGED: 0, NOT_PFS: 0, SKIPPED: 0, FAILED: 0}
        for r in records:
            self.counts[r["outcome"]] = self.counts.get(r["outcome"], 0) + 1
        self.interrupted = interrupted

    def __getitem__(self, outcome):
        return self.counts.get(outcome, 0)

    def text(self):
        total = sum(self.counts.values())
        text = ("%d %s: %d converted, %d damaged, %d not PFS documents, %d skipped, %d failed"
                % (total, "file" if total == 1 else "files", self[CONVERTED], self[DAMAGED],
                   self[NOT_PFS], self[SKIPPED], self[FAILED]))
        return text + (" (interrupted)" if self.interrupted else "")


def _csv_value(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float):
        return "%.6f" % value
    return str(value)


def report_lines(path, records, header=True):
    """The report's text for records: JSON Lines, or CSV (with a header line
    when header is true) when path ends in .csv."""
    if os.fsdecode(path).lower().endswith(".csv"):
        buffer = io.StringIO()
        writer = csv.writer(buffer, lineterminator="\n")
        if header:
            writer.writerow(FIELDS)
        for r in records:
            writer.writerow([_csv_value(r[f]) for f in FIELDS])
        return buffer.getvalue()
    return "".join(json.dumps({f: r[f] for f in FIELDS}, ensure_ascii=False) + "\n"
                   for r in records)


def append_report(path, records):
    """Appends the run's records to the report file (made when missing), as
    the package's convert_tree does: a resumed run adds its own lines, each
    with its own run id, and nothing already there is lost."""
    path = os.fspath(path)
    with open(path, "a", encoding="utf-8") as f:
        f.write(report_lines(path, records, header=f.tell() == 0))
        f.flush()
        os.fsync(f.fileno())
