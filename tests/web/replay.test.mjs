// Replays watched on the page: tests/main/won_game.replay played with the bar and the keys
// (paused, nothing runs: no wait and no frame for two seconds; the speeds from x1/4 to x16; a step
// while paused; Esc ends), to the golden last frame that the native tests also find at the end
// of the same replay played headless (tests/webhost/watched_replay_test.cpp); ?replay= of this
// site only; a replay that the program's reader refuses, told with its line, and the game as
// usual; a replay that this program plays otherwise, ended with its line; a replay chosen as a
// file.
import assert from "node:assert/strict";
import { copyFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";
import { goldenMismatch, launch, openGame, pagePoint, pressKey, rest, serve, siteDir,
         test } from "./support.mjs";

const wonGame = new URL("../main/won_game.replay", import.meta.url).pathname;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The site with replays beside the page, served twice: from this site and from another (another
// port of the loopback is another origin).
const site = { dir: null, server: null, other: null, browser: null };
before(async () => {
  site.dir = mkdtempSync(join(tmpdir(), "vordelimus-replay-site-"));
  cpSync(siteDir, site.dir, { recursive: true });
  copyFileSync(wonGame, join(site.dir, "won.replay"));
  // A pump that waited made one that does not: the program reads otherwise from there.
  writeFileSync(join(site.dir, "other.replay"),
                readFileSync(wonGame, "latin1").replace("\n0 wait 1\n", "\n0 poll 1\n"));
  writeFileSync(join(site.dir, "bad.replay"),
                "vordelimus-replay 1\nprogram 0.1\ncredit =SDL2%20alapon\nseed 1\nlevel 9\n" +
                "recording whole\nend\n");
  site.server = await serve(site.dir);
  site.other = await serve(site.dir);
  site.browser = await launch();
});
after(async () => {
  await site.browser?.close();
  await site.server?.close();
  await site.other?.close();
  rmSync(site.dir, { recursive: true, force: true });
});

const state = (page) => page.evaluate(() => vordelimus.playbackState);
const counters = (page) => page.evaluate(() => [vordelimus.waits, vordelimus.presents]);
const barText = (page) => page.$eval("#play-state", (element) => element.textContent);
async function until(page, test, what) {
  await page.waitForFunction(test, { timeout: 30000, polling: 10 }).catch(() => {
    throw new Error(`never: ${what}`);
  });
}
const waitForState = (page, check, what) =>
  until(page, `vordelimus.playbackState && (${check})(vordelimus.playbackState)`, what);

test("a replay plays on the page: paused it rests, the speeds, a step, the end, Esc", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(`${site.server.url}?replay=won.replay`);
  await waitForState(page, (s) => s.speed === "x1" && !s.paused, "the replay plays at x1");
  assert.equal(await page.$eval("#playback", (element) => element.hidden), false);
  assert.equal(await page.$eval("#download", (element) => element.hidden), true);
  assert.match(await barText(page), /^Replay x1 · 0:0\d \/ 0:12$/);

  await pressKey(page, { key: " ", code: "Space" });
  await waitForState(page, (s) => s.paused, "Space pauses");
  assert.equal(await page.$eval("#play-pause", (element) => element.textContent), "Resume");
  await until(page, "vordelimus.waiting && vordelimus.queue.length === 0", "the pause waits");
  // At rest: no wait ends and no frame goes out for two seconds, and the pointer and the game's
  // keys change nothing.
  const resting = await counters(page);
  const paused = await state(page);
  await sleep(2000);
  assert.deepEqual(await counters(page), resting, "paused, nothing ran");
  const cell = await pagePoint(page, 300, 100);
  await page.mouse.click(cell.x, cell.y);
  await pressKey(page, { key: "e", code: "KeyE" });
  await pressKey(page, { key: "Enter", code: "Enter" });
  await sleep(200);
  assert.deepEqual(await counters(page), resting, "the pointer and the game's keys do nothing");
  assert.deepEqual(await state(page), paused);

  // Right steps to the next input and pauses again; Space does not open any button.
  await pressKey(page, { key: "ArrowRight", code: "ArrowRight" });
  await until(page, `vordelimus.presents > ${resting[1]} && vordelimus.playbackState.paused &&
                     vordelimus.waiting`, "a step shows the next input, paused again");
  assert.ok((await state(page)).atMs >= paused.atMs);

  // The speeds, by the keys and by the bar's buttons, halved and doubled within x1/4 and x16.
  const speeds = [];
  const speed = async () => (await state(page)).speed;
  for (const key of ["-", "-", "-"]) {
    await pressKey(page, { key, code: "Minus" });
    await sleep(50);
    speeds.push(await speed());
  }
  await page.click("#play-faster");
  await sleep(50);
  speeds.push(await speed());
  for (let i = 0; i < 6; ++i) {
    await pressKey(page, { key: "+", code: "NumpadAdd" });
    await sleep(50);
    speeds.push(await speed());
  }
  await page.click("#play-slower");
  await sleep(50);
  speeds.push(await speed());
  assert.deepEqual(speeds, ["x1/2", "x1/4", "x1/4", "x1/2", "x1", "x2", "x4", "x8", "x16", "x16",
                            "x8"]);
  assert.equal(await page.evaluate(() => document.activeElement.id), "game",
               "a click on the bar gives the keys back");
  const changed = await state(page);
  assert.equal(changed.paused, true, "the speed changes while paused");
  assert.ok(changed.atMs < 12000, "paused, the replay stays where it was");

  // Resumed at x8 the replay plays to its end, whose last frame stays.
  await page.click("#play-pause");
  await waitForState(page, (s) => s.ended, "the replay ends");
  await rest(page);
  assert.equal(await goldenMismatch(page, "won_game_replay_end"), null);
  assert.match(await barText(page), /^Replay x8 · 0:12 \/ 0:12 · ended$/);
  assert.equal(await page.$eval("#play-pause", (element) => element.disabled), true);
  const ended = await counters(page);
  await sleep(1000);
  assert.deepEqual(await counters(page), ended, "the last frame stays without a wait or a frame");
  assert.equal(await page.evaluate(() => vordelimus.exitCode), null);

  await pressKey(page, { key: "Escape", code: "Escape" });
  await until(page, "vordelimus.exitCode !== null", "Esc ends");
  assert.equal(await page.evaluate(() => vordelimus.exitCode), 0);
  assert.match(await page.$eval("#ended", (element) => element.innerText),
               /The replay has ended\.[\s\S]*Watch again[\s\S]*Play the game/);
  assert.deepEqual(errors, []);
  // "Play the game" plays: no replay, the page's own buttons.
  await Promise.all([page.waitForNavigation(), page.click("#play")]);
  await rest(page);
  assert.equal(await page.$eval("#playback", (element) => element.hidden), true);
  assert.equal(await page.$eval("#download", (element) => element.hidden), false);
  assert.equal(await goldenMismatch(page, "start_screen"), null);
  await context.close();
});

test("the bar speaks the page's language and takes the keys after F2", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => localStorage.setItem("vordelimus/language", "hu"));
  await page.goto(`${site.server.url}?replay=won.replay`);
  await waitForState(page, (s) => !s.paused, "the replay plays");
  await page.click("#play-pause");
  await waitForState(page, (s) => s.paused, "the bar's button pauses");
  assert.match(await barText(page), /^Visszajátszás x1 · 0:\d\d \/ 0:12 · szünetel$/);
  assert.equal(await page.$eval("#play-pause", (element) => element.textContent), "Tovább");
  await page.click("#language");
  assert.match(await barText(page), /^Replay x1 · 0:\d\d \/ 0:12 · paused$/);
  // F2 goes to the bar's first button and back, Enter presses it there.
  await pressKey(page, { key: "F2", code: "F2" });
  assert.equal(await page.evaluate(() => document.activeElement.id), "play-pause");
  await page.keyboard.press("Enter");
  await waitForState(page, (s) => !s.paused, "Enter on the focused button resumes");
  await pressKey(page, { key: "F2", code: "F2" });
  assert.equal(await page.evaluate(() => document.activeElement.id), "game");
  await page.click("#play-end");
  await until(page, "vordelimus.exitCode === 0", "the bar's End ends");
  await context.close();
});

test("a replay that this program plays otherwise ends with its line said", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${site.server.url}?replay=other.replay`);
  await until(page, "vordelimus.exitCode !== null", "the replay ends");
  assert.equal(await page.evaluate(() => vordelimus.exitCode), 1);
  const told = await page.$eval("#ended", (element) => element.innerText);
  assert.match(told, /The game ended with an error \(code 1\)/);
  assert.match(told, /line \d+ of the replay: .*does not match this program/);
  await context.close();
});

// A replay that is not watched: the reason told in the refusal dialog and the notice, and the
// game as usual.
async function expectRefused(url, reason) {
  const context = await site.browser.createBrowserContext();
  const page = await openGame(context, url);
  await page.waitForSelector("#refusal[open]");
  const told = await page.$eval("#refusal", (dialog) => dialog.innerText);
  assert.match(told, /^This replay cannot be watched\n/, url);
  assert.match(told, reason, url);
  assert.match(told, /The game starts as usual\./, url);
  assert.match(await page.$eval("#notice", (element) => element.textContent), reason, url);
  await page.click("#refusal-close");
  await rest(page);
  assert.equal(await page.$eval("#playback", (element) => element.hidden), true, url);
  assert.equal(await page.evaluate(() => vordelimus.playbackState), null, url);
  assert.equal(await goldenMismatch(page, "start_screen"), null, url);
  assert.deepEqual(page.errors, [], url);
  await context.close();
}

test("?replay= is fetched from this site only; a refused replay is told and the game plays", async () => {
  await expectRefused(`${site.server.url}?replay=${encodeURIComponent(`${site.other.url}won.replay`)}`,
                      /only from this site/);
  await expectRefused(`${site.server.url}?replay=bad.replay`,
                      /cannot be watched: line 5: .*level/);
  await expectRefused(`${site.server.url}?replay=missing.replay`, /did not load \(404/);
  // The same file from this site by its whole address plays.
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${site.server.url}?replay=${encodeURIComponent(`${site.server.url}won.replay`)}`);
  await waitForState(page, (s) => !s.paused, "the replay plays");
  await context.close();
});

test("a replay chosen as a file plays; one the reader refuses is told with its line", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await openGame(context, site.server.url);
  await (await page.$("#watch-file")).uploadFile(join(site.dir, "bad.replay"));
  await page.waitForSelector("#refusal[open]");
  assert.match(await page.$eval("#refusal", (dialog) => dialog.innerText), /line 5: /);
  await page.click("#refusal-close");
  await rest(page);
  assert.equal(await page.$eval("#playback", (element) => element.hidden), true);

  await Promise.all([page.waitForNavigation(),
                     (await page.$("#watch-file")).uploadFile(join(site.dir, "won.replay"))]);
  await waitForState(page, (s) => !s.paused, "the chosen replay plays");
  for (let i = 0; i < 4; ++i) await pressKey(page, { key: "+", code: "NumpadAdd" });
  await waitForState(page, (s) => s.ended, "the chosen replay ends");
  await rest(page);
  assert.equal(await goldenMismatch(page, "won_game_replay_end"), null);
  await pressKey(page, { key: "Escape", code: "Escape" });
  await until(page, "vordelimus.exitCode === 0", "Esc ends");
  // Watch again: the same file once more, handed on to the next start.
  await Promise.all([page.waitForNavigation(), page.click("#again")]);
  await waitForState(page, (s) => !s.paused, "watched again");
  // A reload after that plays the game: the file was handed on once.
  await page.reload();
  await rest(page);
  assert.equal(await page.$eval("#playback", (element) => element.hidden), true);
  await context.close();
});
