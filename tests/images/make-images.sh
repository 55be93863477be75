#!/usr/bin/env bash
# Makes the disk images the image tests read, from the sample documents in
# EXAMPLES, into OUTDIR: a FAT12 floppy with a folder and a deleted
# document, a hard-disk image with a DOS partition table and two FAT16
# partitions, an ISO 9660 image, an E01 made from the floppy, and a volume
# holding the floppy image (an image inside an image). Nothing
# needs root: mkfs.fat and mtools write into the files themselves.
set -euo pipefail
out=$1
examples=$2
mkdir -p "$out"
cd "$out"
export MTOOLS_SKIP_CHECK=1

# floppy.img: LETTERS/MEMO.DOC, REPORT.DOC, and GONE.DOC deleted (FAT keeps
# it as _ONE.DOC).
rm -f floppy.img
mkfs.fat -C floppy.img 1440 >/dev/null
mmd -i floppy.img ::LETTERS
mcopy -i floppy.img "$examples/write_a.doc" ::LETTERS/MEMO.DOC
mcopy -i floppy.img "$examples/prowrite_2.doc" ::REPORT.DOC
mcopy -i floppy.img "$examples/first_choice_3.doc" ::GONE.DOC
mcopy -i floppy.img "$examples/first_choice_2.doc" ::"NO#TE.DOC"
mdel -i floppy.img ::GONE.DOC

# disk.img: a DOS partition table with two FAT16 partitions of 8 MiB at
# sectors 2048 and 18432; p1 holds A.DOC, p2 holds B.DOC.
/usr/bin/python3 - <<'PY'
import struct
mbr = bytearray(512)
for i, start in enumerate((2048, 18432)):
    mbr[446 + 16 * i:462 + 16 * i] = struct.pack('<B3sB3sII', 0, b'\0\0\0', 0x06, b'\0\0\0', start, 16384)
mbr[510:512] = b'\x55\xaa'
with open('disk.img', 'wb') as f:
    f.write(mbr)
    f.truncate((18432 + 16384 + 2048) * 512)
PY
mkfs.fat -F 16 -s 2 --offset 2048 disk.img 8192 >/dev/null 2>&1
mkfs.fat -F 16 -s 2 --offset 18432 disk.img 8192 >/dev/null 2>&1
mcopy -i disk.img@@$((2048 * 512)) "$examples/prowrite_1.doc" ::A.DOC
mcopy -i disk.img@@$((18432 * 512)) "$examples/writing_assistant.doc" ::B.DOC

# cd.iso: LETTERS/NOTE.DOC in ISO 9660.
rm -rf iso-tree cd.iso
mkdir -p iso-tree/LETTERS
cp "$examples/write_b.doc" iso-tree/LETTERS/NOTE.DOC
genisoimage -quiet -o cd.iso iso-tree
rm -rf iso-tree

# floppy.E01: the floppy in the Expert Witness format.
rm -f floppy.E01
ewfacquire -u -q -t floppy floppy.img >/dev/null 2>&1

# nest.img: a FAT16 volume holding the floppy as FLOPPY.IMA and a document
# of its own, TOP.DOC: an image inside an image.
rm -f nest.img
mkfs.fat -C nest.img 4096 >/dev/null
mcopy -i nest.img floppy.img ::FLOPPY.IMA
mcopy -i nest.img "$examples/prowrite_1.doc" ::TOP.DOC
