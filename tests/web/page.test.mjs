// The page around the game in headless chromium: the program at rest costs nothing, the keys the
// game uses stay the game's and the browser's shortcuts the browser's, the right button opens no
// menu, best times with the storage blocked, carrying toplist.dat in and out, and the end of the
// program with the offer to start again.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { codePageBytes, goldenMismatch, openGame, pagePoint, pressKey, rest,
         serveAndLaunch, storedToplist, test, chromiumTest } from "./support.mjs";

const site = serveAndLaunch();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const counters = (page) => page.evaluate(() => ({ waits: vordelimus.waits,
                                                  presents: vordelimus.presents }));

// Records, for every keydown and contextmenu, whether the page kept the browser from its default.
async function watchDefaults(page) {
  await page.evaluate(() => {
    window.modifierKeys = ["Shift", "Control", "Alt", "AltGraph", "Meta"];
    window.kept = [];
    for (const type of ["keydown", "contextmenu"]) {
      window.addEventListener(type, (e) => kept.push([type, e.key ?? "", e.defaultPrevented]));
    }
  });
}

test("at rest the program makes no wait and no present for ten seconds", async () => {
  const page = await openGame(site.browser, site.server.url);
  // The pointer crosses the game once; then the program must come to rest again.
  const at = await pagePoint(page, 320, 200);
  await page.mouse.move(at.x, at.y);
  await rest(page);
  const start = await counters(page);
  assert.ok(start.waits >= 1 && start.presents >= 1, JSON.stringify(start));
  await sleep(10000);
  assert.deepEqual(await counters(page), start);
  assert.equal(await page.evaluate(() => vordelimus.waiting), true);
  await page.close();
});

test("the game's keys stay the game's; the browser keeps its shortcuts", async () => {
  const page = await openGame(site.browser, site.server.url);
  await watchDefaults(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), "game", "focus at load");
  for (const key of [{ key: "Tab", code: "Tab" }, { key: " ", code: "Space" },
                     { key: "ArrowDown", code: "ArrowDown" }, { key: "Tab", code: "Tab", shift: true },
                     { key: "\\", code: "KeyQ", altGraph: true }, { key: "e", code: "KeyE" }]) {
    await pressKey(page, key);
    await rest(page);
  }
  // Synthetic presses: a real F5 or Ctrl+R would reload the page under the test.
  await page.evaluate(() => {
    for (const init of [{ key: "F5", code: "F5" }, { key: "r", code: "KeyR", ctrlKey: true },
                        { key: "ArrowLeft", code: "ArrowLeft", altKey: true }]) {
      document.activeElement.dispatchEvent(
          new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true }));
    }
  });
  // A modifier's own press (WebDriver BiDi sends one, as a keyboard does) is no key of the game.
  const keys = await page.evaluate(() => kept.filter(([, key]) => !modifierKeys.includes(key)));
  assert.deepEqual(keys, [
    ["keydown", "Tab", true], ["keydown", " ", true], ["keydown", "ArrowDown", true],
    ["keydown", "Tab", true], ["keydown", "\\", true], ["keydown", "e", true],
    ["keydown", "F5", false], ["keydown", "r", false], ["keydown", "ArrowLeft", false]]);
  assert.equal(await page.evaluate(() => document.activeElement.id), "game", "Tab left the game");
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
  await page.close();
});

test("the right button never opens the browser's menu over the game", async () => {
  const page = await openGame(site.browser, site.server.url);
  await watchDefaults(page);
  for (const [x, y] of [[320, 240], [5, 5], [639, 479]]) {
    const at = await pagePoint(page, x, y);
    await page.mouse.click(at.x, at.y, { button: "right" });
    await rest(page);
  }
  const kept = await page.evaluate(() => kept.filter(([type]) => type === "contextmenu"));
  assert.equal(kept.length, 3, "a right click gives a contextmenu event");
  assert.ok(kept.every(([, , prevented]) => prevented), JSON.stringify(kept));
  await page.close();
});

test("with the storage blocked the game runs and the page says so once", async () => {
  const page = await openGame(site.browser, site.server.url, {
    before: (p) => p.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "localStorage", {
        get() { throw new DOMException("The user denied storage.", "SecurityError"); } });
    }) });
  assert.equal(await goldenMismatch(page, "start_screen"), null);
  const notice = await page.evaluate(() => document.getElementById("notice").textContent);
  assert.match(notice, /will not be kept/);
  // The best-times view reads and writes toplist.dat all the same, in the page's memory.
  const at = await pagePoint(page, 50, 141);
  await page.mouse.click(at.x, at.y);
  await rest(page);
  assert.equal(await page.evaluate(() => document.getElementById("notice").textContent), notice);
  assert.equal(await page.evaluate(() => vordelimus.exitCode), null);
  await page.close();
});

// The download goes to a folder by the DevTools protocol.
chromiumTest("toplist.dat goes out and comes in through the page's buttons", async () => {
  const folder = mkdtempSync(join(tmpdir(), "vordelimus-toplist-"));
  try {
    const table = codePageBytes("12\r\n345\r\n678\r\nÉva\r\nÁron\r\nÜlkei\r\n");
    const chosen = join(folder, "toplist.dat");
    writeFileSync(chosen, table);
    const page = await openGame(site.browser, site.server.url);
    await (await page.$("#file")).uploadFile(chosen);
    await page.waitForSelector("#table-dialog[open]");
    await page.click("#table-yes");
    await page.waitForFunction(() => /loaded/.test(document.getElementById("notice").textContent));
    assert.deepEqual(await storedToplist(page), table);
    await page.reload();
    await rest(page);
    assert.deepEqual(await storedToplist(page), table, "the loaded table survives a reload");
    const client = await page.createCDPSession();
    const downloads = join(folder, "downloads");
    await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await page.click("#download");
    const saved = join(downloads, "toplist.dat");
    for (let i = 0; i < 100; ++i) {
      try {
        if (readFileSync(saved).length === table.length) break;
      } catch {}
      await sleep(50);
    }
    assert.deepEqual(readFileSync(saved), table);
    await page.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test("Esc ends the program with code 0, and the page starts it again", async () => {
  const page = await openGame(site.browser, site.server.url);
  await pressKey(page, { key: "Escape", code: "Escape" });
  await rest(page);
  assert.equal(await page.evaluate(() => vordelimus.exitCode), 0);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("ended")).display),
               "flex");
  await Promise.all([page.waitForNavigation(), page.click("#again")]);
  await rest(page);
  assert.equal(await page.evaluate(() => vordelimus.exitCode), null);
  assert.equal(await goldenMismatch(page, "start_screen"), null);
  await page.close();
});

test("Alt+Enter and F11 toggle full screen and reach the game as no key", async () => {
  const page = await openGame(site.browser, site.server.url);
  // What the page queues for the program: no key but a modifier's own press.
  await page.evaluate(() => {
    window.posted = [];
    const push = vordelimus.queue.push.bind(vordelimus.queue);
    vordelimus.queue.push = (event) => (posted.push(event), push(event));
  });
  const state = () => page.evaluate(() => [!!document.fullscreenElement,
                                           getComputedStyle(document.getElementById("bar")).display]);
  await pressKey(page, { key: "Enter", code: "Enter", alt: true });
  await page.waitForFunction(() => !!document.fullscreenElement);
  assert.deepEqual(await state(), [true, "none"]);
  await pressKey(page, { key: "F11", code: "F11" });
  await page.waitForFunction(() => !document.fullscreenElement);
  assert.deepEqual(await state(), [false, "flex"]);
  assert.deepEqual(await page.evaluate(() => posted.filter((e) => !["Alt"].includes(e.key))), [],
                   "a key reached the program");
  await page.close();
});

test("a press holds the pointer until its release, also off the game", async () => {
  const page = await openGame(site.browser, site.server.url);
  // What the page queues for the program.
  await page.evaluate(() => {
    window.posted = [];
    const push = vordelimus.queue.push.bind(vordelimus.queue);
    vordelimus.queue.push = (event) => (posted.push(event), push(event));
  });
  const at = await pagePoint(page, 600, 400);
  const bar = await page.evaluate(() => {
    const r = document.getElementById("bar").getBoundingClientRect();
    return { x: r.right - 5, y: r.top + r.height / 2 };
  });
  await page.mouse.move(at.x, at.y);
  await page.mouse.down({ button: "middle" });
  await page.mouse.move(bar.x, bar.y);
  await page.mouse.up({ button: "middle" });
  await rest(page);
  const posted = await page.evaluate(() => posted);
  assert.deepEqual(posted.filter((e) => e.kind === 2).map((e) => e.a), [4, 0],
                   "the middle button as the driver's 4, and its release over the bar");
  const last = posted.filter((e) => e.kind === 1).at(-1);
  assert.ok(last.a > 600 && last.b > 479, `the last position ${last.a}, ${last.b} is off the game`);
  await page.close();
});
