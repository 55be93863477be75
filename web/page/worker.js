// The page's worker: loads the WebAssembly module once and runs each job
// the page posts, one after the other, so that the page stays responsive
// while a large document is read. A document is read from its File in
// pieces (FileReaderSync), and the output is gathered into a Blob, which
// the browser may keep out of memory.
'use strict';
importScripts('pfs-core.js', 'pfs-web.js');

const MIME = {
  html: 'text/html;charset=utf-8',
  text: 'text/plain;charset=utf-8',
  trace: 'text/plain;charset=utf-8',
  rtf: 'application/rtf',
  json: 'application/json;charset=utf-8',
};
// Output pieces are folded into a Blob every 32 MiB.
const FOLD_BYTES = 32 * 1024 * 1024;
// Progress is posted at most every 100 ms.
const PROGRESS_MS = 100;

const reading = new FileReaderSync();
let session = null;

function readerOf(file) {
  return (offset, size) => new Uint8Array(reading.readAsArrayBuffer(file.slice(offset, offset + size)));
}

function identify(job) {
  return {identification: session.identify(readerOf(job.file), job.file.size, job.file.name)};
}

function convert(job) {
  const parts = [];
  let pending = [];
  let pendingBytes = 0;
  let last = 0;
  const sink = (bytes) => {
    pending.push(bytes);
    pendingBytes += bytes.length;
    if (pendingBytes >= FOLD_BYTES) {
      parts.push(new Blob(pending));
      pending = [];
      pendingBytes = 0;
    }
  };
  const progress = (position) => {
    const now = Date.now();
    if (now - last >= PROGRESS_MS) {
      last = now;
      self.postMessage({id: job.id, progress: position, total: job.file.size});
    }
  };
  const request = Object.assign({}, job.request, {title: job.file.name});
  const result = session.convert(readerOf(job.file), job.file.size, request, sink, progress);
  parts.push(new Blob(pending));
  const type = MIME[request.type] || 'application/octet-stream';
  return {result, blob: new Blob(parts, {type})};
}

const ready = fetch('pfs-core.wasm', {credentials: 'same-origin'})
  .then((response) => {
    if (!response.ok) throw new Error('pfs-core.wasm: ' + response.status);
    return response.arrayBuffer();
  })
  .then((wasmBinary) => createPfsModule({wasmBinary}))
  .then((module) => {
    session = new PfsWeb.Session(module);
    self.postMessage({ready: true, capabilities: session.capabilities()});
  })
  .catch((e) => self.postMessage({ready: false, error: String(e && e.message || e)}));

self.onmessage = (event) => {
  const job = event.data;
  ready.then(() => {
    try {
      const answer = job.op === 'identify' ? identify(job) : convert(job);
      self.postMessage(Object.assign({id: job.id}, answer));
    } catch (e) {
      self.postMessage({id: job.id, error: String(e && e.message || e)});
    }
  });
};
