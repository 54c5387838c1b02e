// What the browser tests share: a static server for the built page on a free loopback port,
// Debian's chromium or firefox-esr started headless through puppeteer-core, the page's golden
// pictures, and waiting for the program to rest.
import { before, after, test as nodeTest } from "node:test";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { inflateSync } from "node:zlib";
import puppeteer from "puppeteer-core";
import { serveSite } from "../../scripts/lib/site_server.mjs";

export const siteDir = process.env.VORDELIMUS_SITE ??
    new URL("../../build/web/site/", import.meta.url).pathname;
// What the program knows and the tests compare with, written by the build beside the site
// (tools/pagegen): the standard 16-colour palette.
const facts = await import(pathToFileURL(join(siteDir, "..", "generated", "facts.mjs")).href);
// The browser engine the tests run in: Debian's chromium (driven over the DevTools protocol) or
// Debian's firefox-esr (over WebDriver BiDi), as VORDELIMUS_BROWSER says; chromium by default.
export const engine = process.env.VORDELIMUS_BROWSER ?? "chromium";
if (engine !== "chromium" && engine !== "firefox") {
  throw new Error(`VORDELIMUS_BROWSER is chromium or firefox, not ${engine}`);
}
export const chromiumPath = process.env.VORDELIMUS_CHROMIUM ?? "/usr/bin/chromium";
export const firefoxPath = process.env.VORDELIMUS_FIREFOX ?? "/usr/bin/firefox-esr";

// A test of the page, ended after three minutes at the latest, so that a page that hangs fails
// the test instead of the run (node's --test-timeout is newer than Debian 12's node 18).
export const test = (name, fn) => nodeTest(name, { timeout: 180000 }, fn);
// A test of what only Chromium's DevTools protocol reaches (touch events, installability,
// downloads to a folder): skipped, and said so, in the other engine.
export const chromiumTest = (name, fn) => nodeTest(name, {
  timeout: 180000, skip: engine === "chromium" ? false : "Chromium's DevTools protocol only" }, fn);

// Serves the folder as scripts/web.sh does (scripts/lib/site_server.mjs): its files, the
// precompressed ones to a browser that takes them. With transform(name, body), what each file's
// address answers instead (null: a 404), uncompressed.
export async function serve(dir = siteDir, { transform = null } = {}) {
  const server = await serveSite(dir, 0, { transform });
  return { url: `http://127.0.0.1:${server.address().port}/`,
           // Also the connections the browser keeps open: the site is gone, as offline.
           close: () => new Promise((resolve) => {
             server.close(resolve);
             server.closeAllConnections();
           }) };
}

// The headless browser with a profile of its own, which goes when the browser closes. Firefox
// takes firefoxPrefs into that profile (what WebDriver BiDi cannot set on a page).
export async function launch({ firefoxPrefs = {} } = {}) {
  const viewport = { width: 1300, height: 1000 };
  if (engine === "firefox") {
    // puppeteer-core makes Firefox's profile itself and removes it at the close.
    return puppeteer.launch({ browser: "firefox", executablePath: firefoxPath, headless: true,
                              defaultViewport: viewport, extraPrefsFirefox: firefoxPrefs });
  }
  const profile = mkdtempSync(join(tmpdir(), "vordelimus-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, args,
                                           defaultViewport: viewport });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page and waits until the program rests. With frozenClock the page's clock stands
// still at 0 and moves only by advanceClock, so the game's timer reads what the test says.
export async function openGame(browserOrContext, url, { frozenClock = false, before } = {}) {
  const page = await browserOrContext.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  if (frozenClock) {
    await page.evaluateOnNewDocument(() => {
      window.testClockMs = 0;
      performance.now = () => window.testClockMs;
    });
  }
  if (before) await before(page);
  await page.goto(url);
  await rest(page);
  return page;
}

export async function advanceClock(page, ms) {
  await page.evaluate((ms) => { window.testClockMs += ms; }, ms);
}

// The program waits for input and nothing is queued for it: what it drew is on the canvas.
export async function rest(page) {
  await page.waitForFunction(
      () => window.vordelimus && (vordelimus.exitCode !== null ||
                                  (vordelimus.waiting && vordelimus.queue.length === 0)),
      { timeout: 20000, polling: 10 });
}

// Waits for a dialog to be closed and its close event handled: the browser queues that event
// after the dialog is no longer open, and the handler gives the keys back to the game. Where the
// keys never come back the wait ends after five seconds and the caller's assertion says so.
export async function dialogClosed(page, id) {
  await page.waitForFunction((id) => !document.getElementById(id).open, { polling: 10 }, id);
  await page.waitForFunction(() => document.activeElement.id === "game",
                             { timeout: 5000, polling: 10 }).catch(() => {});
}

// Where game pixel (x, y) is on the page: the middle of its block.
export async function pagePoint(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("game").getBoundingClientRect();
    return { left: r.left, top: r.top, unit: r.width / 640 };
  });
  return { x: box.left + (x + 0.5) * box.unit, y: box.top + (y + 0.5) * box.unit };
}

// The canvas as colour values, 0xRRGGBB per game pixel: a canvas of the picture's own 640 x 480,
// or, where the page reduces the picture to a fractional size, the canvas's pixel that holds each
// game pixel's middle.
export async function canvasPixels(page) {
  const encoded = await page.evaluate(() => {
    const canvas = document.getElementById("game");
    const all = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const data = new Uint8Array(640 * 480 * 4);
    for (let y = 0; y < 480; ++y) {
      const from = Math.floor((2 * y + 1) * canvas.height / 960) * canvas.width;
      for (let x = 0; x < 640; ++x) {
        const at = 4 * (from + Math.floor((2 * x + 1) * canvas.width / 1280));
        data.set(all.subarray(at, at + 4), 4 * (y * 640 + x));
      }
    }
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  const rgba = Buffer.from(encoded, "base64");
  const pixels = new Uint32Array(640 * 480);
  for (let i = 0; i < pixels.length; ++i) {
    pixels[i] = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
  }
  return pixels;
}

// A PNG of 8-bit RGB or RGBA (as the browser's screenshots are) as { width, height, pixels },
// 0xRRGGBB per pixel, row by row.
export function decodePng(png) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
        throw new Error("a PNG of 8-bit RGB or RGBA without interlacing, please");
      }
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predicted) & 255;
    }
  }
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; ++i) {
    pixels[i] = (rows[i * channels] << 16) | (rows[i * channels + 1] << 8) | rows[i * channels + 2];
  }
  return { width, height, pixels };
}

// The standard 16-colour palette, as the program has it (platform/framebuffer.h).
export const palette = facts.palette;
export const goldenDir = new URL("../e2e/golden/", import.meta.url).pathname;
// The page's own golden screens, where its picture differs from the desktop's (the credit line
// names the platform); every other screen is the desktop's (tests/webhost/web_golden.h alike).
export const webGoldenDir = new URL("golden/", import.meta.url).pathname;

// A golden picture (tests/web/golden/NAME.txt, else tests/e2e/golden/NAME.txt: "background N",
// then each row as runs of "colour*count") as the colour values the screen shows: value 0 in
// the background entry.
export function goldenPixels(name) {
  const own = join(webGoldenDir, name + ".txt");
  const lines = readFileSync(existsSync(own) ? own : join(goldenDir, name + ".txt"), "latin1")
      .trimEnd().split("\n");
  const background = Number(lines[0].split(" ")[1]);
  const pixels = new Uint32Array(640 * 480);
  let at = 0;
  for (const row of lines.slice(1)) {
    for (const run of row.split(" ")) {
      const [colour, count] = run.split("*");
      const value = parseInt(colour, 16);
      pixels.fill(palette[value === 0 ? background : value], at, at + Number(count));
      at += Number(count);
    }
  }
  if (at !== pixels.length) throw new Error(`${name}: ${at} pixels, not 640 x 480`);
  return pixels;
}

// Nothing when the canvas shows the golden picture, else where it first differs.
export async function goldenMismatch(page, name) {
  const seen = await canvasPixels(page);
  const expected = goldenPixels(name);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < seen.length; ++i) {
    if (seen[i] !== expected[i]) {
      if (first < 0) first = i;
      ++differing;
    }
  }
  if (!differing) return null;
  const hex = (v) => "#" + v.toString(16).padStart(6, "0");
  const shot = join(tmpdir(), `vordelimus-web-${name}.png`);
  await page.screenshot({ path: shot });
  return `${differing} pixels differ from ${name}, the first at (${first % 640}, ` +
         `${Math.floor(first / 640)}): ${hex(seen[first])} where ${hex(expected[first])}; ` +
         `the page is in ${shot}`;
}

// For openGame's before: the browser's language is Language (navigator.language), as a browser
// set up for it reports it.
export const inLanguage = (language) => (page) => page.evaluateOnNewDocument((language) => {
  Object.defineProperty(navigator, "language", { get: () => language });
}, language);

// toplist.dat's bytes as the page keeps them in the browser's storage.
export async function storedToplist(page) {
  const text = await page.evaluate(() => localStorage.getItem("vordelimus/toplist.dat"));
  return text === null ? null : Buffer.from(text, "latin1");
}

// The few letters of the code page that the tests write readably.
const codePage = { "á": 0xA0, "é": 0x82, "í": 0xA1, "ó": 0xA2, "ö": 0x94, "ú": 0xA3, "ü": 0x81,
                   "Á": 0x8F, "É": 0x90, "Ö": 0x99, "Ü": 0x9A, "Ú": 0x97 };
export function codePageBytes(text) {
  return Buffer.from([...text].map((ch) => {
    if (ch.charCodeAt(0) < 0x80) return ch.charCodeAt(0);
    if (!(ch in codePage)) throw new Error(`no code-page byte for ${ch} here`);
    return codePage[ch];
  }));
}

const virtualKeys = { Tab: 9, Enter: 13, Escape: 27, Backspace: 8, " ": 32, ArrowUp: 38,
                      ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39, F5: 116, F11: 122 };

// One key press as the browser delivers it: key and code as KeyboardEvent has them. The
// DevTools protocol and WebDriver BiDi send it as the keyboard would (default actions and all),
// but neither has AltGr: a press with altGraph is dispatched by the page's script, with the
// modifier state an AltGr layout reports.
export async function pressKey(page, { key, code = "", shift = false, ctrl = false, alt = false,
                                       altGraph = false }) {
  // WebDriver BiDi types the keys of a US layout only: a dead key or another layout's letter
  // comes as AltGr does.
  const typable = /^[\x20-\x7e]$/.test(key) || key in virtualKeys;
  if (altGraph || (engine === "firefox" && !typable)) {
    await page.evaluate((init) => {
      document.activeElement.dispatchEvent(new KeyboardEvent("keydown", init));
    }, { key, code, shiftKey: shift, ctrlKey: ctrl, altKey: alt, modifierAltGraph: true,
         bubbles: true, cancelable: true });
    return;
  }
  if (engine === "firefox") {
    // WebDriver BiDi names a key by its value alone; the browser gives it its code and
    // modifiers.
    const held = [shift && "Shift", ctrl && "Control", alt && "Alt"].filter(Boolean);
    for (const modifier of held) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of held.reverse()) await page.keyboard.up(modifier);
    return;
  }
  const client = page.testClient ??= await page.createCDPSession();
  const modifiers = (alt ? 1 : 0) | (ctrl ? 2 : 0) | (shift ? 8 : 0);
  const printable = [...key].length === 1;
  const vk = virtualKeys[key] ?? (/^[a-z]$/i.test(key) ? key.toUpperCase().charCodeAt(0) : 0);
  await client.send("Input.dispatchKeyEvent", {
    type: printable && !ctrl && !alt ? "keyDown" : "rawKeyDown", key, code, modifiers,
    windowsVirtualKeyCode: vk, ...(printable && !ctrl && !alt ? { text: key, unmodifiedText: key } : {}) });
  await client.send("Input.dispatchKeyEvent", { type: "keyUp", key, code, modifiers,
                                                windowsVirtualKeyCode: vk });
}

// The page served and a browser started once for the tests of a file, and both ended after them:
// the tests reach them as site.server and site.browser.
export function serveAndLaunch() {
  const site = { server: null, browser: null };
  before(async () => {
    site.server = await serve();
    site.browser = await launch();
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.close();
  });
  return site;
}
