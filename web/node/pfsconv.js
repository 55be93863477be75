#!/usr/bin/env node
// pfsconv on the WebAssembly module, for Node:
//   node pfsconv.js [-t TYPE] [--no-header-footer] FILE...
//   node pfsconv.js --identify FILE...
// The output goes to standard output as the native pfsconv writes it there;
// a file that fails is reported as "PATH: reason" on standard error and
// makes the exit status 1; a wrong command line gives 2. Each option the
// module lists is taken as the native converter spells it: headerFooter
// (on by default) as --no-header-footer, a switch that is off by default as
// --NAME, a text option as --NAME VALUE.
'use strict';

const fs = require('fs');
const path = require('path');
const createPfsModule = require('./pfs-core.js');
const {Session} = require('./pfs-web.js');

function kebab(name) {
  return name.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
}

function usage(message) {
  process.stderr.write('pfsconv: ' + message + '\n');
  process.exit(2);
}

function parse(argv, capabilities) {
  const request = {type: 'text'};
  const inputs = [];
  let identify = false;
  const flags = new Map();
  for (const option of capabilities.options) {
    const name = kebab(option.name);
    if (option.kind === 'bool') {
      flags.set(option.default ? '--no-' + name : '--' + name,
                {option, value: !option.default});
    } else {
      flags.set('--' + name, {option, value: null});
    }
  }
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (arg === '-t' || arg === '--type') {
      if (i + 1 >= argv.length) usage(arg + ' needs a type');
      request.type = argv[++i];
    } else if (arg.startsWith('--type=')) {
      request.type = arg.slice(7);
    } else if (arg === '--identify') {
      identify = true;
    } else if (flags.has(arg)) {
      const {option, value} = flags.get(arg);
      if (value === null) {
        if (i + 1 >= argv.length) usage(arg + ' needs a value');
        request[option.name] = argv[++i];
      } else {
        request[option.name] = value;
      }
    } else if (arg.startsWith('-') && arg !== '-') {
      usage('unknown option ' + arg);
    } else {
      inputs.push(arg);
    }
  }
  if (inputs.length === 0) usage('FILE is required');
  if (!capabilities.types.some((t) => t.name === request.type)) {
    usage('no output type ' + request.type + ' (' +
          capabilities.types.map((t) => t.name).join(', ') + ')');
  }
  return {request, inputs, identify};
}

// Writes all of bytes to a descriptor, waiting out a full pipe.
function writeAll(fd, bytes) {
  let done = 0;
  while (done < bytes.length) {
    try {
      done += fs.writeSync(fd, bytes, done, bytes.length - done);
    } catch (e) {
      if (e.code !== 'EAGAIN') throw e;
    }
  }
}

// A reader over a file descriptor, or over bytes already read (stdin).
function openInput(input) {
  if (input === '-') {
    const bytes = fs.readFileSync(0);
    return {size: bytes.length, readAt: (offset, size) => bytes.subarray(offset, offset + size),
            close() {}};
  }
  const fd = fs.openSync(input, 'r');
  const stat = fs.fstatSync(fd);
  if (stat.isDirectory()) {
    fs.closeSync(fd);
    throw Object.assign(new Error('is a directory'), {reason: 'is a directory'});
  }
  let buffer = Buffer.alloc(64 * 1024);
  return {
    size: stat.size,
    readAt(offset, size) {
      if (buffer.length < size) buffer = Buffer.alloc(size);
      const got = fs.readSync(fd, buffer, 0, size, offset);
      return buffer.subarray(0, got);
    },
    close() { fs.closeSync(fd); },
  };
}

// The C library's wording of a system error, as the native converter
// reports it: Node's "ENOENT: no such file or directory, open 'x'" gives
// "No such file or directory".
function systemMessage(error) {
  const text = String(error.message).replace(/^[A-Z0-9]+: /, '').replace(/, \w+ '.*'$/, '');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function report(input, reason) {
  process.stderr.write(input + ': ' + reason + '\n');
}

async function main() {
  const wasmBinary = fs.readFileSync(path.join(__dirname, 'pfs-core.wasm'));
  const session = new Session(await createPfsModule({wasmBinary}));
  const {request, inputs, identify} = parse(process.argv.slice(2), session.capabilities());
  let status = 0;
  for (const input of inputs) {
    let file;
    try {
      file = openInput(input);
    } catch (e) {
      report(input, e.reason || 'cannot open: ' + systemMessage(e));
      status = 1;
      continue;
    }
    try {
      if (identify) {
        const id = session.identify(file.readAt, file.size, input);
        if (id.error) {
          report(input, id.error);
          status = 1;
        } else {
          writeAll(1, Buffer.from(input + ': ' +
                                  (id.pfs ? id.format + ' (' + id.formatId + ')'
                                          : 'not a PFS document') + '\n'));
        }
        continue;
      }
      const asked = Object.assign({}, request,
                                  {title: input === '-' ? '' : path.basename(input)});
      const result = session.convert(file.readAt, file.size, asked, (bytes) => writeAll(1, bytes));
      if (result.outcome !== 'converted') {
        report(input, result.reason);
        status = 1;
      }
    } finally {
      file.close();
    }
  }
  process.exitCode = status;
}

main().catch((e) => {
  process.stderr.write('pfsconv: ' + (e && e.message ? e.message : e) + '\n');
  process.exitCode = 1;
});
