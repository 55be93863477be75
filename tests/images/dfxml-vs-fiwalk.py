#!/usr/bin/python3
"""pfsconv --dfxml against The Sleuth Kit's fiwalk -X on the images of
make-images.sh (a FAT12 floppy with a deleted file, FAT16 partitions behind
a DOS partition table, ISO 9660): every regular file fiwalk lists is in our
DFXML, matched by image, partition and inode, with the same filename,
filesize, allocation, inode and byte runs, and no other; each SHA-256 is
that of the image's bytes at its runs. Then the file is published as an
output is: kept without --force, replaced whole with --force or
--skip-existing, never written over an input.

Usage: dfxml-vs-fiwalk.py PFSCONV EXAMPLES WORK"""
import hashlib
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

DFXML = "{http://www.forensicswiki.org/wiki/Category:Digital_Forensics_XML}"
PFS = "{urn:pfsfilter:dfxml:1}"
VIRTUAL = {"$MBR", "$FAT1", "$FAT2", "$OrphanFiles"}
IMAGES = ["floppy.img", "disk.img", "cd.iso"]

pfsconv, examples, work = sys.argv[1:4]
here = os.path.dirname(os.path.abspath(__file__))
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
subprocess.run(["bash", os.path.join(here, "make-images.sh"), work, examples], check=True,
               stdout=subprocess.DEVNULL)
os.chdir(work)
# A file that is not a document in the disk's second partition, so that a
# digest is also read for a file the run does not convert.
with open("notes.txt", "wb") as f:
    f.write(b"not a document\n" * 1000)
subprocess.run(["mcopy", "-i", "disk.img@@%d" % (18432 * 512), "notes.txt", "::NOTES.TXT"],
               check=True,
               env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def text(e, tag):
    found = e.find(DFXML + tag)
    return None if found is None else found.text


def facts(fo, volume_offset):
    """What both tools must agree on for one fileobject."""
    runs = [(int(r.get("file_offset")), int(r.get("img_offset")), int(r.get("len")))
            for r in fo.iter(DFXML + "byte_run")]
    return {
        "filename": text(fo, "filename"),
        "filesize": int(text(fo, "filesize")),
        "alloc": text(fo, "alloc") == "1" and text(fo, "unalloc") is None,
        "inode": int(text(fo, "inode")),
        "byte_runs": runs,
        "fs_offsets": [int(r.get("fs_offset")) - int(r.get("img_offset")) + volume_offset
                       for r in fo.iter(DFXML + "byte_run")],
    }


def fileobjects(root, image=None):
    """{(partition, inode): facts} of the regular files of root's volumes
    (those of image alone when given)."""
    found = {}
    for volume in root.iter(DFXML + "volume"):
        if image is not None and volume.findtext(PFS + "image") != image:
            continue
        offset = int(volume.get("offset"))
        for fo in volume.iter(DFXML + "fileobject"):
            name = text(fo, "filename") or ""
            if text(fo, "name_type") != "r" or name.rsplit("/", 1)[-1] in VIRTUAL:
                continue
            key = (int(text(fo, "partition")), int(text(fo, "inode")))
            found[key] = (facts(fo, offset), fo)
    return found


def pfsconv_run(*args):
    return subprocess.run([pfsconv, *args], capture_output=True, text=True)


run = pfsconv_run("-r", *IMAGES, "-o", "out", "--dfxml", "run.dfxml")
check(run.returncode == 0, "pfsconv -r --dfxml: exit %d: %s" % (run.returncode, run.stderr))
ours = ET.parse("run.dfxml").getroot()
check(ours.tag == DFXML + "dfxml", "the root is DFXML's dfxml: " + ours.tag)
check([e.text for e in ours.iter(DFXML + "image_filename")] == IMAGES,
      "source/image_filename names each image")

for image in IMAGES:
    subprocess.run(["fiwalk", "-X", image + ".fiwalk.xml", image], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    theirs = fileobjects(ET.parse(image + ".fiwalk.xml").getroot())
    mine = fileobjects(ours, image)
    check(len(theirs) > 0, image + ": fiwalk lists no regular file")
    check(sorted(mine) == sorted(theirs),
          "%s: fileobjects by (partition, inode): ours %s, fiwalk's %s"
          % (image, sorted(mine), sorted(theirs)))
    with open(image, "rb") as f:
        data = f.read()
    for key in sorted(set(mine) & set(theirs)):
        m, fo = mine[key]
        t, _ = theirs[key]
        for field in ("filename", "filesize", "alloc", "inode", "byte_runs"):
            check(m[field] == t[field], "%s %s: %s ours %r, fiwalk's %r"
                  % (image, key, field, m[field], t[field]))
        check(m["fs_offsets"] == t["fs_offsets"], "%s %s: fs_offset" % (image, key))
        # The digest is of the bytes at the file's runs in the image.
        read = b"".join(data[o:o + n] for _, o, n in m["byte_runs"])
        digest = fo.find(DFXML + "hashdigest")
        check(digest is not None and digest.get("type") == "sha256"
              and digest.text == hashlib.sha256(read).hexdigest(),
              "%s %s: hashdigest sha256 of the bytes at its runs" % (image, key))
        conversion = fo.find(PFS + "conversion")
        check(conversion is not None and conversion.findtext(PFS + "outcome") is not None,
              "%s %s: pfs:conversion with an outcome" % (image, key))

notes = [fo for fo in ours.iter(DFXML + "fileobject") if text(fo, "filename") == "NOTES.TXT"]
check(len(notes) == 1 and notes[0].findtext(PFS + "conversion/" + PFS + "outcome") == "not-pfs",
      "NOTES.TXT is listed, not a PFS document")
# The deleted document: unalloc, converted, its output named.
deleted = [fo for fo in ours.iter(DFXML + "fileobject") if text(fo, "filename") == "_ONE.DOC"]
check(len(deleted) == 1 and text(deleted[0], "unalloc") == "1"
      and deleted[0].findtext(PFS + "conversion/" + PFS + "outcome") == "converted"
      and deleted[0].findtext(PFS + "conversion/" + PFS + "output") == "out/floppy.img/_ONE.txt"
      and deleted[0].findtext(PFS + "conversion/" + PFS + "puid") is not None,
      "the deleted _ONE.DOC: unalloc, converted into out/floppy.img/_ONE.txt, with its PUID")

# Documents carved from an image whose file system is gone (its boot sector
# zeroed): each a fileobject marked carved, with its byte run and digest.
with open("floppy.img", "rb") as f:
    data = f.read()
with open("wiped.img", "wb") as f:
    f.write(bytes(512) + data[512:])
r = pfsconv_run("-r", "wiped.img", "--carve", "-o", "carved", "--dfxml", "carved.dfxml")
carved = [fo for fo in ET.parse("carved.dfxml").iter(DFXML + "fileobject")
          if fo.findtext(PFS + "conversion/" + PFS + "carved") == "true"]
check(r.returncode == 0 and len(carved) >= 3, "carved: exit %d, %d carved fileobjects: %s"
      % (r.returncode, len(carved), r.stderr))
for fo in carved:
    runs = [(int(b.get("img_offset")), int(b.get("len"))) for b in fo.iter(DFXML + "byte_run")]
    read = b"".join(data[o:o + n] for o, n in runs)
    check(text(fo, "inode") is None and text(fo, "unalloc") == "1"
          and text(fo, "filename").startswith("wiped.img#[unallocated]/0x")
          and text(fo, "hashdigest") == hashlib.sha256(read).hexdigest(),
          "carved %s: no inode, unalloc, its digest that of its run" % text(fo, "filename"))

# Published as an output: (arguments, exit status, whether run.dfxml is the
# first run's afterwards).
before = open("run.dfxml", "rb").read()
for args, status, kept in [
        (["-o", "again"], 1, True),
        (["-o", "again", "--force"], 0, False),
        (["-o", "again", "--skip-existing"], 0, False),
]:
    with open("run.dfxml", "wb") as f:
        f.write(before)
    r = pfsconv_run("-r", "floppy.img", *args, "--dfxml", "run.dfxml")
    now = open("run.dfxml", "rb").read()
    check(r.returncode == status, "%s: exit %d, not %d: %s" % (args, r.returncode, status, r.stderr))
    check((now == before) == kept, "%s: run.dfxml %s" % (args, "replaced" if kept else "kept"))
    if not kept:
        root = ET.fromstring(now)
        check([e.text for e in root.iter(DFXML + "image_filename")] == ["floppy.img"],
              "%s: the new run.dfxml lists this run alone" % args)
    check(not any(n.startswith(".") and "dfxml" in n for n in os.listdir(".")),
          "%s: no temporary left" % args)
# A DFXML file that cannot be written at the end stops the run before it
# converts anything.
r = pfsconv_run("-r", "floppy.img", "-o", "never", "--dfxml", "no-such-folder/run.dfxml")
check(r.returncode == 1 and not os.path.exists("never"),
      "a DFXML file in a missing folder: exit %d, outputs %s" % (r.returncode,
                                                                 os.path.exists("never")))
# An input is never the DFXML file, even with --force.
shutil.copy(os.path.join(examples, "write_a.doc"), "input.doc")
doc = open("input.doc", "rb").read()
r = pfsconv_run("input.doc", "-o", "single/", "--force", "--dfxml", "input.doc")
check(r.returncode == 1 and open("input.doc", "rb").read() == doc,
      "an input named as the DFXML file is kept: exit %d %s" % (r.returncode, r.stderr))

for f in failures:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if failures else 0)
