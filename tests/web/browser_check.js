#!/usr/bin/env node
// The viewer page in headless Chromium, served from 127.0.0.1: each document
// is opened through the file input; its identification line, the rendered
// document's text and attributes, and a download's bytes are compared with
// what the native pfsconv gives; ?file= opens a document served beside the
// page and refuses any other origin; a damaged document says so, and one
// with an unreadable sector shows the note in its place; no request
// leaves the page's origin.
//
//   browser_check.js --web build/web --pfsconv PFSCONV [--damaged FILE] [--gap FILE]
//                    [--not-pfs FILE] [--large FILE] [--screenshot PNG] [--bench N] DOC...
// --large: a document of hundreds of MiB, read in pieces by the worker while
// the page shows its progress and stays responsive. --switches: a document
// that the embedded-commands and code-page switches change (default: the
// first DOC).
// --bench N checks nothing: it opens each document N times and prints the
// time from choosing it to its rendering (the page's own clock) as
// "render-ms NAME MS" (bench/web_rows.py).
'use strict';

const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {Browser} = require('./cdp.js');
const {serve} = require('./static_server.js');

function parseArgs(argv) {
  const args = {docs: [], bench: 0};
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--web') args.web = path.resolve(argv[++i]);
    else if (a === '--pfsconv') args.pfsconv = path.resolve(argv[++i]);
    else if (a === '--damaged') args.damaged = path.resolve(argv[++i]);
    else if (a === '--gap') args.gap = path.resolve(argv[++i]);
    else if (a === '--not-pfs') args.notPfs = path.resolve(argv[++i]);
    else if (a === '--large') args.large = path.resolve(argv[++i]);
    else if (a === '--switches') args.switches = path.resolve(argv[++i]);
    else if (a === '--screenshot') args.screenshot = path.resolve(argv[++i]);
    else if (a === '--bench') args.bench = Number(argv[++i]);
    else args.docs.push(path.resolve(a));
  }
  return args;
}

const failures = [];
function check(ok, what) {
  if (!ok) {
    failures.push(what);
    console.log('FAIL: ' + what);
  }
}

function native(pfsconv, args) {
  const r = spawnSync(pfsconv, args, {maxBuffer: 1 << 30});
  return {out: r.stdout, err: r.stderr.toString(), status: r.status};
}

// The line the page shows for a document, from `pfsconv --identify --json`.
function expectedLine(pfsconv, doc) {
  const id = JSON.parse(native(pfsconv, ['--identify', '--json', doc]).out.toString());
  const line = !id.pfs ? 'not a PFS document'
    : id.format + ' (' + id.formatId + ')' +
      (id.pronom ? ', PRONOM ' + id.pronom : ', no PRONOM identifier');
  return path.basename(doc) + ': ' + line;
}

// Every element of the body with its attributes (sorted) and its own text,
// one line each: what the reader sees and what the styles hang on.
const CANONICAL = `(function canonical(doc) {
  const lines = [doc.title];
  const walk = (node, depth) => {
    for (const child of node.childNodes) {
      if (child.nodeType === 3) {
        lines.push(depth + ' #text ' + JSON.stringify(child.data));
      } else if (child.nodeType === 1) {
        const attrs = Array.from(child.attributes).map((a) => a.name + '=' + JSON.stringify(a.value))
          .sort().join(' ');
        lines.push(depth + ' <' + child.localName + ' ' + attrs + '>');
        walk(child, depth + 1);
      }
    }
  };
  walk(doc.body, 0);
  return lines.join('\\n');
})`;

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const docsDir = fs.mkdtempSync(path.join(os.tmpdir(), 'pfs-web-docs-'));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'pfs-web-downloads-'));
  const all = args.docs.concat(args.damaged ? [args.damaged] : [], args.gap ? [args.gap] : [],
                               args.notPfs ? [args.notPfs] : []);
  for (const doc of all) fs.copyFileSync(doc, path.join(docsDir, path.basename(doc)));

  const {server, requests: served, origin} = await serve(args.web, docsDir);
  const browser = Browser.launch(process.env.CHROMIUM || '/usr/bin/chromium');
  const seen = []; // every URL a target of the page asked for
  const frames = new Map(); // targetId of an out-of-process frame -> its channel
  const errors = []; // console errors and exceptions of every target (a refused policy among them)
  browser.on((m) => {
    if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
      errors.push(m.params.entry.text);
    } else if (m.method === 'Runtime.exceptionThrown') {
      errors.push(m.params.exceptionDetails.text);
    } else if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error') {
      errors.push(m.params.args.map((a) => a.value).join(' '));
    }
  });
  browser.on((m) => {
    if (m.method === 'Network.requestWillBeSent') seen.push(m.params.request.url);
  });
  // Workers and out-of-process frames: their requests are watched too.
  browser.on((m) => {
    if (m.method !== 'Target.attachedToTarget') return;
    const child = m.params.sessionId;
    if (m.params.targetInfo.type === 'iframe') frames.set(m.params.targetInfo.targetId, child);
    browser.send('Network.enable', {}, child).catch(() => {});
    browser.send('Log.enable', {}, child).catch(() => {});
    browser.send('Runtime.enable', {}, child).catch(() => {});
    browser.send('Target.setAutoAttach',
                 {autoAttach: true, waitForDebuggerOnStart: true, flatten: true}, child)
      .catch(() => {});
    browser.send('Runtime.runIfWaitingForDebugger', {}, child).catch(() => {});
  });

  try {
    const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId: page} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
    await browser.send('Page.enable', {}, page);
    await browser.send('Runtime.enable', {}, page);
    await browser.send('Network.enable', {}, page);
    await browser.send('Log.enable', {}, page);
    await browser.send('Target.setAutoAttach',
                       {autoAttach: true, waitForDebuggerOnStart: true, flatten: true}, page);
    await browser.send('Browser.setDownloadBehavior',
                       {behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true});

    const evaluate = async (expression, where) => {
      const params = {expression, returnByValue: true, awaitPromise: true};
      if (where) params.contextId = where.contextId;
      const r = await browser.send('Runtime.evaluate', params, where ? where.channel : page);
      if (r.exceptionDetails) throw new Error(expression + ': ' + r.exceptionDetails.text);
      return r.result.value;
    };
    const until = async (expression, what, timeoutMs = 30000) => {
      const end = Date.now() + timeoutMs;
      while (Date.now() < end) {
        if (await evaluate(expression)) return true;
        await new Promise((r) => setTimeout(r, 10));
      }
      throw new Error('timed out: ' + what);
    };
    const open = async (url) => {
      await browser.send('Page.navigate', {url}, page);
      await until(`document.readyState === 'complete' && document.body.dataset.state === 'idle'`,
                  'the page is ready');
    };
    const chooseFile = async (doc) => {
      const {root} = await browser.send('DOM.getDocument', {}, page);
      const {nodeId} = await browser.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#files'}, page);
      await browser.send('DOM.setFileInputFiles', {files: [doc], nodeId}, page);
    };
    const waitShown = (name) => until(
      `document.body.dataset.shown === ${JSON.stringify(name)} && document.body.dataset.state === 'idle'`,
      name + ' is shown');
    // The rendered frame, in the page's process or (a sandboxed frame
    // often is) in a process of its own: a channel and a script world in it.
    const frameContext = async () => {
      const src = await evaluate(`document.getElementById('rendered').src`);
      const {frameTree} = await browser.send('Page.getFrameTree', {}, page);
      let frame = (frameTree.childFrames || []).map((c) => c.frame).find((f) => f.url === src);
      let channel = page;
      for (const child of [...frames.values()].reverse()) {
        if (frame) break;
        const tree = await browser.send('Page.getFrameTree', {}, child).catch(() => null);
        if (tree && tree.frameTree.frame.url === src) {
          frame = tree.frameTree.frame;
          channel = child;
        }
      }
      if (!frame) throw new Error('no rendered frame at ' + src);
      const world = await browser.send('Page.createIsolatedWorld', {frameId: frame.id, worldName: 'check'}, channel);
      return {channel, contextId: world.executionContextId};
    };
    // Every download event is kept from the click on: a small download
    // may be complete before its first event has been looked at.
    const download = async (type) => {
      const events = [];
      const listener = (m) => {
        if (m.method.startsWith('Browser.download')) events.push(m);
      };
      browser.on(listener);
      try {
        await evaluate(`document.querySelector('#downloads button[data-type=${type}]').click()`);
        const end = Date.now() + 30000;
        while (Date.now() < end) {
          const begin = events.find((m) => m.method === 'Browser.downloadWillBegin');
          const done = begin && events.find((m) => m.method === 'Browser.downloadProgress' &&
            m.params.guid === begin.params.guid && m.params.state !== 'inProgress');
          if (done) {
            return {name: begin.params.suggestedFilename,
                    bytes: fs.readFileSync(path.join(downloads, begin.params.guid))};
          }
          await new Promise((r) => setTimeout(r, 10));
        }
        throw new Error('timed out: the ' + type + ' download');
      } finally {
        browser.listeners = browser.listeners.filter((l) => l !== listener);
      }
    };

    if (args.bench) {
      for (let round = 0; round < args.bench; ++round) {
        for (const doc of args.docs) {
          await open(origin + '/index.html');
          await chooseFile(doc);
          await waitShown(path.basename(doc));
          console.log('render-ms ' + path.basename(doc) + ' ' + await evaluate('document.body.dataset.renderMs'));
        }
      }
      return;
    }

    await open(origin + '/index.html');
    const types = await evaluate(`Array.from(document.querySelectorAll('#downloads button')).map((b) => b.dataset.type)`);
    check(types.length >= 5, 'the page offers the web types: ' + types.join(' '));

    for (let i = 0; i < args.docs.length; ++i) {
      const doc = args.docs[i];
      const name = path.basename(doc);
      await chooseFile(doc);
      await waitShown(name);
      const line = await evaluate(`document.getElementById('identification').textContent`);
      check(line === expectedLine(args.pfsconv, doc), name + ': identification line "' + line + '"');
      const context = await frameContext();
      const shown = await evaluate(CANONICAL + '(document)', context);
      const html = native(args.pfsconv, ['-t', 'html', doc]).out.toString('utf8');
      const wanted = await evaluate(CANONICAL + `(new DOMParser().parseFromString(${JSON.stringify(html)}, 'text/html'))`, context);
      check(shown === wanted, name + ': the rendered document differs from pfsconv -t html');
      check(await evaluate(`document.getElementById('damaged').hidden`), name + ': no damage notice');
      // One download per document, the types in turn.
      const type = types[i % types.length];
      const got = await download(type);
      const ext = (await evaluate(`document.querySelector('#downloads button[data-type=${type}]').textContent`)).match(/\((\.[a-z]+)\)/)[1];
      check(got.name === name.replace(/\.[^.]*$/, '') + ext, name + ': download name ' + got.name);
      check(Buffer.compare(got.bytes, native(args.pfsconv, ['-t', type, doc]).out) === 0,
            name + ': the ' + type + ' download differs from pfsconv -t ' + type);
      console.log('ok ' + name + ' (' + type + ' download)');
    }

    // The switches: the frame shows what pfsconv -t html shows with the same
    // options, and the text download is laid out as --layout lays it out.
    {
      const doc = args.switches || args.docs[0];
      const name = path.basename(doc);
      if (args.switches) {
        await chooseFile(doc);
      } else {
        await evaluate(`document.querySelector('#documents button').click()`);
      }
      await waitShown(name);
      for (const options of [['--drop-commands'], ['--codepage', '866']]) {
        check(Buffer.compare(native(args.pfsconv, ['-t', 'html', ...options, doc]).out,
                             native(args.pfsconv, ['-t', 'html', doc]).out) !== 0,
              name + ': pfsconv ' + options.join(' ') + ' changes nothing in it, which tests nothing');
      }
      const setSwitches = async (values) => {
        const before = Number(await evaluate('document.body.dataset.renders || 0'));
        await evaluate(`(() => {
          const values = ${JSON.stringify(values)};
          for (const [name, value] of Object.entries(values)) {
            const control = document.getElementById('switch-' + name);
            if (control.type === 'checkbox') control.checked = value; else control.value = String(value);
            control.dispatchEvent(new Event('change'));
          }
        })()`);
        await until(`Number(document.body.dataset.renders || 0) > ${before} && document.body.dataset.state === 'idle'`,
                    'the document shown again');
        // Each switch changed renders the document once more: the page is
        // settled when no render has started for a while.
        for (let last = -1, now; ; last = now) {
          await new Promise((r) => setTimeout(r, 300));
          now = Number(await evaluate(`document.body.dataset.state === 'idle' ? (document.body.dataset.renders || 0) : -1`));
          if (now >= 0 && now === last) break;
        }
      };
      const sameAsNative = async (options, what) => {
        const html = native(args.pfsconv, ['-t', 'html', ...options, doc]).out.toString('utf8');
        // A frame replaced between finding it and reading it has lost its
        // script world; it is found again, a few times at most.
        for (let attempt = 1; ; ++attempt) {
          try {
            const context = await frameContext();
            const shown = await evaluate(CANONICAL + '(document)', context);
            const wanted = await evaluate(CANONICAL + `(new DOMParser().parseFromString(${JSON.stringify(html)}, 'text/html'))`, context);
            check(shown === wanted, name + ': the frame differs from pfsconv -t html ' + options.join(' ') + ' (' + what + ')');
            return;
          } catch (e) {
            if (attempt >= 5 || !/Cannot find context/.test(String(e.message || e))) throw e;
            await new Promise((r) => setTimeout(r, 200));
          }
        }
      };
      await setSwitches({headerFooter: false});
      await sameAsNative(['--no-header-footer'], 'running lines off');
      await setSwitches({headerFooter: true, dropCommands: true, codepage: 866});
      await sameAsNative(['--drop-commands', '--codepage', '866'], 'commands left out, code page 866');
      await evaluate(`(() => { const c = document.getElementById('switch-layout'); c.checked = true; c.dispatchEvent(new Event('change')); })()`);
      const text = await download('text');
      check(Buffer.compare(text.bytes, native(args.pfsconv, ['-t', 'text', '--layout', '--drop-commands', '--codepage', '866', doc]).out) === 0,
            name + ': the text download differs from pfsconv -t text --layout --drop-commands --codepage 866');
      const html = await download('html');
      check(Buffer.compare(html.bytes, native(args.pfsconv, ['-t', 'html', '--drop-commands', '--codepage', '866', doc]).out) === 0,
            name + ': the html download differs (the layout switch is for text only)');
      await evaluate(`(() => {
        for (const [n, v] of [['layout', false], ['dropCommands', false], ['codepage', '437']]) {
          const c = document.getElementById('switch-' + n);
          if (c.type === 'checkbox') c.checked = v; else c.value = v;
          c.dispatchEvent(new Event('change'));
        }
      })()`);
      await until(`document.body.dataset.state === 'idle'`, 'the switches back');
      console.log('ok switches on ' + name);
    }

    // Keyboard: the first Tab from the top reaches the file chooser.
    await evaluate(`document.activeElement && document.activeElement.blur(); window.scrollTo(0, 0)`);
    for (const type of ['keyDown', 'keyUp']) {
      await browser.send('Input.dispatchKeyEvent', {type, key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9}, page);
    }
    check(await evaluate(`document.activeElement.id`) === 'files', 'Tab reaches the file chooser first');
    // 200 % zoom of a 1280 px window: nothing wider than the window, every
    // control inside it.
    await browser.send('Emulation.setDeviceMetricsOverride',
                       {width: 640, height: 450, deviceScaleFactor: 2, mobile: false}, page);
    const overflow = await evaluate(`(() => {
      const width = document.documentElement.clientWidth;
      const out = Array.from(document.querySelectorAll('button, input, label, select, iframe'))
        .filter((e) => { const r = e.getBoundingClientRect(); return r.width > 0 && (r.left < 0 || r.right > width + 1); })
        .map((e) => e.id || e.textContent.trim().slice(0, 30));
      return {scroll: document.documentElement.scrollWidth, width, out};
    })()`);
    check(overflow.scroll <= overflow.width && overflow.out.length === 0,
          'at 200 % zoom: ' + JSON.stringify(overflow));
    await browser.send('Emulation.clearDeviceMetricsOverride', {}, page);
    console.log('ok keyboard and 200 % zoom');

    if (args.screenshot) {
      // The first document again, chosen from the list with the keyboard.
      await evaluate(`document.querySelector('#documents button').focus()`);
      for (const type of ['keyDown', 'keyUp']) {
        await browser.send('Input.dispatchKeyEvent', {type, key: 'Enter', code: 'Enter',
                                                       windowsVirtualKeyCode: 13,
                                                       text: type === 'keyDown' ? '\r' : undefined}, page);
      }
      await until(`document.querySelector('#documents button').getAttribute('aria-current') === 'true' && document.body.dataset.state === 'idle'`, 'the first document again');
      await new Promise((r) => setTimeout(r, 300));
      const shot = await browser.send('Page.captureScreenshot', {format: 'png'}, page);
      fs.writeFileSync(args.screenshot, Buffer.from(shot.data, 'base64'));
    }

    if (args.damaged) {
      const name = path.basename(args.damaged);
      await chooseFile(args.damaged);
      await waitShown(name);
      const notice = await evaluate(`document.getElementById('damaged').hidden ? '' : document.getElementById('damaged').textContent`);
      check(/damaged/.test(notice) && notice.includes('the data ends before the end of the document'),
            name + ': damage notice "' + notice + '"');
      console.log('ok ' + name + ' (damaged)');
    }
    if (args.gap) {
      // An unreadable sector: the note in its place, as pfsconv shows it,
      // and the notice names the gap.
      const name = path.basename(args.gap);
      await chooseFile(args.gap);
      await waitShown(name);
      const notice = await evaluate(`document.getElementById('damaged').hidden ? '' : document.getElementById('damaged').textContent`);
      check(notice.includes('unreadable sectors: 512 bytes at byte 4096 (filler)'),
            name + ': damage notice "' + notice + '"');
      const context = await frameContext();
      const shown = await evaluate(CANONICAL + '(document)', context);
      const html = native(args.pfsconv, ['-t', 'html', args.gap]).out.toString('utf8');
      const wanted = await evaluate(CANONICAL + `(new DOMParser().parseFromString(${JSON.stringify(html)}, 'text/html'))`, context);
      check(shown === wanted, name + ': the rendered document differs from pfsconv -t html');
      check(shown.includes('[unreadable: 512 bytes at byte 4096]') && !shown.includes('BAD SECTOR'),
            name + ': no note in the unreadable sector\'s place');
      console.log('ok ' + name + ' (unreadable sector)');
    }
    if (args.notPfs) {
      const name = path.basename(args.notPfs);
      await chooseFile(args.notPfs);
      await until(`document.getElementById('identification').textContent.startsWith(${JSON.stringify(name + ':')}) && document.body.dataset.state === 'idle'`, name);
      const line = await evaluate(`document.getElementById('identification').textContent`);
      check(line === name + ': not a PFS document', name + ': identification line "' + line + '"');
      check(await evaluate(`Array.from(document.querySelectorAll('#downloads button')).every((b) => b.disabled)`),
            name + ': no downloads offered');
      console.log('ok ' + name + ' (not a PFS document)');
    }

    if (args.large) {
      const name = path.basename(args.large);
      await chooseFile(args.large);
      // While the worker reads, the page answers and shows how far it got.
      let progressSeen = 0;
      let slowest = 0;
      const end = Date.now() + 240000;
      while (Date.now() < end) {
        const asked = Date.now();
        const now = await evaluate(`({shown: document.body.dataset.shown, idle: document.body.dataset.state === 'idle', progress: document.getElementById('progress').hidden ? 0 : document.getElementById('progress').value})`);
        slowest = Math.max(slowest, Date.now() - asked);
        progressSeen = Math.max(progressSeen, now.progress);
        if (now.shown === name && now.idle) break;
        await new Promise((r) => setTimeout(r, 50));
      }
      const status = await evaluate(`document.getElementById('status-text').textContent`);
      check(/more than this page shows/.test(status), name + ': status "' + status + '"');
      check(progressSeen > 0, name + ': no progress was shown');
      check(slowest < 1000, name + ': the page took ' + slowest + ' ms to answer');
      const size = fs.statSync(args.large).size;
      console.log(`ok ${name} (${Math.round(size / 1048576)} MiB, progress up to ` +
                  `${Math.round(progressSeen * 100)} %, the page answered within ${slowest} ms)`);
    }

    // ?file= opens a document beside the page, and nothing of elsewhere.
    const first = path.basename(args.docs[0]);
    await open(origin + '/index.html?file=' + encodeURIComponent('docs/' + first));
    await waitShown(first);
    console.log('ok ?file=docs/' + first);
    for (const outside of ['http://192.0.2.1/x.doc', '//192.0.2.1/x.doc', '/docs/' + first]) {
      await open(origin + '/index.html?file=' + encodeURIComponent(outside));
      await until(`document.getElementById('status-text').textContent.startsWith('?file= takes')`,
                  '?file=' + outside + ' is refused');
    }
    console.log('ok ?file= refuses other names');

    const elsewhere = seen.filter((u) => !u.startsWith(origin + '/') && !/^(blob|data|about):/.test(u));
    check(elsewhere.length === 0, 'requests left the origin: ' + elsewhere.join(' '));
    check(seen.some((u) => u.endsWith('/pfs-core.wasm')), 'the worker\'s request of the module was seen');
    // The refused ?file= names are reported by the page itself, not as errors.
    check(errors.length === 0, 'errors in the page: ' + errors.join(' | '));
    check(served.includes('/pfs-core.wasm'), 'the server gave the module');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(docsDir, {recursive: true, force: true});
    fs.rmSync(downloads, {recursive: true, force: true});
  }
  if (failures.length) {
    console.log(failures.length + ' check(s) failed');
    process.exit(1);
  }
  console.log('browser check passed');
}

main().catch((e) => {
  console.log('FAIL: ' + (e.stack || e));
  process.exit(1);
});
