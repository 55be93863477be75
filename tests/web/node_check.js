#!/usr/bin/env node
// The WebAssembly module under Node against the native pfsconv:
//   1. every document with every type the module offers, with and without
//      the running lines, and with the other render options: the same bytes
//      and messages, and `node pfsconv.js` giving the same bytes, messages
//      and exit status (also of a wrong command line);
//   2. every input of a fuzz corpus (each one's control bytes cut off), in
//      this one process: the native outcome, message and output, and never
//      a trap;
//      several inputs on one standard output, hostile names, a FIFO, and
//      pipes and devices bounded by --max-input, as the native command;
//   3. a large document, read in pieces of at most 64 KiB, with the
//      module's memory staying small: the native text.
//
//   node_check.js --web build/web --pfsconv PFSCONV [--fuzz-corpus DIR]
//                 [--large DOC] DOC...
'use strict';

const {spawnSync} = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

// Bytes before the document in a fuzz input (fuzz/harness/fuzz_host.h).
const FUZZ_CONTROL_BYTES = 4;
// The types the fuzz inputs are converted to.
const FUZZ_TYPES = ['trace', 'html'];
// The module's memory after the large document, at most.
const LARGE_MEMORY_LIMIT = 64 * 1024 * 1024;

function parseArgs(argv) {
  const args = {docs: []};
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--web') args.web = path.resolve(argv[++i]);
    else if (a === '--pfsconv') args.pfsconv = path.resolve(argv[++i]);
    else if (a === '--fuzz-corpus') args.fuzz = path.resolve(argv[++i]);
    else if (a === '--large') args.large = path.resolve(argv[++i]);
    else args.docs.push(path.resolve(a));
  }
  return args;
}

let failed = 0;
function check(ok, what) {
  if (!ok) {
    ++failed;
    if (failed <= 20) console.log('FAIL: ' + what);
  }
}

function run(command, args) {
  const r = spawnSync(command, args, {maxBuffer: 1 << 30});
  return {out: r.stdout, err: r.stderr.toString(), status: r.status};
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const createPfsModule = require(path.join(args.web, 'pfs-core.js'));
  const {Converter} = require(path.join(args.web, 'pfs-web.js'));
  const module = await createPfsModule({wasmBinary: fs.readFileSync(path.join(args.web, 'pfs-core.wasm'))});
  const converter = new Converter(module);
  const types = converter.capabilities().types.map((t) => t.name);
  const command = path.join(args.web, 'pfsconv.js');

  // 1. Every document with every type, with and without the running lines,
  // and with the page's other switches (embedded commands, code page, the
  // text's page layout), through the module in this process; the Node
  // command itself twice per document, the option sets in turn.
  const sets = [];
  for (const type of types) sets.push({type}, {type, headerFooter: false});
  sets.push({type: 'text', layout: true}, {type: 'text', layout: true, dropCommands: true},
            {type: 'text', codepage: 850}, {type: 'html', dropCommands: true},
            {type: 'html', codepage: 866}, {type: 'rtf', codepage: 865, dropCommands: true},
            {type: 'json', dropCommands: true});
  const cliArgs = (set) => ['-t', set.type]
    .concat(set.headerFooter === false ? ['--no-header-footer'] : [])
    .concat(set.dropCommands ? ['--drop-commands'] : [])
    .concat(set.layout ? ['--layout'] : [])
    .concat(set.codepage ? ['--codepage', String(set.codepage)] : []);
  args.docs.forEach((doc, d) => {
    const bytes = fs.readFileSync(doc);
    sets.forEach((set, r) => {
      const options = cliArgs(set);
      const what = `${doc} ${options.join(' ')}`;
      const native = run(args.pfsconv, [...options, doc]);
      const pieces = [];
      const result = converter.convert((offset, size) => bytes.subarray(offset, offset + size),
                                     bytes.length, Object.assign({title: path.basename(doc)}, set),
                                     (piece) => pieces.push(piece));
      check(Buffer.compare(Buffer.concat(pieces), native.out) === 0, `${what}: output differs`);
      const message = result.outcome === 'converted' ? '' : doc + ': ' + result.reason + '\n';
      check(message === native.err, `${what}: messages "${message}" / "${native.err}"`);
      if (r === (2 * d) % sets.length || r === (2 * d + 1) % sets.length) {
        const wasm = run(process.execPath, [command, ...options, doc]);
        check(Buffer.compare(wasm.out, native.out) === 0, `node pfsconv.js ${what}: output differs`);
        check(wasm.err === native.err, `node pfsconv.js ${what}: "${wasm.err}" / "${native.err}"`);
        check(wasm.status === native.status, `node pfsconv.js ${what}: exit ${wasm.status} / ${native.status}`);
      }
    });
  });
  console.log(`${args.docs.length} documents x ${sets.length} option sets compared`);
  // The command line refusals of the native converter, word for word.
  for (const options of [['--codepage', '999'], ['--codepage', 'x'], ['-t', 'html', '--layout'],
                         ['--max-input', 'lots'], ['--max-input', '1.5M'], ['--max-input', '-1'],
                         ['--max-input', '16E']]) {
    const wasm = run(process.execPath, [command, ...options, args.docs[0] || 'x.doc']);
    const native = run(args.pfsconv, [...options, args.docs[0] || 'x.doc']);
    check(wasm.err === native.err && wasm.status === native.status,
          `${options.join(' ')}: "${wasm.err}" ${wasm.status} / "${native.err}" ${native.status}`);
  }

  // Inputs that are no documents, and a document on standard input.
  const odd = fs.mkdtempSync(path.join(os.tmpdir(), 'pfs-web-odd-'));
  try {
    fs.writeFileSync(path.join(odd, 'empty.doc'), '');
    fs.writeFileSync(path.join(odd, 'notes.txt'), 'a line of text\n');
    for (const input of ['missing.doc', 'empty.doc', 'notes.txt', '.']) {
      const target = path.join(odd, input);
      const wasm = run(process.execPath, [command, '-t', 'html', target]);
      const native = run(args.pfsconv, ['-t', 'html', target]);
      check(wasm.err === native.err && wasm.status === native.status && wasm.out.length === native.out.length,
            `${input}: "${wasm.err}" ${wasm.status} / "${native.err}" ${native.status}`);
    }
  } finally {
    fs.rmSync(odd, {recursive: true, force: true});
  }
  if (args.docs.length) {
    const stdin = fs.readFileSync(args.docs[0]);
    const wasm = spawnSync(process.execPath, [command, '-t', 'html', '-'], {input: stdin});
    const native = spawnSync(args.pfsconv, ['-t', 'html', '-'], {input: stdin});
    check(Buffer.compare(wasm.stdout, native.stdout) === 0 && wasm.status === native.status,
          'standard input: the output differs');
  }

  // Several inputs on standard output (JSON Lines, U+001C between the
  // others), names that would reach the terminal as commands or forge a
  // second line, a FIFO given as FILE, and pipes and devices past
  // --max-input: the bytes, messages and exit status of the native command.
  if (args.docs.length >= 2) {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pfs-web-stdout-'));
    try {
      const clear = path.join(scratch, '\x1b[2J.doc');
      const forged = path.join(scratch, 'a.txt\n' + path.basename(args.docs[0]) + ': PFS: Write B (1)');
      fs.copyFileSync(args.docs[1], clear);
      fs.writeFileSync(forged, 'a line of text\n');
      const fifo = path.join(scratch, 'fifo.doc');
      check(spawnSync('mkfifo', [fifo]).status === 0, 'mkfifo');
      const same = (what, wasm, native) => {
        check(Buffer.compare(wasm.stdout, native.stdout) === 0, `${what}: the output differs`);
        check(wasm.stderr.toString() === native.stderr.toString(),
              `${what}: "${wasm.stderr}" / "${native.stderr}"`);
        check(wasm.status === native.status, `${what}: exit ${wasm.status} / ${native.status}`);
      };
      const both = (options, spawnOptions = {}) => {
        const what = options.join(' ');
        same(what, spawnSync(process.execPath, [command, ...options], spawnOptions),
             spawnSync(args.pfsconv, options, spawnOptions));
      };
      for (const type of ['text', 'json', 'html']) {
        both(['-t', type, args.docs[0], forged, clear, args.docs[1]]);
      }
      both(['--identify', args.docs[0], clear, forged]);
      const bytes = fs.readFileSync(args.docs[0]);
      both(['--max-input', '1K', '-t', 'text', '-'], {input: bytes});
      both(['--max-input', '1M', '-t', 'text', '/dev/zero']);
      both(['--max-input', String(bytes.length), '-t', 'text', '-'], {input: bytes});
      // The FIFO's writer runs beside each command.
      const fifoRuns = [[process.execPath, command], [args.pfsconv]].map((cmd) => spawnSync(
        'bash', ['-c', 'cat "$1" > "$2" & shift 2; "$@"', 'fifo', args.docs[0], fifo, ...cmd, '-t', 'html', fifo]));
      same('a FIFO given as FILE', fifoRuns[0], fifoRuns[1]);
      check(fifoRuns[1].stdout.length > 0, 'a FIFO given as FILE: the native command wrote nothing');
    } finally {
      fs.rmSync(scratch, {recursive: true, force: true});
    }
  }

  // A reader that fails (a file gone) or throws: a failed read, and the
  // module goes on serving.
  if (args.docs.length) {
    const bytes = fs.readFileSync(args.docs[0]);
    const half = bytes.length >> 1;
    for (const [how, reader] of [
      ['fails', (offset, size) => (offset >= half ? null : bytes.subarray(offset, Math.min(offset + size, half)))],
      ['throws', (offset, size) => { if (offset >= half) throw new Error('gone'); return bytes.subarray(offset, Math.min(offset + size, half)); }]]) {
      const result = converter.convert(reader, bytes.length, {type: 'text'}, () => {});
      check(result.outcome === 'failed' && /read/.test(result.reason),
            `a reader that ${how}: ${result.outcome} "${result.reason}"`);
    }
    const again = converter.convert((offset, size) => bytes.subarray(offset, offset + size), bytes.length,
                                  {type: 'text'}, () => {});
    check(again.outcome === 'converted', 'after a failed read the module converts: ' + again.outcome);
  }

  // Requests the module refuses, with the reason.
  const none = () => new Uint8Array(0);
  for (const [request, reason] of [[{type: 'odt'}, 'no output type odt'],
                                   [{type: 7}, 'type is not a string'],
                                   [{type: 'text', headerFooter: 'no'}, 'headerFooter has the wrong kind of value'],
                                   [{type: 'text', codepage: '850'}, 'codepage has the wrong kind of value'],
                                   [{type: 'text', codepage: 999}, 'codepage 999 has no table; there are 437, 850, 852, 860, 863, 865, 866'],
                                   [{type: 'html', layout: true}, 'layout goes with the text type']]) {
    const result = converter.convert(none, 0, request, () => {});
    check(result.outcome === 'failed' && result.reason === reason,
          `${JSON.stringify(request)}: ${result.outcome} "${result.reason}"`);
  }

  // 2. The fuzz corpus in this process; the native side converts them all in
  // one batch (pfsconv -o FOLDER), which names each damaged file.
  if (args.fuzz) {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pfs-web-fuzz-'));
    const outcomes = new Map();
    try {
      const names = fs.readdirSync(args.fuzz).sort();
      const docs = names.map((name, i) => {
        const doc = path.join(scratch, i + '.doc');
        fs.writeFileSync(doc, fs.readFileSync(path.join(args.fuzz, name)).subarray(FUZZ_CONTROL_BYTES));
        return doc;
      });
      for (const type of FUZZ_TYPES) {
        const outDir = path.join(scratch, type);
        const batch = run(args.pfsconv, ['-t', type, '-o', outDir + path.sep, ...docs]);
        const messages = new Map();
        for (const line of batch.err.split('\n')) {
          const at = line.indexOf('.doc: ');
          if (at > 0) messages.set(line.slice(0, at + 4), line.slice(at + 6));
        }
        docs.forEach((doc, i) => {
          const what = `${names[i]} -t ${type}`;
          const bytes = fs.readFileSync(doc);
          const pieces = [];
          let result;
          try {
            result = converter.convert((offset, size) => bytes.subarray(offset, offset + size),
                                     bytes.length, {type, title: path.basename(doc)},
                                     (piece) => pieces.push(piece));
          } catch (e) {
            check(false, `${what}: the module trapped: ${e.message}`);
            return;
          }
          const outFile = path.join(outDir, i + '.' + type);
          const nativeOut = fs.existsSync(outFile) ? fs.readFileSync(outFile) : null;
          const written = result.outcome === 'converted' || result.outcome === 'damaged';
          check(written === (nativeOut !== null), `${what}: ${result.outcome}, native output ${nativeOut !== null}`);
          check(!nativeOut || Buffer.compare(Buffer.concat(pieces), nativeOut) === 0, `${what}: output differs`);
          if (written) {
            const reason = result.outcome === 'converted' ? undefined : result.reason;
            check(reason === messages.get(doc), `${what}: "${reason}" / "${messages.get(doc)}"`);
          } else {
            // The batch words some refusals in its own way: the single
            // conversion's message is the one the module must give.
            const single = run(args.pfsconv, ['-t', type, doc]);
            check(doc + ': ' + result.reason + '\n' === single.err,
                  `${what}: "${result.reason}" / "${single.err}"`);
          }
          outcomes.set(result.outcome, (outcomes.get(result.outcome) || 0) + 1);
        });
      }
      console.log(`fuzz corpus: ${names.length} inputs x ${FUZZ_TYPES.length} types, ` +
                  [...outcomes].map(([o, n]) => `${n} ${o}`).join(', '));
    } finally {
      fs.rmSync(scratch, {recursive: true, force: true});
    }
  }

  // 3. The large document, in pieces.
  if (args.large) {
    const fd = fs.openSync(args.large, 'r');
    const size = fs.fstatSync(fd).size;
    let largest = 0;
    const buffer = Buffer.alloc(1 << 20);
    const hash = crypto.createHash('sha256');
    try {
      const result = converter.convert((offset, want) => {
        largest = Math.max(largest, want);
        const got = fs.readSync(fd, buffer, 0, Math.min(want, buffer.length), offset);
        return buffer.subarray(0, got);
      }, size, {type: 'text', title: path.basename(args.large)}, (piece) => hash.update(piece));
      check(result.outcome === 'converted', `${args.large}: ${result.outcome} ${result.reason}`);
    } finally {
      fs.closeSync(fd);
    }
    const native = crypto.createHash('sha256').update(run(args.pfsconv, ['-t', 'text', args.large]).out).digest('hex');
    check(hash.digest('hex') === native, `${args.large}: the text differs from native`);
    check(largest <= 64 * 1024, `${args.large}: a read of ${largest} bytes`);
    const memory = module.HEAPU8.length;
    check(memory <= LARGE_MEMORY_LIMIT, `${args.large}: the module's memory grew to ${memory} bytes`);
    console.log(`large document: ${(size / 1048576).toFixed(0)} MiB in reads of at most ` +
                `${largest} bytes, module memory ${(memory / 1048576).toFixed(0)} MiB`);
  }

  if (failed) {
    console.log(failed + ' check(s) failed');
    process.exit(1);
  }
  console.log('node check passed');
}

main().catch((e) => {
  console.log('FAIL: ' + (e.stack || e));
  process.exit(1);
});
