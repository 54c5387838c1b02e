// The site around the page: what its server sends (each file precompressed to a browser that
// takes it, with its type, revalidated), the service worker that keeps it (the page starts and
// starts again offline after one visit, a new build's files replace the old ones), the web app
// that Chromium would install (its manifest and icons in either engine), the message the page
// shows when its program does not come, and the page without JavaScript.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { get } from "node:http";
import { join } from "node:path";
import { after, before } from "node:test";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { chromiumTest, engine, goldenMismatch, launch, openGame, pressKey, rest, serve, siteDir,
         test } from "./support.mjs";

let browser = null;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

function fetchRaw(url, headers = {}) {
  return new Promise((resolve, reject) => {
    get(url, { headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
                                          body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

const siteFiles = readdirSync(siteDir).filter((name) => !/\.(gz|br)$/.test(name));

test("the server sends each file precompressed as the browser takes it, with its type", async () => {
  const server = await serve();
  try {
    assert.deepEqual(siteFiles.sort(), ["icon-192.png", "icon-512.png", "icon.svg", "index.html",
                                        "index.js", "index.wasm", "manifest.webmanifest", "sw.js"]);
    const decode = { br: brotliDecompressSync, gzip: gunzipSync, identity: (b) => b };
    const types = { html: /^text\/html/, js: /^text\/javascript/, wasm: /^application\/wasm$/,
                    webmanifest: /^application\/manifest\+json$/, png: /^image\/png$/,
                    svg: /^image\/svg\+xml$/ };
    for (const name of siteFiles) {
      const bytes = readFileSync(join(siteDir, name));
      for (const [accept, encoding] of [["gzip, deflate, br", "br"], ["gzip", "gzip"],
                                        ["br;q=0, gzip", "gzip"], ["", "identity"]]) {
        const answer = await fetchRaw(server.url + name, { "accept-encoding": accept });
        const what = `${name} for "${accept}"`;
        assert.equal(answer.status, 200, what);
        assert.equal(answer.headers["content-encoding"] ?? "identity", encoding, what);
        assert.match(answer.headers["content-type"], types[name.split(".").pop()], what);
        assert.equal(answer.headers.vary, "Accept-Encoding", what);
        assert.ok(decode[encoding](answer.body).equals(bytes), `${what}: not the file's bytes`);
        if (encoding !== "identity") {
          assert.ok(answer.body.length < bytes.length, `${what}: no smaller`);
        }
        const again = await fetchRaw(server.url + name, { "accept-encoding": accept,
                                                          "if-none-match": answer.headers.etag });
        assert.equal(again.status, 304, `${what}: not revalidated`);
      }
    }
    assert.equal((await fetchRaw(server.url)).body.toString(),
                 readFileSync(join(siteDir, "index.html"), "utf8"), "the folder's address");
    for (const name of ["index.wasm.br", "missing.js", "../CMakeCache.txt"]) {
      assert.equal((await fetchRaw(server.url + name)).status, 404, name);
    }
  } finally {
    await server.close();
  }
});

// The worker in control of the page and its cache filled.
async function keptForOffline(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 8;
  }, { timeout: 20000, polling: 50 });
}

test("after one visit the page starts, and starts again, without the network", async () => {
  const server = await serve();
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, server.url);
    await keptForOffline(page);
    await server.close();
    await page.reload();
    await rest(page);
    assert.equal(await goldenMismatch(page, "start_screen"), null, "the page reloaded offline");
    // Esc ends the program; the page's offer to start again works offline too.
    await pressKey(page, { key: "Escape", code: "Escape" });
    await rest(page);
    assert.equal(await page.evaluate(() => vordelimus.exitCode), 0);
    await Promise.all([page.waitForNavigation(), page.click("#again")]);
    await rest(page);
    assert.equal(await goldenMismatch(page, "start_screen"), null, "started again offline");
    const next = await openGame(context, server.url + "?seed=7");
    assert.equal(await goldenMismatch(next, "start_screen"), null, "a new visit offline");
    assert.deepEqual([...page.errors, ...next.errors], []);
  } finally {
    await context.close();
    await server.close();
  }
});

test("a new build's worker replaces the old files and deletes their cache", async () => {
  // The same address serves one build, then another: a page that says so and a worker whose
  // cache has another name.
  let build = "old";
  const worker = readFileSync(join(siteDir, "sw.js"), "utf8");
  const oldName = worker.match(/const cacheName = "([^"]+)"/)[1];
  const server = await serve(siteDir, { transform: (name, body) => {
    if (build === "old") return body;
    if (name === "/sw.js") return Buffer.from(worker.replace(oldName, "vordelimus-newbuild"));
    if (name === "/index.html") {
      return Buffer.from(body.toString().replace("<title>", "<!-- new build --><title>"));
    }
    return body;
  } });
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, server.url);
    await keptForOffline(page);
    assert.deepEqual(await page.evaluate(() => caches.keys()), [oldName]);
    build = "new";
    await page.reload();
    await rest(page);
    assert.match(await page.content(), /new build/, "online, the server's page");
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === "vordelimus-newbuild";
    }, { timeout: 20000, polling: 50 });
    await server.close();
    await page.reload();
    await rest(page);
    assert.match(await page.content(), /new build/, "offline, the new build's page");
  } finally {
    await context.close();
    await server.close();
  }
});

chromiumTest("Chromium finds the page installable", async () => {
  const server = await serve();
  try {
    const page = await openGame(browser, server.url);
    const client = await page.createCDPSession();
    await keptForOffline(page);
    const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const { url } = await client.send("Page.getAppManifest");
    assert.equal(url, server.url + "manifest.webmanifest");
    await page.close();
  } finally {
    await server.close();
  }
});

test("the web app is full screen, landscape and black, with the mine as its icons", async () => {
  const server = await serve();
  try {
    const page = await openGame(browser, server.url);
    const manifest = await page.evaluate(async () =>
      (await fetch(document.querySelector("link[rel=manifest]").href)).json());
    assert.equal(manifest.display, "fullscreen");
    assert.equal(manifest.orientation, "landscape");
    assert.equal(manifest.background_color, "#000000");
    // Each icon as the browser decodes it: its size, the mine's red beside the middle, clear
    // corners.
    const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      const side = image.naturalWidth || 130;
      const pen = Object.assign(document.createElement("canvas"), { width: side, height: side })
          .getContext("2d");
      pen.drawImage(image, 0, 0, side, side);
      const at = (x, y) => [...pen.getImageData(x, y, 1, 1).data];
      return { sizes: icon.sizes, side, height: image.naturalHeight,
               middle: at(side / 2 + side / 13, side / 2 + side / 13), corner: at(0, 0) };
    })), manifest.icons);
    assert.deepEqual(icons.map((icon) => icon.sizes), ["192x192", "512x512", "any"]);
    for (const icon of icons) {
      if (icon.sizes !== "any") assert.equal(`${icon.side}x${icon.height}`, icon.sizes);
      assert.deepEqual(icon.middle, [0xAA, 0, 0, 255], JSON.stringify(icon));
      assert.equal(icon.corner[3], 0, JSON.stringify(icon));
    }
    const favicon = await page.evaluate(() => document.querySelector("link[rel=icon]").href);
    assert.equal(favicon, server.url + "icon.svg");
    await page.close();
  } finally {
    await server.close();
  }
});

// Each failure as a server or a network gives it: the page's message names the file, in both
// languages, and offers to try again.
const failures = [
  { what: "no index.wasm", file: "index.wasm", transform: (name, body) => name === "/index.wasm" ? null : body },
  { what: "no index.js", file: "index.js", transform: (name, body) => name === "/index.js" ? null : body },
  { what: "an index.wasm that is no program", file: "index.wasm",
    transform: (name, body) => name === "/index.wasm" ? Buffer.from("not a program") : body },
  { what: "an index.js that does not run", file: "index.js",
    transform: (name, body) => name === "/index.js" ? Buffer.from("Module.(") : body },
];
for (const { what, file, transform } of failures) {
  test(`a page with ${what} says so in both languages`, async () => {
    const server = await serve(siteDir, { transform });
    try {
      const page = await browser.newPage();
      await page.goto(server.url);
      await page.waitForSelector("#failed:not([hidden])", { visible: true, timeout: 20000 });
      const text = await page.evaluate(() => document.getElementById("failed").innerText);
      assert.match(text, new RegExp(`nem indult el: az ${file.replace(".", "\\.")}`), text);
      assert.match(text, new RegExp(`The game did not start: ${file.replace(".", "\\.")}`), text);
      assert.match(text, /Újra \/ Try again/, text);
      assert.equal(await page.evaluate(() => document.activeElement.id), "retry");
      await page.screenshot({ path: join(process.env.TMPDIR ?? "/tmp",
                                         `vordelimus-web-failed-${what.replace(/\W+/g, "-")}.png`) });
      await page.close();
    } finally {
      await server.close();
    }
  });
}

// Scripts are turned off by the DevTools protocol in Chromium, by a preference of the profile in
// Firefox.
test("without JavaScript the page says what it needs, in both languages", async () => {
  const server = await serve();
  const noScripts = engine === "firefox"
      ? await launch({ firefoxPrefs: { "javascript.enabled": false } }) : browser;
  try {
    const page = await noScripts.newPage();
    if (engine === "chromium") await page.setJavaScriptEnabled(false);
    await page.goto(server.url);
    const text = await page.evaluate(() => document.body.innerText);
    assert.match(text, /JavaScript kell/);
    assert.match(text, /needs JavaScript/);
    await page.screenshot({ path: join(process.env.TMPDIR ?? "/tmp",
                                       `vordelimus-web-noscript-${engine}.png`) });
    await page.close();
  } finally {
    if (noScripts !== browser) await noScripts.close();
    await server.close();
  }
});
