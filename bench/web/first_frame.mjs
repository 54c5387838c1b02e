// How soon the page shows its first frame: fresh loads of the built page from a local server in
// headless chromium, each timed from the navigation's start to the first picture put on the canvas
// and to the browser's next frame after it (when the picture is on the screen). Also the sizes of
// the files as a server would send them gzipped.
// Usage: node bench/web/first_frame.mjs [LOADS] [WIDTHxHEIGHTxRATIO] (run by bench/web/run.sh): the
// page at the browser's default 1300 x 1000, or at the given size and device-pixel ratio (a phone
// on its side, 844x390x3, where the page reduces the picture to a fractional scale).

import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launch, serve, siteDir } from "../../tests/web/support.mjs";

const loads = Number(process.argv[2] ?? 15);
const [width, height, ratio] = (process.argv[3] ?? "").split("x").map(Number);
const server = await serve();
const browser = await launch();
const drawn = [];
const painted = [];
for (let i = 0; i < loads; ++i) {
  const page = await browser.newPage();
  if (width) await page.setViewport({ width, height, deviceScaleFactor: ratio || 1 });
  await page.goto(server.url);
  await page.waitForFunction(() => window.vordelimus?.firstPaintMs != null);
  const { first, paint } = await page.evaluate(() => ({ first: vordelimus.firstFrameMs,
                                                        paint: vordelimus.firstPaintMs }));
  drawn.push(first);
  painted.push(paint);
  await page.close();
}
await browser.close();
await server.close();
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
console.log(`first frame drawn: median ${median(drawn).toFixed(1)} ms of ${loads} loads ` +
            `(${Math.min(...drawn).toFixed(1)} to ${Math.max(...drawn).toFixed(1)})`);
console.log(`first frame on the screen: median ${median(painted).toFixed(1)} ms ` +
            `(${Math.min(...painted).toFixed(1)} to ${Math.max(...painted).toFixed(1)})`);
let both = 0;
for (const name of ["index.html", "index.js", "index.wasm"]) {
  const bytes = readFileSync(join(siteDir, name));
  const packed = gzipSync(bytes, { level: 9 }).length;
  if (name !== "index.html") both += packed;
  console.log(`${name}: ${bytes.length} bytes, ${packed} gzipped`);
}
console.log(`index.js + index.wasm gzipped: ${both} bytes (${(both / 1024).toFixed(1)} KiB)`);
