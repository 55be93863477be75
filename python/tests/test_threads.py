"""Threads convert at once (the GIL is let go while a document is read) and
get the results that one thread gets."""
import concurrent.futures
import threading

import pfsfilter
from conftest import DOCUMENTS, make_document


def test_parallel_conversions_give_the_serial_results():
    work = [(doc, to) for doc in DOCUMENTS for to in ("text", "html", "json", "rtf")] * 4
    serial = [pfsfilter.convert(doc, to).data for doc, to in work]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        parallel = list(pool.map(lambda w: pfsfilter.convert(*w).data, work))
        reads = list(pool.map(lambda d: pfsfilter.read(d).text, DOCUMENTS * 4))
    assert parallel == serial
    assert reads == [pfsfilter.read(d).text for d in DOCUMENTS * 4]


def test_the_gil_is_released_while_reading(tmp_path):
    """While one thread reads a large document, another runs Python code."""
    doc = make_document(tmp_path / "big.doc", "write-b", 8)
    done = threading.Event()
    ticks = 0

    def read():
        pfsfilter.convert(doc, "text")
        done.set()

    t = threading.Thread(target=read)
    t.start()
    while not done.is_set():
        ticks += 1
    t.join()
    assert ticks > 1000
