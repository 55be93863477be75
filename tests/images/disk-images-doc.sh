#!/usr/bin/env bash
# Runs the commands of docs/disk-images.md as written, a floppy image made
# by make-images.sh standing in for the drive /dev/fd0, and checks what they
# give: the image equal to the drive, the floppy's documents converted as
# plain files convert, and the report read as the page shows it.
# Usage: disk-images-doc.sh PFSCONV_DIR EXAMPLES WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
doc=$here/../../docs/disk-images.md
bin=$1 examples=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
bash "$here/make-images.sh" "$work/made" "$examples" >/dev/null
cp "$work/made/floppy.img" "$work/drive.bin"
export PATH="$bin:$PATH"
cd "$work"
# Every ```sh block of the page, in order, with the drive replaced.
/usr/bin/python3 - "$doc" >commands.sh <<'PY'
import re, sys
text = open(sys.argv[1]).read()
for block in re.findall(r"```sh\n(.*?)```", text, re.S):
    print(block.replace("/dev/fd0", "drive.bin"), end="")
PY
[ "$(grep -c . commands.sh)" -eq 3 ] || { echo "expected three commands in the page" >&2; exit 1; }
bash -e commands.sh >shown.txt 2>err.txt || { cat err.txt >&2; exit 1; }
cmp drive.bin floppy.img
for pair in LETTERS/MEMO.txt:write_a.doc REPORT.txt:prowrite_2.doc _ONE.txt:first_choice_3.doc \
            "NO#TE.txt:first_choice_2.doc"; do
    pfsconv "$examples/${pair#*:}" -o expected.txt --force
    cmp "out/floppy.img/${pair%%:*}" expected.txt
done
# The report as the page shows it (its example lines among what it prints).
/usr/bin/python3 - "$doc" shown.txt <<'PY'
import re, sys
text = open(sys.argv[1]).read()
example = re.findall(r"```text\n(floppy\.img#.*?)```", text, re.S)[0].splitlines()
shown = open(sys.argv[2]).read().splitlines()
missing = [line for line in example if line not in shown]
if missing:
    sys.exit("the page's report lines are not what the command prints: %r\nprinted: %r"
             % (missing, shown))
PY
# The DFXML file lists the deleted document as unallocated, converted.
/usr/bin/python3 - run.dfxml <<'PY'
import sys
import xml.etree.ElementTree as ET
ns = "{http://www.forensicswiki.org/wiki/Category:Digital_Forensics_XML}"
pfs = "{urn:pfsfilter:dfxml:1}"
found = [fo for fo in ET.parse(sys.argv[1]).iter(ns + "fileobject")
         if fo.findtext(ns + "filename") == "_ONE.DOC"]
if len(found) != 1 or found[0].findtext(ns + "unalloc") != "1" or \
        found[0].findtext(pfs + "conversion/" + pfs + "outcome") != "converted":
    sys.exit("run.dfxml does not list _ONE.DOC as deleted and converted")
PY
echo "disk-images.md: the commands run as written"
