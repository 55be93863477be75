"""The rows of disk images in bench/run.py's table.

- `pfsconv -r IMAGE` on a 1.44 MB FAT12 floppy image holding 20 documents
  against the route users have without it, `tsk_recover -e IMAGE DIR`
  followed by `pfsconv -r DIR`: the time of ours over the time of theirs,
  whole processes, target <= 2.
- `pfsconv -r --carve IMAGE` over the same image against `pfsconv -r IMAGE`:
  the free space (most of the floppy) read and scanned from each sector
  start on top of the walk, target <= 3.
- The peak memory of `pfsconv -r IMAGE --report --dfxml` on a 2 GiB raw
  hard-disk image (a DOS partition table, one FAT32 partition of 20
  documents and a 100 MiB file that is not one, read whole for its digest):
  target under 64 MiB, pfsconv's or its image reader's, whichever is larger
  (the peak the kernel reports for a child covers the children it reaped).
  The image is sparse: it takes the disk space of its files alone.
"""
import os
import shutil
import struct
import subprocess

SAMPLES = ["write_a.doc", "write_b.doc", "prowrite_1.doc", "prowrite_2.doc",
           "writing_assistant.doc", "first_choice_2.doc", "first_choice_3.doc"]


def make_floppy(path, examples):
    """A FAT12 floppy of 20 documents, the samples in turn."""
    subprocess.run(["mkfs.fat", "-C", path, "1440"], check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    for i in range(20):
        sample = os.path.join(examples, SAMPLES[i % len(SAMPLES)])
        subprocess.run(["mcopy", "-i", path, sample, "::DOC%02d.DOC" % i], check=True, env=env)


def add_rows(table, pairs, pfsconv, reader, examples, work, n_pairs):
    missing = [t for t in ("mkfs.fat", "mcopy", "tsk_recover") if not shutil.which(t)]
    if missing or not os.path.exists(reader):
        why = "missing: " + ", ".join(missing) if missing else "image reader not built"
        table.add("floppy pfsconv -r IMAGE / tsk_recover -e + pfsconv -r, time", why)
        return
    image = os.path.join(work, "floppy20.img")
    make_floppy(image, examples)
    ours_out = os.path.join(work, "image-ours")
    files = os.path.join(work, "image-recovered")
    theirs_out = os.path.join(work, "image-theirs")
    env = "PFS_IMAGE_READER='%s' " % reader
    ours = ["sh", "-c", "rm -rf '%s' && %s'%s' -r '%s' -o '%s/'"
            % (ours_out, env, pfsconv, image, ours_out)]
    theirs = ["sh", "-c", "rm -rf '%s' '%s' && tsk_recover -e '%s' '%s' >/dev/null && "
              "'%s' -r --no-images '%s' -o '%s/'"
              % (files, theirs_out, image, files, pfsconv, files, theirs_out)]
    t_theirs, t_ours, ratio = pairs(theirs, ours, n_pairs)
    written = sum(len(f) for _, _, f in os.walk(ours_out)) if os.path.isdir(ours_out) else 0
    table.add("floppy of 20 documents: pfsconv -r IMAGE / tsk_recover -e + pfsconv -r, time "
              "(ms: %.1f / %.1f, %d outputs)" % (t_ours * 1000, t_theirs * 1000, written),
              "%.2f" % ratio, "<= 2", ratio <= 2 and written == 20)
    carve_out = os.path.join(work, "image-carved")
    carving = ["sh", "-c", "rm -rf '%s' && %s'%s' -r --carve '%s' -o '%s/'"
               % (carve_out, env, pfsconv, image, carve_out)]
    t_walk, t_carve, carve_ratio = pairs(ours, carving, n_pairs)
    table.add("floppy of 20 documents: pfsconv -r --carve IMAGE / pfsconv -r IMAGE, time "
              "(ms: %.1f / %.1f)" % (t_carve * 1000, t_walk * 1000),
              "%.2f" % carve_ratio, "<= 3", carve_ratio <= 3)


def make_hard_disk(path, examples, size, other):
    """A sparse raw image of size bytes: a DOS partition table with one FAT32
    partition from sector 2048 to the end, 20 documents in it and a file of
    other bytes that is not a document."""
    start = 2048
    mbr = bytearray(512)
    mbr[446:462] = struct.pack("<B3sB3sII", 0, b"\0\0\0", 0x0C, b"\0\0\0", start,
                               size // 512 - start)
    mbr[510:512] = b"\x55\xaa"
    with open(path, "wb") as f:
        f.write(mbr)
        f.truncate(size)
    subprocess.run(["mkfs.fat", "-F", "32", "--offset", str(start), path,
                    str((size - start * 512) // 1024)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    at = "%s@@%d" % (path, start * 512)
    for i in range(20):
        sample = os.path.join(examples, SAMPLES[i % len(SAMPLES)])
        subprocess.run(["mcopy", "-i", at, sample, "::DOC%02d.DOC" % i], check=True, env=env)
    blob = path + ".other"
    with open(blob, "wb") as f:
        chunk = bytes(range(256)) * 4096
        for _ in range(other // len(chunk)):
            f.write(chunk)
    subprocess.run(["mcopy", "-i", at, blob, "::OTHER.BIN"], check=True, env=env)
    os.remove(blob)


def add_memory_row(table, pfsconv, reader, examples, work, peak_rss, smoke):
    """The 2 GiB row (a 256 MiB disk and a 16 MiB file with --smoke)."""
    missing = [t for t in ("mkfs.fat", "mcopy") if not shutil.which(t)]
    if missing or not os.path.exists(reader) or not os.path.exists(peak_rss):
        why = "missing: " + ", ".join(missing) if missing else "image reader or launcher not built"
        table.add("2 GiB raw hard-disk image: peak memory", why)
        return
    size, other = ((256 << 20), (16 << 20)) if smoke else ((2 << 30), (100 << 20))
    image = os.path.join(work, "harddisk.img")
    make_hard_disk(image, examples, size, other)
    out = os.path.join(work, "harddisk-out")
    shutil.rmtree(out, ignore_errors=True)
    for record in (out + ".jsonl", out + ".dfxml"):
        if os.path.exists(record):
            os.remove(record)
    env = dict(os.environ, PFS_IMAGE_READER=reader)
    done = subprocess.run([peak_rss, pfsconv, "-r", image, "-o", out + "/",
                           "--report", out + ".jsonl", "--dfxml", out + ".dfxml"],
                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    lines = done.stderr.decode(errors="replace").strip().splitlines()
    kib = int(lines[-1])
    written = sum(len(f) for _, _, f in os.walk(out)) if os.path.isdir(out) else 0
    table.add("%d MiB raw hard-disk image (FAT32, 20 documents, %d MiB other file): "
              "pfsconv -r IMAGE --report --dfxml, peak memory (MiB, %d outputs)"
              % (size >> 20, other >> 20, written),
              "%.1f" % (kib / 1024), "< 64",
              kib < 64 * 1024 and written == 20 and done.returncode == 0)
    os.remove(image)
