#!/usr/bin/env node
// The WebAssembly module's conversion time of one document under Node, in
// this process: the first run (the module just compiled) and the median of
// the following ones, in milliseconds, for bench/web_rows.py.
//   node web_reader.js WEBDIR DOC TYPE RUNS
'use strict';

const fs = require('fs');
const path = require('path');

async function main() {
  const [web, doc, type, runs] = process.argv.slice(2);
  const createPfsModule = require(path.resolve(web, 'pfs-core.js'));
  const {Session} = require(path.resolve(web, 'pfs-web.js'));
  const module = await createPfsModule({wasmBinary: fs.readFileSync(path.resolve(web, 'pfs-core.wasm'))});
  const session = new Session(module);
  const bytes = fs.readFileSync(doc);
  const times = [];
  for (let i = 0; i < Math.max(2, Number(runs)); ++i) {
    const start = process.hrtime.bigint();
    const result = session.convert((offset, size) => bytes.subarray(offset, offset + size),
                                   bytes.length, {type, title: path.basename(doc)}, () => {});
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (result.outcome !== 'converted') throw new Error(doc + ': ' + result.outcome);
  }
  const rest = times.slice(1).sort((a, b) => a - b);
  console.log(JSON.stringify({first: times[0], median: rest[Math.floor(rest.length / 2)]}));
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
