// How soon the page shows its first frame: loads of the built page from a local server in
// headless chromium, each timed from the navigation's start to the first picture put on the canvas
// and to the browser's next frame after it (when the picture is on the screen). Two kinds of load:
// a first visit (a fresh browser context each time: no cache, no service worker) and a visit
// after one (one context whose service worker has taken over). Also the sizes of the files as
// the server sends them: the build's precompressed .gz and .br.
// Usage: node bench/web/first_frame.mjs [LOADS] [WIDTHxHEIGHTxRATIO] (run by bench/web/run.sh): the
// page at the browser's default 1300 x 1000, or at the given size and device-pixel ratio (a phone
// on its side, 844x390x3, where the page reduces the picture to a fractional scale).
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { launch, serve, siteDir } from "../../tests/web/support.mjs";

const loads = Number(process.argv[2] ?? 15);
const [width, height, ratio] = (process.argv[3] ?? "").split("x").map(Number);
const server = await serve();
const browser = await launch();

async function timedLoad(context) {
  const page = await context.newPage();
  if (width) await page.setViewport({ width, height, deviceScaleFactor: ratio || 1 });
  await page.goto(server.url);
  await page.waitForFunction(() => window.vordelimus?.firstPaintMs != null);
  const times = await page.evaluate(() => ({ first: vordelimus.firstFrameMs,
                                             paint: vordelimus.firstPaintMs }));
  await page.close();
  return times;
}

const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const range = (list) => `${Math.min(...list).toFixed(1)} to ${Math.max(...list).toFixed(1)}`;
function report(kind, times) {
  const drawn = times.map((t) => t.first);
  const painted = times.map((t) => t.paint);
  console.log(`${kind}: first frame drawn: median ${median(drawn).toFixed(1)} ms of ${loads} ` +
              `loads (${range(drawn)})`);
  console.log(`${kind}: first frame on the screen: median ${median(painted).toFixed(1)} ms ` +
              `(${range(painted)})`);
}

const fresh = [];
for (let i = 0; i < loads; ++i) {
  const context = await browser.createBrowserContext();
  fresh.push(await timedLoad(context));
  await context.close();
}
report("first visit", fresh);

const context = await browser.createBrowserContext();
const warm = await context.newPage();
await warm.goto(server.url);
await warm.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
await warm.close();
const again = [];
for (let i = 0; i < loads; ++i) again.push(await timedLoad(context));
await context.close();
report("after one visit (service worker)", again);

await browser.close();
await server.close();
const size = (name) => readFileSync(join(siteDir, name)).length;
const both = { raw: 0, gz: 0, br: 0 };
for (const name of ["index.html", "index.js", "index.wasm"]) {
  const sizes = { raw: size(name), gz: size(name + ".gz"), br: size(name + ".br") };
  if (name !== "index.html") for (const key in both) both[key] += sizes[key];
  console.log(`${name}: ${sizes.raw} bytes, ${sizes.gz} gzipped, ${sizes.br} brotli`);
}
const kib = (bytes) => (bytes / 1024).toFixed(1);
console.log(`index.js + index.wasm: ${kib(both.raw)} KiB, ${kib(both.gz)} KiB gzipped, ` +
            `${kib(both.br)} KiB brotli`);
