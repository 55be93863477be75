#!/usr/bin/env node
// The WebAssembly module's conversion of one document under Node, timed in
// this process so that neither Node's start nor the module's compilation
// is counted: one conversion per line read from standard input, each
// answered with its time in milliseconds, for bench/web_rows.py, which
// alternates them with native runs.
//   node web_reader.js WEBDIR DOC TYPE
'use strict';

const fs = require('fs');
const path = require('path');
const readline = require('readline');

async function main() {
  const [web, doc, type] = process.argv.slice(2);
  const createPfsModule = require(path.resolve(web, 'pfs-core.js'));
  const {Converter} = require(path.resolve(web, 'pfs-web.js'));
  const module = await createPfsModule({wasmBinary: fs.readFileSync(path.resolve(web, 'pfs-core.wasm'))});
  const converter = new Converter(module);
  const bytes = fs.readFileSync(doc);
  console.log('ready');
  for await (const line of readline.createInterface({input: process.stdin})) {
    if (line !== 'run') break;
    const start = process.hrtime.bigint();
    const result = converter.convert((offset, size) => bytes.subarray(offset, offset + size),
                                   bytes.length, {type, title: path.basename(doc)}, () => {});
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (result.outcome !== 'converted') throw new Error(doc + ': ' + result.outcome);
    console.log(String(ms));
  }
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
