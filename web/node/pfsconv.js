#!/usr/bin/env node
// pfsconv on the WebAssembly module, for Node:
//   node pfsconv.js [-t TYPE] [--no-header-footer] [--max-input SIZE] FILE...
//   node pfsconv.js --identify FILE...
// The output goes to standard output as the native pfsconv writes it there
// (several documents as JSON Lines, or with a line of U+001C between them);
// a file that fails is reported as "PATH: reason" on standard error, the
// name escaped as pfsconv escapes it, and makes the exit status 1; a wrong
// command line gives 2. A FIFO, a device and standard input ("-") are read
// whole first, up to --max-input bytes (256M by default, 0: no limit). Each
// option the module lists is taken as the native converter spells it:
// headerFooter (on by default) as --no-header-footer, a switch that is off
// by default as --NAME (--drop-commands, --layout), a value as --NAME VALUE
// (--codepage 850). The messages, lines and separators are the module's.
'use strict';

const fs = require('fs');
const path = require('path');
const createPfsModule = require('./pfs-core.js');
const {Converter} = require('./pfs-web.js');

function kebab(name) {
  return name.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
}

function usage(message) {
  process.stderr.write('pfsconv: ' + message + "\nTry 'pfsconv --help' for more information.\n");
  process.exit(2);
}

// A value of an option that takes one: a number for a number option. Whether
// it is one of the option's choices is the core's check of the request.
function optionValue(option, flag, text) {
  const value = option.kind === 'number' ? Number(text) : text;
  if (option.kind === 'number' && !(text !== '' && Number.isInteger(value))) {
    usage('Could not convert: ' + flag + ' = ' + text);
  }
  return value;
}

function parse(argv, converter) {
  const capabilities = converter.capabilities();
  const request = {type: 'text'};
  const inputs = [];
  let maxInput = capabilities.maxInput;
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
    } else if (arg === '--max-input') {
      if (i + 1 >= argv.length) usage(arg + ' needs a value');
      const size = converter.parseSize(argv[++i]);
      if (size.error) usage(arg + ': ' + size.error);
      maxInput = size.bytes;
    } else if (flags.has(arg)) {
      const {option, value} = flags.get(arg);
      if (value === null) {
        if (i + 1 >= argv.length) usage(arg + ' needs a value');
        request[option.name] = optionValue(option, arg, argv[++i]);
      } else {
        request[option.name] = value;
      }
    } else if (arg.startsWith('-') && arg !== '-') {
      usage('unknown option ' + arg);
    } else {
      inputs.push(arg);
    }
  }
  if (inputs.length === 0) usage('no FILE given');
  if (!capabilities.types.some((t) => t.name === request.type)) {
    usage('no output type ' + request.type + ' (' +
          capabilities.types.map((t) => t.name).join(', ') + ')');
  }
  const problem = converter.problem(request);
  if (problem) usage(problem);
  return {request, inputs, identify, maxInput};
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

// The bytes of a FIFO, a device or standard input, read whole: at most
// limit bytes (0: no limit), as the native converter copies such an input
// before the filter sees it.
function readStream(fd, limit) {
  const pieces = [];
  let total = 0;
  const piece = Buffer.alloc(64 * 1024);
  for (;;) {
    let got;
    try {
      got = fs.readSync(fd, piece, 0, piece.length, null);
    } catch (e) {
      if (e.code === 'EAGAIN') continue;
      throw e;
    }
    if (got === 0) break;
    total += got;
    if (limit !== 0 && total > limit) return null;
    pieces.push(Buffer.from(piece.subarray(0, got)));
  }
  return Buffer.concat(pieces, total);
}

function bytesReader(bytes) {
  return {size: bytes.length, readAt: (offset, size) => bytes.subarray(offset, offset + size),
          close() {}};
}

// A reader over a file: a regular one where it lies, any other read whole
// first (readStream); null with the reason when it cannot be read.
function openInput(input, limit, converter) {
  const refused = (reason) => Object.assign(new Error(reason), {line: converter.message(input, reason)});
  const fd = input === '-' ? 0 : fs.openSync(input, 'r');
  const stat = fs.fstatSync(fd);
  if (stat.isDirectory()) {
    fs.closeSync(fd);
    throw refused('is a folder (use -r)');
  }
  if (!stat.isFile()) {
    let bytes;
    try {
      bytes = readStream(fd, limit);
    } finally {
      if (fd !== 0) fs.closeSync(fd);
    }
    if (bytes === null) {
      throw Object.assign(new Error('too large'), {line: converter.tooLarge(input, limit)});
    }
    return bytesReader(bytes);
  }
  let buffer = Buffer.alloc(64 * 1024);
  return {
    size: stat.size,
    readAt(offset, size) {
      if (buffer.length < size) buffer = Buffer.alloc(size);
      const got = fs.readSync(fd, buffer, 0, size, offset);
      return buffer.subarray(0, got);
    },
    close() { if (fd !== 0) fs.closeSync(fd); },
  };
}

// The C library's wording of a system error, as the native converter
// reports it: Node's "ENOENT: no such file or directory, open 'x'" gives
// "No such file or directory".
function systemMessage(error) {
  const text = String(error.message).replace(/^[A-Z0-9]+: /, '').replace(/, \w+ '.*'$/, '');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function report(line) {
  process.stderr.write(line + '\n');
}

async function main() {
  const wasmBinary = fs.readFileSync(path.join(__dirname, 'pfs-core.wasm'));
  const converter = new Converter(await createPfsModule({wasmBinary}));
  const {request, inputs, identify, maxInput} =
    parse(process.argv.slice(2), converter);
  let status = 0;
  for (const input of inputs) {
    let file;
    try {
      file = openInput(input, maxInput, converter);
    } catch (e) {
      report(e.line || converter.message(input, 'cannot open: ' + systemMessage(e)));
      status = 1;
      continue;
    }
    try {
      if (identify) {
        const id = converter.identify(file.readAt, file.size, input);
        if (id.error) {
          report(converter.message(input, id.error));
          status = 1;
        } else {
          writeAll(1, Buffer.from(id.line + '\n'));
        }
        continue;
      }
      const asked = Object.assign({}, request, {
        title: input === '-' ? '' : path.basename(input),
        name: input,
        sharedStdout: inputs.length > 1,
      });
      const result = converter.convert(file.readAt, file.size, asked, (bytes) => writeAll(1, bytes));
      if (result.outcome !== 'converted') {
        if (result.message) report(result.message);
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
