"""The package's own functions on a Dask cluster as Dask's users call them:
client.map(pfsfilter.read, paths) on a loopback cluster of worker
processes gives each document as read() gives it here, and a file that
cannot be read comes back as its own exception."""
import os

import pytest
from distributed import Client

import pfsfilter
from conftest import EXAMPLES, example_names, start_cluster


def test_client_map_of_read_on_a_loopback_cluster(processes, tmp_path):
    paths = [os.path.join(EXAMPLES, n) for n in example_names()]
    missing = str(tmp_path / "missing.doc")
    address, _ = start_cluster(processes, tmp_path, workers=2)
    with Client(address, timeout=60) as client:
        client.wait_for_workers(2, timeout=60)
        documents = client.gather(client.map(pfsfilter.read, paths, sha256=True))
        assert [d.to_dict() for d in documents] == [
            pfsfilter.read(p, sha256=True).to_dict() for p in paths]
        assert all(d.metadata["sha256"] for d in documents)
        results = client.gather(client.map(pfsfilter.convert, paths, to="html"))
        assert [r.data for r in results] == [pfsfilter.convert(p, "html").data for p in paths]
        future = client.submit(pfsfilter.read, missing)
        with pytest.raises(FileNotFoundError) as e:
            future.result()
    assert isinstance(e.value, pfsfilter.FileNotFound) and e.value.filename == missing
    assert str(e.value) == missing + ": cannot open: No such file or directory"
