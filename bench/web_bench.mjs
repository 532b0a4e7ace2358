// The page against the desktop window, interleaved round by round:
//  - load to first frame: the page in headless Chromium (navigation start to the first frame
//    the game shows, wasm and data downloaded anew from the page's server each round, a profile
//    at the hub in IndexedDB) against the game's window under X (process start to its first
//    frame presented, by the present probe), on a profile at the hub too;
//  - the idle hub: frames presented in 5 s once the hub stands, with Reduce motion (nothing
//    moves: nothing should be presented) and without (the backdrop drifts).
// Usage (an X display in DISPLAY, the page served at PAGE_URL):
//   node --experimental-websocket bench/web_bench.mjs PAGE_URL BUILD_DIR [ROUNDS]
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../tests/web/cdp.mjs';

const [pageUrl, buildDir, roundsArg] = process.argv.slice(2);
if (!pageUrl || !buildDir) {
  console.error('usage: web_bench.mjs PAGE_URL BUILD_DIR [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsArg || 5);
const binary = join(buildDir, 'vantor-boxes');
const probe = join(buildDir, 'libvantor_present_probe.so');
const tmp = mkdtempSync(join(tmpdir(), 'vantor-web-bench-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const setup = (still) => [...(still ? ['set reduceMotion 1'] : ['set reduceMotion 0']), 'press AcceptButton', 'type NameInput Ana', 'press SaveButton', 'screen'];

// The native profile at the hub, made headless.
function nativeProfile(still) {
  const db = join(tmp, `native-${still}.db`);
  const script = join(tmp, `setup-${still}.txt`);
  writeFileSync(script, setup(still).join('\n') + '\n');
  rmSync(db, { force: true });
  execFileSync(binary, ['--headless', '--script', script, '--profile', db], { stdio: 'ignore' });
  return db;
}

async function nativeRound(db) {
  const out = join(tmp, 'probe');
  rmSync(out, { force: true });
  rmSync(out + '.count', { force: true });
  const t0 = BigInt(Date.now()) * 1000000n;
  const p = spawn(binary, ['--profile', db], { stdio: 'ignore', env: { ...process.env, PRESENT_PROBE_OUT: out, LD_PRELOAD: probe } });
  let first = null;
  for (let i = 0; i < 300 && first === null; ++i) {
    await sleep(20);
    if (existsSync(out)) {
      const m = /^first (\d+)/m.exec(readFileSync(out, 'utf8'));
      if (m) first = Number((BigInt(m[1]) - t0) / 1000n) / 1000;
    }
  }
  await sleep(2000);
  const count = () => (existsSync(out + '.count') ? Number(readFileSync(out + '.count', 'utf8').trim().split(/\s+/)[0]) : 0);
  const a = count();
  await sleep(5000);
  const idle = count() - a;
  p.kill('SIGTERM');
  await new Promise((r) => p.on('exit', r));
  return { first, idle };
}

async function pageRound(still) {
  const b = await Browser.start({});
  try {
    await b.navigate(`${pageUrl}?setup=1#script=` + encodeURIComponent(setup(still).join('\n') + '\n'));
    await b.waitFor("document.title === 'driver: done'", { what: 'the setup script' });
    await b.waitFor('Module.storeSyncing === 0', { what: 'the profile to reach IndexedDB' });
    await b.page('Network.enable');
    await b.page('Network.setCacheDisabled', { cacheDisabled: true });
    await b.navigate(`${pageUrl}?round=1`);
    const first = Number(await b.waitFor('document.documentElement.dataset.firstFrameMs', { what: 'the first frame' }));
    await sleep(2000);
    const a = await b.eval('Module.presents');
    await sleep(5000);
    const idle = (await b.eval('Module.presents')) - a;
    return { first, idle };
  } finally {
    await b.close();
  }
}

const stats = (xs) => {
  const v = [...xs].sort((x, y) => x - y);
  return `${v[0]}/${v[Math.floor((v.length - 1) / 2)]}/${v[v.length - 1]}`;
};

const results = { page: [], native: [], pageMoving: [], nativeMoving: [] };
const dbStill = nativeProfile(true), dbMoving = nativeProfile(false);
for (let r = 0; r < rounds; ++r) {
  results.native.push(await nativeRound(dbStill));
  results.page.push(await pageRound(true));
  results.nativeMoving.push(await nativeRound(dbMoving));
  results.pageMoving.push(await pageRound(false));
  process.stderr.write(`round ${r + 1}/${rounds}\n`);
}
const ratio = results.page.map((p, i) => (p.first / results.native[i].first).toFixed(2));
console.log(`load to first frame, ms (min/median/max of ${rounds}):`);
console.log(`  page in headless Chromium  ${stats(results.page.map((x) => x.first))}`);
console.log(`  native window under X      ${stats(results.native.map((x) => Math.round(x.first)))}`);
console.log(`  page / native, round by round: ${stats(ratio.map(Number))}`);
console.log('frames presented by the idle hub in 5 s (min/median/max):');
console.log(`  Reduce motion on: page ${stats(results.page.map((x) => x.idle))}, native ${stats(results.native.map((x) => x.idle))}`);
console.log(`  Reduce motion off (the backdrop drifts): page ${stats(results.pageMoving.map((x) => x.idle))}, native ${stats(results.nativeMoving.map((x) => x.idle))}`);
rmSync(tmp, { recursive: true, force: true });
