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
