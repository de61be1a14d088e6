// Runs before the game in the page (linked in with --pre-js).
//
// The save: the data folder is /data/pillowbrawl, a folder in memory mounted over the
// browser's IndexedDB (IDBFS). Before main() its stored files are read back; after every
// durable write (Files.cpp calls Module.pbPersist()) the folder is written back. IDBFS
// writes all changed entries in one IndexedDB transaction, read from memory at one moment
// between two frames, and the game only ever replaces a file by renaming a finished one
// over it: the stored copy is always a whole set of good files. A reload or a closed tab
// before a write-back ends loses that write-back alone, never the save before it.
Module.arguments = Module.arguments || ["--assets-dir", "/assets"];
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  ENV.XDG_DATA_HOME = "/data";
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("pb-storage");
  FS.syncfs(true, function(error) {
    if (error) err("pillowbrawl: the browser storage could not be read (" + error + "); starting without it");
    removeRunDependency("pb-storage");
  });
});

(function() {
  var running = false, again = false;
  var waiters = [];
  Module.pbStoredWrites = 0;
  Module.pbPersist = function() {
    if (running) {
      again = true;  // after the one under way, with what has changed since
      return;
    }
    running = true;
    FS.syncfs(false, function(error) {
      running = false;
      if (error) err("pillowbrawl: the save could not be written to the browser storage: " + error);
      else Module.pbStoredWrites++;
      if (again) {
        again = false;
        Module.pbPersist();
        return;
      }
      var w = waiters;
      waiters = [];
      w.forEach(function(resolve) { resolve(); });
    });
  };
  // A promise that settles when nothing waits to be written back.
  Module.pbStorageSettled = function() {
    if (!running) return Promise.resolve();
    return new Promise(function(resolve) { waiters.push(resolve); });
  };
})();
