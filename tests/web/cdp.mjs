// A small client of the browser's DevTools protocol (Node's own WebSocket, no packages): starts
// Debian's Chromium headless with a profile folder of its own and drives one page.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

export class Browser {
  // userDataDir: reuse one to keep IndexedDB across browser starts (a closed tab); width x height
  // in CSS pixels at scale.
  static async start({ userDataDir, width = 540, height = 960, scale = 1 } = {}) {
    const dir = userDataDir || mkdtempSync(join(tmpdir(), 'vantor-web-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--autoplay-policy=user-gesture-required', `--user-data-dir=${dir}`, `--window-size=${width},${height}`,
      `--force-device-scale-factor=${scale}`, '--remote-debugging-port=0', 'about:blank',
    ];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const proc = spawn(chromiumPath(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
    const wsUrl = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('chromium did not start: ' + text.slice(-2000))), 30000);
      proc.stderr.on('data', (d) => {
        text += d;
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
        if (m) {
          clearTimeout(timer);
          resolve(m[1]);
        }
      });
      proc.on('exit', (code) => reject(new Error(`chromium ended (${code}): ` + text.slice(-2000))));
    });
    const b = new Browser(proc, dir);
    b.viewport = { width, height, deviceScaleFactor: scale, mobile: false };
    b.ownDir = !userDataDir;  // made here: removed at close
    await b.connect(wsUrl);
    return b;
  }

  constructor(proc, dir) {
    this.proc = proc;
    this.userDataDir = dir;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
  }

  async connect(browserUrl) {
    this.ws = new WebSocket(browserUrl);
    await new Promise((resolve, reject) => {
      this.ws.onopen = resolve;
      this.ws.onerror = (e) => reject(new Error('cannot reach the browser: ' + e.message));
    });
    this.ws.onmessage = (ev) => {
      const msg = JSON.parse(ev.data);
      if (msg.id && this.waiting.has(msg.id)) {
        const { resolve, reject } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) reject(new Error(JSON.stringify(msg.error)));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    };
    const { targetInfos } = await this.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
    this.session = sessionId;
    await this.attached();
    this.console = [];
    this.listeners.push((m) => {
      if (m.method === 'Runtime.consoleAPICalled')
        this.console.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      if (m.method === 'Runtime.exceptionThrown') this.console.push('exception: ' + (m.params.exceptionDetails.exception?.description || '') + JSON.stringify(m.params.exceptionDetails).slice(0, 3000));
    });
  }

  // Crashes the page's renderer, then goes on in a new page of the same browser.
  async crash() {
    this.page('Page.crash').catch(() => {});
    await new Promise((r) => setTimeout(r, 1000));
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    this.session = sessionId;
    await this.attached();
  }

  // The page's viewport is exactly the size asked for (a headless window's is smaller).
  async attached() {
    await this.page('Page.enable');
    await this.page('Runtime.enable');
    await this.page('Emulation.setDeviceMetricsOverride', this.viewport);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.ws.send(JSON.stringify(msg));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  page(method, params = {}) {
    return this.send(method, params, this.session);
  }

  async navigate(url) {
    const loaded = this.once('Page.loadEventFired');
    await this.page('Page.navigate', { url });
    await loaded;
  }
  async reload() {
    const loaded = this.once('Page.loadEventFired');
    await this.page('Page.reload', { ignoreCache: true });
    await loaded;
  }
  once(method) {
    return new Promise((resolve) => {
      const l = (m) => {
        if (m.method === method && m.sessionId === this.session) {
          this.listeners = this.listeners.filter((x) => x !== l);
          resolve(m.params);
        }
      };
      this.listeners.push(l);
    });
  }
  async eval(expression) {
    const r = await this.page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('in the page: ' + JSON.stringify(r.exceptionDetails).slice(0, 500));
    return r.result.value;
  }
  // Polls until expression is truthy in the page; its value.
  async waitFor(expression, { timeoutMs = 60000, what = expression } = {}) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.eval(expression).catch(() => undefined);
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; console:\n` + this.console.slice(-30).join('\n'));
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  async screenshot() {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
  async close() {
    try {
      await this.send('Browser.close');
    } catch {}
    await new Promise((r) => {
      if (this.proc.exitCode !== null) return r();
      const t = setTimeout(() => { this.proc.kill('SIGKILL'); r(); }, 5000);
      this.proc.on('exit', () => { clearTimeout(t); r(); });
    });
    if (this.ownDir) rmSync(this.userDataDir, { recursive: true, force: true });
  }
}
