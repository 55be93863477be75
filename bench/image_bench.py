"""The rows of disk images in bench/run.py's table.

- `pfsconv -r IMAGE` on a 1.44 MB FAT12 floppy image holding 20 documents
  against the route users have without it, `tsk_recover -e IMAGE DIR`
  followed by `pfsconv -r DIR`: the time of ours over the time of theirs,
  whole processes, target <= 2.
- `pfsconv -r --carve IMAGE` over the same image against `pfsconv -r IMAGE`:
  the free space (most of the floppy) read and scanned from each sector
  start on top of the walk, target <= 3.
"""
import os
import shutil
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
