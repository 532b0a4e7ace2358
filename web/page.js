// The page around the game (run before it starts): the profile's folder in IndexedDB, the
// driver's script from #script=, its output in <pre id="driver-output">, sound at the first
// input, and notices the game cannot draw itself (a storage the browser refuses).
Module.canvas = document.getElementById('canvas');
Module.noInitialRun = false;
Module.arguments = Module.arguments || [];

(function () {
  var output = document.getElementById('driver-output');
  var status = document.getElementById('status');
  var scripted = false;
  Module.print = function (text) {
    if (scripted) output.textContent += text + '\n';
    console.log(text);
  };
  Module.printErr = function (text) { console.warn(text); };
  Module.setStatus = function (text) {
    if (status) status.textContent = text ? 'Loading…' : '';
  };
  Module.showNotice = function (title, text) {
    var n = document.getElementById('notice');
    n.querySelector('h1').textContent = title;
    n.querySelector('p').textContent = text;
    n.style.display = 'block';
  };
  // Set by the game at its first frame and at every frame it shows: how long the page took to
  // show the game, and how many frames it drew since.
  Module.presents = 0;
  Module.onFirstFrame = function () {
    document.documentElement.dataset.firstFrameMs = String(Math.round(performance.now()));
    if (status) status.remove();
    status = null;
  };

  // Browsers start no sound before the player's first input: the mixer opens suspended and is
  // resumed by the first press or key.
  var resume = function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx && ctx.state !== 'suspended') {
      ['pointerdown', 'keydown', 'touchend'].forEach(function (t) { window.removeEventListener(t, resume, true); });
    }
  };
  ['pointerdown', 'keydown', 'touchend'].forEach(function (t) { window.addEventListener(t, resume, true); });

  // The desktop's options, from the address: index.html?consent-endpoint=URL&seed=N.
  var query = new URLSearchParams(location.search);
  ['consent-endpoint', 'ads-fill', 'ads-latency', 'seed'].forEach(function (name) {
    if (query.has(name)) Module.arguments.push('--' + name, query.get(name));
  });

  var hash = location.hash || '';
  var m = /^#script=(.*)$/s.exec(hash);
  var scriptText = null;
  if (m) {
    try {
      scriptText = decodeURIComponent(m[1]);
    } catch (e) {
      scriptText = null;
      document.title = 'driver: failed';
      output.textContent = 'the script in the address is not URL-encoded text: ' + e + '\n';
    }
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = '/profile';
    ENV.XDG_CACHE_HOME = '/cache';
    FS.mkdir('/profile');
    FS.mkdir('/cache');
    if (scriptText !== null) {
      scripted = true;
      FS.mkdir('/driver');
      FS.writeFile('/driver/script.txt', scriptText);
      Module.arguments.push('--script', '/driver/script.txt');
    }
    var refused = function (why) {
      console.error('profile store: the browser refused IndexedDB: ' + why);
      Module._vantor_web_storage_refused();
    };
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) {
        refused('no IndexedDB');
        return;
      }
    } catch (e) {
      refused(e);  // private modes may refuse even the look
      return;
    }
    try {
      FS.mount(IDBFS, {}, '/profile');
    } catch (e) {
      refused(e);
      return;
    }
    // The game starts once the profile has been read back from IndexedDB.
    addRunDependency('profile');
    FS.syncfs(true, function (err) {
      if (err) refused(err);
      removeRunDependency('profile');
    });
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  });
})();
