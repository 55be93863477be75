"""python -m pfsfilter.distributed: pfsconv -r's batch on a Dask cluster.

Without --scheduler, a LocalCluster of this machine's cores (one
single-threaded worker each) does the work. The exit status is pfsconv's:
0 all converted, 1 some file failed or was damaged, 2 usage error, 130
interrupted.
"""
import argparse
import os
import sys


def _size(text):
    from .plan import parse_size
    try:
        return parse_size(text)
    except ValueError as e:
        raise argparse.ArgumentTypeError(str(e))


def _job_size(text):
    # The converter's sizes take 0 (no limit), as pfsconv's do.
    from .plan import parse_size
    try:
        return parse_size(text, least=0)
    except ValueError as e:
        raise argparse.ArgumentTypeError(str(e))


def _whole(text):
    if not str(text).isdigit():
        raise argparse.ArgumentTypeError("not a whole number: " + repr(text))
    return int(text)


def _add_job_options(p):
    """The converter's options, one per row of the conversion core's table,
    spelled as pfsconv spells them; each sets the keyword of its row."""
    from pfsfilter import _pfsfilter
    for row in _pfsfilter._option_table():
        dest = "job_" + row["keyword"]
        if row["kind"] == "switch":
            p.add_argument(row["flag"], dest=dest, action="store_const", const=not row["default"],
                           help=row["help"])
        elif row["kind"] == "file":
            # A file of the whole run, written by one process at its end: the
            # workers' tasks run apart, so the distributed batch offers none.
            continue
        elif row["kind"] == "number":
            p.add_argument(row["flag"], dest=dest, type=_whole, metavar="N", help=row["help"])
        else:
            p.add_argument(row["flag"], dest=dest, type=_job_size, metavar="SIZE",
                           help=row["help"])


def _job_options(args):
    """The keywords of the converter's options given on the command line."""
    return {name[len("job_"):]: value for name, value in vars(args).items()
            if name.startswith("job_") and value is not None}


def _seconds(text):
    try:
        value = float(text)
    except ValueError:
        value = 0
    if not value > 0:
        raise argparse.ArgumentTypeError("not a number of seconds above 0: " + repr(text))
    return value


def parser():
    import pfsfilter
    p = argparse.ArgumentParser(
        prog="python -m pfsfilter.distributed",
        description="Converts the PFS documents of INPUT... (and of --files-from) on a Dask "
                    "cluster, as pfsconv -o OUTDIR does. Inputs and OUTDIR must be paths "
                    "that every worker sees.")
    p.add_argument("--scheduler", metavar="ADDRESS",
                   help="the Dask scheduler (tcp://HOST:PORT); without it, a LocalCluster "
                        "of this machine's cores")
    p.add_argument("--workers", type=int, metavar="N",
                   help="without --scheduler: the LocalCluster's workers (default: the cores)")
    p.add_argument("-t", "--type", default="text", choices=pfsfilter.output_types(),
                   help="output type (default: text)")
    p.add_argument("-o", "--output", required=True, metavar="OUTDIR",
                   help="the folder of the outputs")
    p.add_argument("-r", "--recursive", action="store_true",
                   help="convert every PFS document in the folders given")
    p.add_argument("--files-from", metavar="LIST",
                   help="also convert the files listed in LIST, one path a line; outputs keep "
                        "their place relative to the list's longest common folder")
    p.add_argument("-0", "--null", action="store_true",
                   help="the paths of --files-from end in NUL, not newline")
    p.add_argument("--skip-existing", action="store_true",
                   help="leave an output that exists alone (resumes a run)")
    p.add_argument("--keep-extension", action="store_true",
                   help="name outputs NAME.doc.EXT instead of NAME.EXT")
    p.add_argument("--force", action="store_true", help="overwrite existing outputs")
    _add_job_options(p)
    p.add_argument("--report", metavar="FILE",
                   help="append one record per input (JSON Lines; CSV for FILE.csv)")
    p.add_argument("--timeout", type=_seconds, metavar="SECONDS",
                   help="the time one document may take; past it, it fails (timeout)")
    p.add_argument("--batch-bytes", type=_size, metavar="N",
                   help="the bytes of a task (a size as pfsconv reads one: N, NK, NM, NG, ...; "
                        "default: several tasks per worker, at most 64M)")
    p.add_argument("inputs", nargs="*", metavar="INPUT", help="documents and folders")
    return p


def _client(args, stack):
    from distributed import Client, LocalCluster
    if args.scheduler:
        return stack.enter_context(Client(args.scheduler))
    workers = args.workers or len(os.sched_getaffinity(0))
    cluster = stack.enter_context(LocalCluster(n_workers=workers, threads_per_worker=1,
                                               dashboard_address=None))
    return stack.enter_context(Client(cluster))


def main(argv=None):
    import contextlib
    from . import records, run
    p = parser()
    args = p.parse_args(argv)
    if not args.inputs and not args.files_from:
        p.error("give INPUT... or --files-from LIST")
    if args.force and args.skip_existing:
        p.error("--force and --skip-existing exclude each other")
    if args.files_from and args.inputs:
        p.error("--files-from takes no FILE arguments")
    if args.null and not args.files_from:
        p.error("-0 goes with --files-from")
    options = _job_options(args)
    from pfsfilter import _pfsfilter
    # The core's one validation, before a cluster is started.
    problem = _pfsfilter._command_line_problem(args.type, options)
    if problem:
        p.error(problem)
    import pfsfilter
    with contextlib.ExitStack() as stack:
        client = _client(args, stack)
        try:
            done = run(client, args.inputs, args.output, args.type, files_from=args.files_from,
                       null_separated=args.null, recursive=args.recursive,
                       keep_extension=args.keep_extension, batch_bytes=args.batch_bytes,
                       force=args.force, skip_existing=args.skip_existing, report=args.report,
                       timeout=args.timeout, **options)
        except (pfsfilter.Error, OSError) as e:
            print("pfsfilter.distributed: %s" % e, file=sys.stderr)
            return _pfsfilter.EXIT_FILE_FAILED
    # The lines, the summary and the status are pfsconv's, from its own code.
    named = {os.fsencode(i) for i in args.inputs}
    named_not_pfs = False
    for r in done.records:
        is_named = records.name_bytes(r) in named
        named_not_pfs = named_not_pfs or (is_named and r["outcome"] == records.NOT_PFS)
        line = _pfsfilter.message_line(r, is_named)
        if line is not None:
            print(line, file=sys.stderr)
    print("pfsfilter.distributed: " + done.summary.text(), file=sys.stderr)
    if done.report_error is not None:
        print("pfsfilter.distributed: %s" % done.report_error, file=sys.stderr)
        return _pfsfilter.EXIT_FILE_FAILED
    return done.summary.exit_status(named_not_pfs)


if __name__ == "__main__":
    sys.exit(main())
