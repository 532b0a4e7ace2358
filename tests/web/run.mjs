// The game in headless Chromium, driven through index.html#script=: consent, a name and the hub;
// a box opened and the hub again; the same profile, with the box's coins, after a reload, after
// the browser was closed and after the page crashed; and the hub's picture in the page against
// the native headless frame of the same state.
//   node --experimental-websocket tests/web/run.mjs PAGE_URL NATIVE_BINARY OUT_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';
import { compare, decodePng } from './png.mjs';

const [pageUrl, binary, outDir] = process.argv.slice(2);
if (!pageUrl || !binary || !outDir) {
  console.error('usage: run.mjs PAGE_URL NATIVE_BINARY OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
// The folder the page is served from, where the consent answers go.
const webDir = process.env.VANTOR_WEB_DIR;

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ' (' + detail + ')' : ''}`);
}

// The first start: the hub is still (Reduce motion) so that its picture can be compared.
const firstStart = [
  'set reduceMotion 1',
  'press AcceptButton',
  'type NameInput Ana',
  'press SaveButton',
  'screen',
  'expect screen Scene3',
  'get coins',
  'seed 7',
  'set Chest 0',
  'load Scene1',
  'until Opening hidden 5',
  'tap',
  'tap',
  'tap',
  'seconds 8',
  'screen',
  'expect screen Scene3',
  'get coins',
  'text PlayerName',
];
const hubAlike = ['setint coins 50', 'setint gems 5', 'load Scene3', 'seconds 8', 'screen', 'expect screen Scene3'];
const again = ['screen', 'expect screen Scene3', 'get coins', 'text PlayerName'];

let loads = 0;
// A new document each time (a changed #fragment alone would not load the page again).
async function play(b, lines) {
  await b.navigate(`${pageUrl}?load=${++loads}#script=` + encodeURIComponent(lines.join('\n') + '\n'));
  const title = await b.waitFor("document.title.startsWith('driver: ') && document.title", { timeoutMs: 90000, what: 'the script to end' });
  const out = await b.eval("document.getElementById('driver-output').textContent");
  return { title, out, lines: out.split('\n').filter((l) => l) };
}
const coinsOf = (r) => r.lines.filter((l) => l.startsWith('coins=')).map((l) => l.slice(6));

const profile = mkdtempSync(join(tmpdir(), 'vantor-web-profile-'));
let b = await Browser.start({ userDataDir: profile });
try {
  const first = await play(b, firstStart);
  check('the first start plays consent, a name, a box and the hub', first.title === 'driver: done', first.title + ': ' + first.out.trim().split('\n').slice(-3).join(' | '));
  const [before, after] = coinsOf(first);
  check('the box credited coins', after !== undefined && Number(after) > Number(before), `${before} -> ${after}`);
  await b.waitFor('Module.storeSyncing === 0', { what: 'the profile to reach IndexedDB' });

  const reloaded = await play(b, again);
  check('a reload shows the same profile with the box\'s coins', reloaded.title === 'driver: done' && coinsOf(reloaded)[0] === after &&
        reloaded.lines.includes('PlayerName: Ana'), reloaded.out.trim().replace(/\n/g, ' | '));

  await b.close();
  b = await Browser.start({ userDataDir: profile });
  const reopened = await play(b, again);
  check('after the browser was closed, the same profile', reopened.title === 'driver: done' && coinsOf(reopened)[0] === after,
        reopened.out.trim().replace(/\n/g, ' | '));

  await b.crash();
  const recovered = await play(b, again);
  check('after the page crashed, the same profile', recovered.title === 'driver: done' && coinsOf(recovered)[0] === after,
        recovered.out.trim().replace(/\n/g, ' | '));

  // The hub with the same balances in both (a seed draws otherwise on another C++ library).
  const still = await play(b, hubAlike);
  check('the hub with set balances', still.title === 'driver: done', still.out.trim().replace(/\n/g, ' | '));
  await new Promise((r) => setTimeout(r, 1500));  // the page's last frame is on screen
  const shot = await b.screenshot();
  writeFileSync(join(outDir, 'web_hub.png'), shot);
  const script = join(outDir, 'hub_alike.txt');
  writeFileSync(script, [...firstStart, ...hubAlike, `screenshot ${join(outDir, 'native_hub.png')}`].join('\n') + '\n');
  const nativeProfile = join(outDir, 'native.db');
  rmSync(nativeProfile, { force: true });
  execFileSync(binary, ['--headless', '--script', script, '--profile', nativeProfile], { stdio: ['ignore', 'ignore', 'pipe'] });
  const d = compare(decodePng(shot), decodePng(readFileSync(join(outDir, 'native_hub.png'))));
  check('the hub in the page looks as the native headless frame', d.mean < 4 && d.farShare < 0.01,
        `mean difference ${d.mean.toFixed(2)} of 255, ${(100 * d.farShare).toFixed(2)}% of pixels far off`);

  // The consent lookup through the browser's fetch, on a first start: an answer from outside
  // the region stores consent without asking; a garbled one stores nothing (the player is asked),
  // as on the desktop. The page's own server answers; the next load shows what was stored.
  const here = new URL(pageUrl);
  for (const [name, body, state] of [
    ['outside', '{"is_request_in_eea_or_unknown":false}', 'ConsentState=1'],
    ['garbled', '{"is_request_in', 'ConsentState absent'],
  ]) {
    mkdirSync(join(webDir, 'test-consent', name, 'getconfig'), { recursive: true });
    writeFileSync(join(webDir, 'test-consent', name, 'getconfig', 'pubvendors'), body);
    const endpoint = `${here.origin}/test-consent/${name}`;
    await b.close();
    b = await Browser.start({});
    await b.navigate(`${pageUrl}?load=${++loads}&consent-endpoint=${encodeURIComponent(endpoint)}`);
    await b.waitFor('document.documentElement.dataset.firstFrameMs', { what: 'the first frame' });
    await new Promise((r) => setTimeout(r, 2500));  // the answer, in the page's own loop
    await b.waitFor('Module.storeSyncing === 0', { what: 'the profile to reach IndexedDB' });
    const stored = await play(b, ['get ConsentState']);
    check(`the consent lookup through fetch, an answer ${name}`, stored.title === 'driver: done' && stored.lines.includes(state),
          stored.out.trim().replace(/\n/g, ' | '));
  }

  // A browser that refuses the storage: the player is told and the game does not start.
  await b.close();
  b = await Browser.start({});
  await b.page('Page.addScriptToEvaluateOnNewDocument', { source: 'Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("refused", "SecurityError"); } });' });
  await b.navigate(`${pageUrl}?load=${++loads}`);
  const notice = await b.waitFor("getComputedStyle(document.getElementById('notice')).display !== 'none' && document.getElementById('notice').textContent",
                                 { what: 'the notice of refused storage' });
  check('a storage the browser refuses is told to the player', /could not be saved/.test(notice) && !(await b.eval('Module.presents')), notice);
} catch (e) {
  check('the page ran', false, String(e && e.stack || e));
} finally {
  await b.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
