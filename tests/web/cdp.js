// A small client of Chromium's DevTools protocol over --remote-debugging-pipe
// (JSON messages separated by NUL bytes on descriptors 3 and 4): no
// WebSocket library needed. Sessions of attached targets (the page's
// worker, out-of-process frames) are reached with their sessionId.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.buffer = '';
    child.stdio[4].on('data', (chunk) => this.receive(chunk.toString('utf8')));
  }

  static launch(executable) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pfs-web-chromium-'));
    const args = ['--headless=new', '--remote-debugging-pipe', '--no-first-run',
                  '--no-default-browser-check', '--disable-gpu', '--disable-extensions',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--disable-default-apps', '--hide-scrollbars',
                  '--force-device-scale-factor=1', '--user-data-dir=' + profile,
                  '--window-size=1280,900', 'about:blank'];
    if (process.getuid && process.getuid() === 0) {
      args.push('--no-sandbox'); // Chromium refuses to run as root otherwise
    }
    const child = spawn(executable, args, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    child.stderr.on('data', () => {});
    return new Browser(child, profile);
  }

  receive(text) {
    this.buffer += text;
    let end;
    while ((end = this.buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(this.buffer.slice(0, end));
      this.buffer = this.buffer.slice(end + 1);
      if (message.id !== undefined && this.pending.has(message.id)) {
        const {resolve, reject, method} = this.pending.get(message.id);
        this.pending.delete(message.id);
        message.error ? reject(new Error(method + ': ' + message.error.message))
                      : resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners.slice()) listener(message);
      }
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) {
    this.listeners.push(listener);
  }

  // The next event of that method (and session) for which test() holds.
  waitFor(method, test = () => true, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners = this.listeners.filter((l) => l !== listener);
        reject(new Error('timed out waiting for ' + method));
      }, timeoutMs);
      const listener = (m) => {
        if (m.method === method && test(m)) {
          clearTimeout(timer);
          this.listeners = this.listeners.filter((l) => l !== listener);
          resolve(m);
        }
      };
      this.listeners.push(listener);
    });
  }

  // Asks the browser to end (killing it when it does not within 5 s) and
  // removes its profile once it has exited.
  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      this.send('Browser.close').catch(() => {});
      await exited;
      clearTimeout(timer);
    }
    try {
      fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 200});
    } catch (e) {
      // A helper process that outlived the browser may still write there.
    }
  }
}

module.exports = {Browser};
