// A static file server on 127.0.0.1 for the page's tests and benchmark: the
// page's folder at /, and a folder of documents beside it at /docs/. Every
// request it answers is recorded.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
  '.png': 'image/png',
};

function serve(pageDir, docsDir) {
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push(req.url);
    const url = new URL(req.url, 'http://127.0.0.1');
    let root = pageDir;
    let name = decodeURIComponent(url.pathname);
    if (name.startsWith('/docs/')) {
      root = docsDir;
      name = name.slice(5);
    }
    if (name === '/') name = '/index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({server, requests, origin: 'http://127.0.0.1:' + server.address().port});
    });
  });
}

module.exports = {serve};
