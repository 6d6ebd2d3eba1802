// Runs before the game: the preference folder SDL picks in a browser (/libsdl) lives in
// IndexedDB, and its stored files are read back before main() starts, so the first read sees
// what the last visit wrote. The game copies each finished write back itself.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('stored-progress');
  FS.syncfs(true, function (err) {
    if (err) console.warn('homestay: stored progress cannot be read: ' + err);
    removeRunDependency('stored-progress');
  });
});

// Copies the stored files to IndexedDB (the store calls it after each finished write). One copy
// at a time: a write during a copy gets a copy of its own right after.
Module['syncStoredFiles'] = function () {
  if (Module.syncing) { Module.syncAgain = true; return; }
  Module.syncing = true;
  FS.syncfs(false, function done(err) {
    if (err) console.warn('homestay: progress not saved to IndexedDB: ' + err);
    if (Module.syncAgain) {
      Module.syncAgain = false;
      FS.syncfs(false, done);
    } else {
      Module.syncing = false;
    }
  });
};

// Browsers let a page start sound only from a user's gesture, and a touch counts when it ends
// (touchend), not when it starts, which is all SDL listens for: resume SDL's audio on the first
// gesture of any kind, the first touch on a phone included.
['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
  window.addEventListener(type, function unlock() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (!ctx) return;   // no sound device opened yet: the next gesture tries again
    if (ctx.state === 'suspended') ctx.resume();
    window.removeEventListener(type, unlock, true);
  }, true);
});
