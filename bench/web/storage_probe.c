// The two ways the page could keep toplist.dat, side by side for bench/web/storage.mjs:
// emscripten's IDBFS (a folder synced to IndexedDB by FS.syncfs) and a synchronous copy in
// localStorage. Each writes a record; the benchmark closes the tab right after and counts what the
// next load finds.
#include <emscripten.h>

int main(void) {
  EM_ASM({
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function() { Module.ready = true; });
    Module.save = function(how, text) {
      const start = performance.now();
      if (how === 'localStorage') {
        localStorage.setItem('probe/toplist.dat', text);
        Module.saveMs = performance.now() - start;
        return;
      }
      FS.writeFile('/data/toplist.dat', text);
      FS.syncfs(false, function() { Module.saveMs = performance.now() - start; });
    };
    Module.load = function(how) {
      if (how === 'localStorage') return localStorage.getItem('probe/toplist.dat');
      try {
        return FS.readFile('/data/toplist.dat', {encoding: 'utf8'});
      } catch (e) {
        return null;
      }
    };
  });
  return 0;
}
