#!/usr/bin/env bash
# Makes the floppies the carving tests read, from the sample documents in
# EXAMPLES, into OUTDIR:
#   quick.img  three documents, then formatted again (mkfs.fat over it): an
#              empty FAT12 whose free clusters still hold them
#   wiped.img  the same three documents with the boot sector, both FATs and
#              the root folder zeroed: no file system is left to find
#   mixed.img  A.DOC allocated; C.DOC deleted (its entry kept, as _.DOC);
#              B.DOC deleted and its entry taken by an empty file, so that
#              only its clusters are left, in free space
#   end.img    an empty floppy whose last three sectors hold the first 1536
#              bytes of a document: a candidate cut by the image's end
#   every.img  every sector but the first holds the first sector of a
#              document
set -euo pipefail
out=$1
examples=$2
mkdir -p "$out"
cd "$out"
export MTOOLS_SKIP_CHECK=1

rm -f quick.img wiped.img end.img every.img
mkfs.fat -C quick.img 1440 >/dev/null
mcopy -i quick.img "$examples/write_a.doc" ::A.DOC
mcopy -i quick.img "$examples/prowrite_2.doc" ::B.DOC
mcopy -i quick.img "$examples/first_choice_3.doc" ::C.DOC
cp quick.img wiped.img
mkfs.fat quick.img >/dev/null
# 1 boot sector, 2 FATs of 9 sectors, 14 sectors of root folder.
dd if=/dev/zero of=wiped.img bs=512 count=33 conv=notrunc status=none

rm -f mixed.img
mkfs.fat -C mixed.img 1440 >/dev/null
mcopy -i mixed.img "$examples/write_b.doc" ::A.DOC
mcopy -i mixed.img "$examples/prowrite_1.doc" ::B.DOC
mcopy -i mixed.img "$examples/first_choice_2.doc" ::C.DOC
mdel -i mixed.img ::B.DOC ::C.DOC
: >empty
mcopy -i mixed.img empty ::D.TXT
rm -f empty

head -c $((2880 * 512)) /dev/zero >end.img
head -c 1536 "$examples/prowrite_2.doc" | dd of=end.img bs=512 seek=2877 conv=notrunc status=none

head -c 512 /dev/zero >every.img
head -c 512 "$examples/first_choice_2.doc" >sector.bin
# Doubled until 2048 copies, then 831 more: 2879 sectors after the first.
for _ in $(seq 11); do cat sector.bin sector.bin >sectors.bin && mv sectors.bin sector.bin; done
cat sector.bin >>every.img
head -c $((831 * 512)) sector.bin >>every.img
rm -f sector.bin
