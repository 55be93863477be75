"""events(): the host library's events as objects, in order, in constant
memory."""
import os
import subprocess
import sys
import typing

import pytest

import pfsfilter
from conftest import DOCUMENTS, make_document

HOST_EVENTS = ["DocumentBegin", "TabStops", "AttributeChange", "ParagraphAlignment", "Indent",
               "LineSpacing", "Text", "Tab", "PageBreak", "SubdocBegin", "SubdocEnd",
               "ParagraphEnd", "DocumentEnd", "DataError"]


def test_one_class_per_host_event_in_package_and_stub():
    stub = open(os.path.join(os.path.dirname(pfsfilter.__file__), "__init__.pyi")).read()
    for name in HOST_EVENTS:
        cls = getattr(pfsfilter, name)
        assert issubclass(cls, pfsfilter.Event) and cls.__doc__
        assert "%s as %s" % (name, name) in stub


def test_letter_opens_with_its_letterhead(write_b):
    ev = list(pfsfilter.events(write_b))
    assert isinstance(ev[0], pfsfilter.DocumentBegin) and ev[0].format.id == 1013
    assert isinstance(ev[-1], pfsfilter.DocumentEnd)
    i = next(k for k, e in enumerate(ev) if isinstance(e, pfsfilter.SubdocBegin))
    assert ev[i].number == 0
    first_text = next(e for e in ev[i:] if isinstance(e, pfsfilter.Text))
    assert first_text.text == "HARTLEY & SONS, BUILDERS"
    stops = next(e for e in ev if isinstance(e, pfsfilter.TabStops)).stops
    assert any(s.decimal and s.align_char == "." for s in stops)


@pytest.mark.parametrize("doc", DOCUMENTS, ids=os.path.basename)
def test_text_events_join_to_the_text_output(doc):
    """Text, Tab and ParagraphEnd events carry every character of the body."""
    body = []
    in_subdoc = False
    for e in pfsfilter.events(doc):
        if isinstance(e, pfsfilter.SubdocBegin):
            in_subdoc = True
        elif isinstance(e, pfsfilter.SubdocEnd):
            in_subdoc = False
        elif not in_subdoc and isinstance(e, pfsfilter.Text):
            body.append(e.text)
    text = pfsfilter.read(doc, header_footer=False).text
    assert "".join(body).replace(" ", "") == "".join(
        text.replace("\t", "").replace("\f", "").split())


def test_damaged_document_ends_with_data_error(write_b):
    data = open(write_b, "rb").read()
    ev = list(pfsfilter.events(data[: len(data) * 2 // 3]))
    assert isinstance(ev[-1], pfsfilter.DataError)
    assert not any(isinstance(e, pfsfilter.DocumentEnd) for e in ev)


def test_not_pfs_raises_at_the_call():
    with pytest.raises(pfsfilter.NotPfsDocument):
        pfsfilter.events(b"not a document" * 100)


def test_closing_early_stops(write_b):
    it = pfsfilter.events(write_b)
    next(it)
    it.close()
    assert list(it) == []
    with pfsfilter.events(write_b) as again:
        assert isinstance(next(again), pfsfilter.DocumentBegin)


MEMORY_PROBE = r"""
import sys, pfsfilter
def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096
it = pfsfilter.events(sys.argv[1])
next(it)
start = rss()
peak = start
for n, e in enumerate(it):
    if n % 4096 == 0:
        peak = max(peak, rss())
peak = max(peak, rss())
print(peak - start)
"""


def test_events_of_64_mib_grow_memory_by_less_than_16_mib(tmp_path):
    doc = make_document(tmp_path / "big.doc", "prowrite2", 64)
    out = subprocess.run([sys.executable, "-c", MEMORY_PROBE, doc], check=True,
                         stdout=subprocess.PIPE).stdout
    growth = int(out)
    assert growth < 16 * 1024 * 1024, "resident memory grew by %d bytes" % growth


def test_without_running_lines(write_b):
    ev = list(pfsfilter.events(write_b, header_footer=False))
    assert not any(isinstance(e, (pfsfilter.SubdocBegin, pfsfilter.SubdocEnd)) for e in ev)
    texts = [e.text for e in ev if isinstance(e, pfsfilter.Text)]
    assert "HARTLEY & SONS, BUILDERS" not in texts and texts[0] == "12 March 1987"
