// The viewer page: opened or dropped documents, each with its
// identification line; the chosen one rendered as `pfsconv -t html` renders
// it, in a sandboxed frame; the switches the module offers; a download of
// each output type. All reading and rendering runs in worker.js.
'use strict';

// The switches the page knows how to show. A switch whose option the module
// does not list (pfs_capabilities) is shown disabled; an option the module
// lists that is not here is shown with the module's own label.
const SWITCHES = [
  {name: 'headerFooter', label: 'Running header and footer lines'},
  {name: 'dropCommands', label: 'Leave out embedded commands'},
  {name: 'codepage', label: 'Code page of the text'},
];

// A rendering larger than this is not put in the frame (the browser would
// lay out every page of it at once); the downloads still give it whole.
const SHOW_LIMIT = 64 * 1024 * 1024;

const $ = (id) => document.getElementById(id);
const state = {
  capabilities: null,
  documents: [],   // {file, identification, button}
  current: -1,
  options: {},     // the request fields the switches set
  frameUrl: null,
  renderStart: 0,  // when the shown document was chosen (performance.now())
};

// ---- the worker ------------------------------------------------------------

let worker = null;
let nextId = 1;
const waiting = new Map(); // id -> {resolve, reject, onProgress}
let workerReady = null;

function startWorker() {
  worker = new Worker('worker.js');
  workerReady = new Promise((resolve, reject) => {
    worker.onmessage = (event) => {
      const m = event.data;
      if (m.ready !== undefined) {
        m.ready ? resolve(m.capabilities) : reject(new Error(m.error));
        return;
      }
      const job = waiting.get(m.id);
      if (!job) return;
      if (m.progress !== undefined) {
        job.onProgress && job.onProgress(m.progress, m.total);
        return;
      }
      waiting.delete(m.id);
      m.error ? job.reject(new Error(m.error)) : job.resolve(m);
    };
    worker.onerror = (event) => reject(new Error(event.message || 'the reader failed'));
  });
  return workerReady;
}

// A job that failed inside the module leaves it unusable: a new worker
// takes the next jobs.
function restartWorker(why) {
  worker.terminate();
  for (const job of waiting.values()) job.reject(why);
  waiting.clear();
  startWorker();
}

function run(op, fields, onProgress) {
  return workerReady.then(() => new Promise((resolve, reject) => {
    const id = nextId++;
    waiting.set(id, {resolve, reject, onProgress});
    worker.postMessage(Object.assign({id, op}, fields));
  })).catch((e) => {
    restartWorker(e);
    throw e;
  });
}

// ---- status ----------------------------------------------------------------

function setStatus(text, progress) {
  $('status-text').textContent = text;
  const bar = $('progress');
  if (progress === undefined) {
    bar.hidden = true;
  } else {
    bar.hidden = false;
    bar.value = progress;
  }
}

function setBusy(busy) {
  document.body.dataset.state = busy ? 'working' : 'idle';
  for (const b of $('downloads').querySelectorAll('button')) {
    b.disabled = busy || !currentIsPfs();
  }
}

function currentIsPfs() {
  const doc = state.documents[state.current];
  return Boolean(doc && doc.identification && doc.identification.pfs);
}

function progressOf(name) {
  return (position, total) => {
    const share = total > 0 ? Math.min(1, position / total) : 0;
    setStatus('Reading ' + name + '… ' + Math.round(share * 100) + ' %', share);
  };
}

// ---- switches and downloads -------------------------------------------------

function buildSwitches(capabilities) {
  const offered = new Map(capabilities.options.map((o) => [o.name, o]));
  const rows = SWITCHES.slice();
  for (const o of capabilities.options) {
    if (!rows.some((r) => r.name === o.name)) rows.push({name: o.name, label: o.label});
  }
  const box = $('switches');
  box.textContent = '';
  for (const row of rows) {
    const option = offered.get(row.name);
    const label = document.createElement('label');
    let control;
    if (option && option.kind === 'string' && Array.isArray(option.choices)) {
      control = document.createElement('select');
      for (const choice of option.choices) {
        const item = document.createElement('option');
        item.value = item.textContent = choice;
        control.append(item);
      }
      control.value = option.default;
      label.append(row.label + ' ', control);
    } else if (option && option.kind === 'string') {
      control = document.createElement('input');
      control.type = 'text';
      control.value = option.default;
      label.append(row.label + ' ', control);
    } else {
      control = document.createElement('input');
      control.type = 'checkbox';
      control.checked = option ? Boolean(option.default) : false;
      label.append(control, ' ' + row.label);
    }
    control.id = 'switch-' + row.name;
    control.name = row.name;
    if (!option) {
      control.disabled = true;
      label.classList.add('absent');
      label.append(' (not in this build)');
    } else {
      state.options[row.name] = option.default;
      control.addEventListener('change', () => {
        state.options[row.name] = control.type === 'checkbox' ? control.checked : control.value;
        if (state.current >= 0) show(state.current);
      });
    }
    box.append(label);
  }
}

function buildDownloads(capabilities) {
  const box = $('downloads');
  box.textContent = '';
  for (const type of capabilities.types) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'secondary';
    button.dataset.type = type.name;
    button.textContent = 'Download ' + type.name + ' (' + type.extension + ')';
    button.title = type.summary;
    button.disabled = true;
    button.addEventListener('click', () => download(type));
    box.append(button);
  }
}

function outputName(fileName, extension) {
  const dot = fileName.lastIndexOf('.');
  return (dot > 0 ? fileName.slice(0, dot) : fileName) + extension;
}

async function download(type) {
  const doc = state.documents[state.current];
  if (!doc) return;
  setBusy(true);
  try {
    const answer = await run('convert', {file: doc.file, request: requestFor(type.name)},
                             progressOf(doc.file.name));
    const url = URL.createObjectURL(answer.blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = outputName(doc.file.name, type.extension);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    setStatus(describeOutcome(answer.result, link.download));
  } catch (e) {
    setStatus('The conversion failed: ' + e.message);
  } finally {
    setBusy(false);
  }
}

function requestFor(type) {
  return Object.assign({type}, state.options);
}

function describeOutcome(result, what) {
  switch (result.outcome) {
  case 'converted': return what + ' is ready.';
  case 'damaged': return what + ' is ready; the document is damaged.';
  default: return what + ': ' + result.reason;
  }
}

// ---- documents -------------------------------------------------------------

async function addFiles(files) {
  state.renderStart = performance.now();
  const first = state.documents.length;
  for (const file of files) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = file.name;
    const id = document.createElement('span');
    id.className = 'id';
    id.textContent = 'identifying…';
    button.append(name, id);
    item.append(button);
    $('documents').append(item);
    const index = state.documents.length;
    state.documents.push({file, identification: null, button, line: id});
    button.addEventListener('click', () => show(index));
  }
  for (let i = first; i < state.documents.length; ++i) {
    const doc = state.documents[i];
    try {
      const answer = await run('identify', {file: doc.file});
      doc.identification = answer.identification;
    } catch (e) {
      doc.identification = {error: e.message};
    }
    doc.line.textContent = PfsWeb.identificationLine(doc.identification);
  }
  if (state.documents.length > first) show(first, state.renderStart);
}

function showFrame(blob) {
  if (state.frameUrl) URL.revokeObjectURL(state.frameUrl);
  state.frameUrl = blob ? URL.createObjectURL(blob) : null;
  $('rendered').src = state.frameUrl || 'about:blank';
}

async function show(index, chosenAt = performance.now()) {
  state.current = index;
  state.renderStart = chosenAt;
  const doc = state.documents[index];
  state.documents.forEach((d, i) => d.button.setAttribute('aria-current', String(i === index)));
  $('damaged').hidden = true;
  setBusy(true);
  while (!doc.identification) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  $('identification').textContent = doc.file.name + ': ' +
                                    PfsWeb.identificationLine(doc.identification);
  if (!doc.identification.pfs) {
    showFrame(null);
    setStatus('Nothing to show: ' + PfsWeb.identificationLine(doc.identification) + '.');
    setBusy(false);
    return;
  }
  try {
    const answer = await run('convert', {file: doc.file, request: requestFor('html')},
                             progressOf(doc.file.name));
    if (state.current !== index) return;
    const result = answer.result;
    if ((result.outcome === 'converted' || result.outcome === 'damaged') &&
        answer.blob.size > SHOW_LIMIT) {
      showFrame(null);
      document.body.dataset.shown = doc.file.name;
      setStatus('The rendering of ' + doc.file.name + ' is ' +
                Math.round(answer.blob.size / 1048576) + ' MiB, more than this page shows at ' +
                'once: the downloads give it whole.');
    } else if (result.outcome === 'converted' || result.outcome === 'damaged') {
      showFrame(answer.blob);
      setStatus('');
    } else {
      showFrame(null);
      setStatus('Cannot show ' + doc.file.name + ': ' + result.reason);
    }
    if (result.outcome === 'damaged') {
      $('damaged').textContent = 'This document is damaged: ' + result.reason +
        (result.damageOffset !== null ? ' (at byte ' + result.damageOffset + ')' : '') +
        '. What comes before the damage is shown.';
      $('damaged').hidden = false;
    }
  } catch (e) {
    showFrame(null);
    setStatus('The reader failed on ' + doc.file.name + ': ' + e.message);
  } finally {
    if (state.current === index) setBusy(false);
  }
}

$('rendered').addEventListener('load', () => {
  if (state.frameUrl) {
    document.body.dataset.renderMs = String(Math.round(performance.now() - state.renderStart));
    document.body.dataset.shown = state.documents[state.current].file.name;
  }
});

// ---- opening ---------------------------------------------------------------

$('files').addEventListener('change', (event) => {
  addFiles(Array.from(event.target.files));
  event.target.value = '';
});

for (const type of ['dragenter', 'dragover']) {
  document.addEventListener(type, (event) => {
    event.preventDefault();
    $('drop').classList.add('over');
  });
}
document.addEventListener('dragleave', (event) => {
  if (event.target === document.documentElement || event.target === $('drop')) {
    $('drop').classList.remove('over');
  }
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  $('drop').classList.remove('over');
  if (event.dataTransfer && event.dataTransfer.files.length) {
    addFiles(Array.from(event.dataTransfer.files));
  }
});

// index.html?file=NAME opens a document served beside the page: a relative
// name of this origin only.
async function openFromQuery() {
  const name = new URLSearchParams(location.search).get('file');
  if (!name) return;
  const url = new URL(name, location.href);
  if (/^[a-z][a-z0-9+.-]*:/i.test(name) || name.startsWith('/') || name.startsWith('\\') ||
      url.origin !== location.origin) {
    setStatus('?file= takes the name of a document beside this page.');
    return;
  }
  try {
    const response = await fetch(url, {credentials: 'same-origin'});
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    const blob = await response.blob();
    const base = decodeURIComponent(url.pathname.split('/').pop());
    await addFiles([new File([blob], base)]);
  } catch (e) {
    setStatus('Cannot open ' + name + ': ' + e.message);
  }
}

startWorker().then((capabilities) => {
  state.capabilities = capabilities;
  buildSwitches(capabilities);
  buildDownloads(capabilities);
  setStatus('Ready. Open a document.');
  setBusy(false);
  return openFromQuery();
}).catch((e) => setStatus('The reader could not be loaded: ' + e.message));
