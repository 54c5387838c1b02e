// The seeded game of seeded_win.txt played on the page in headless chromium, with real pointer
// and key events: the canvas against the golden screens, a win by mouse and keyboard, the
// Hungarian name typed as key presses, the toplist.dat bytes in the browser's storage, the table
// after a reload, and Esc ending the program with code 0. tests/webhost plays the same script on
// the headless host, so both builds answer for the same pictures and bytes. The best time's
// replay that the win writes is kept beside the table, through a reload and a download and a
// load, is the committed page_best_time.replay byte for byte (which the native tests play
// headless to the same last frame), and plays on the page to that frame.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { advanceClock, chromiumTest, codePageBytes, engine, goldenMismatch, openGame, pagePoint,
         pressKey, rest, serveAndLaunch, storedToplist, test } from "./support.mjs";

const script = readFileSync(new URL("seeded_win.txt", import.meta.url), "utf8")
    .split("\n").map((text, i) => ({ line: i + 1, text }))
    .filter(({ text }) => text.trim() && !text.startsWith("#"));

// The script's escaped text as bytes: \r and \n as CR and LF, letters through the code page.
function expectedBytes(escaped) {
  return codePageBytes(escaped.replace(/\\r/g, "\r").replace(/\\n/g, "\n"));
}

const site = serveAndLaunch();

// Plays the script's steps on the page, from the first up to the one for which stop says true
// (that step is taken, but the page is not waited on after it). True when the script ended the
// program.
async function play(page, stop = () => false) {
  let ended = false;
  for (const { line, text } of script) {
    const [verb, ...words] = text.split(" ");
    const rest_ = text.slice(verb.length + 1);
    const where = `seeded_win.txt line ${line}: ${text}`;
    switch (verb) {
      case "seed":
        break;
      case "golden":
        assert.equal(await goldenMismatch(page, words[0]), null, where);
        break;
      case "move": {
        const at = await pagePoint(page, Number(words[0]), Number(words[1]));
        await page.mouse.move(at.x, at.y);
        break;
      }
      case "click": {
        const at = await pagePoint(page, Number(words[0]), Number(words[1]));
        await page.mouse.move(at.x, at.y);
        await rest(page);
        await page.mouse.down({ button: words[2] });
        await rest(page);
        await page.mouse.up({ button: words[2] });
        break;
      }
      case "key":
        await pressKey(page, { key: words[0] === "space" ? " " : words[0], code: words[1],
                               shift: words.includes("shift"), ctrl: words.includes("ctrl"),
                               alt: words.includes("alt"), altGraph: words.includes("altgraph") });
        break;
      case "type":
        for (const ch of rest_) {
          const letter = /^[a-z]$/i.test(ch);
          await pressKey(page, { key: ch, code: ch === " " ? "Space" : letter ? "Key" + ch.toUpperCase() : "",
                                 shift: ch !== ch.toLowerCase() });
          await rest(page);
        }
        break;
      case "advance":
        await advanceClock(page, Number(words[0]));
        break;
      case "toplist":
        assert.deepEqual(await storedToplist(page), expectedBytes(rest_), where);
        break;
      case "reload":
        await page.reload();
        break;
      case "end":
        assert.equal(await page.evaluate(() => vordelimus.exitCode), Number(words[0]), where);
        assert.match(await page.evaluate(() => document.getElementById("ended").innerText),
                     /The game has ended\.[\s\S]*Start again/, where);
        ended = true;
        break;
      default:
        assert.fail(`${where}: unknown step`);
    }
    if (stop(verb, words)) return ended;
    await rest(page);
  }
  return ended;
}

const seed = script.find(({ text }) => text.startsWith("seed ")).text.split(" ")[1];

// Each test in a browser context of its own: a storage of its own, empty at the start.
test("the seeded game plays on the page as on the headless host", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await openGame(context, `${site.server.url}?seed=${seed}`, { frozenClock: true });
  assert.equal(await storedToplist(page), null);
  assert.ok(await play(page), "the script ends the program");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a tab closed right after the record's Enter keeps the record", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await openGame(context, `${site.server.url}?seed=${seed}`, { frozenClock: true });
  assert.equal(await storedToplist(page), null);
  // The Enter that ends the name saves the table; the tab closes at once, unwaited.
  await play(page, (verb, words) => verb === "key" && words[0] === "Enter");
  await page.close();
  const expected = expectedBytes(script.find(({ text }) => text.startsWith("toplist ")).text
                                     .slice("toplist ".length));
  const next = await openGame(context, site.server.url);
  assert.deepEqual(await storedToplist(next), expected);
  await context.close();
});

// The replay that the page recorded, committed: tests/webhost/watched_replay_test.cpp plays it
// headless. VORDELIMUS_UPDATE_GOLDEN=1 takes a new one, as for the golden screens.
const recordedReplay = new URL("page_best_time.replay", import.meta.url).pathname;
const storedFile = (page, name) => page.evaluate((name) => {
  const text = localStorage.getItem("vordelimus/" + name);
  return text === null ? null : text;
}, name).then((text) => (text === null ? null : Buffer.from(text, "latin1")));
const folderFile = (page, name) => page.evaluate((name) => {
  try {
    return String.fromCharCode(...Module.FS.readFile("/vordelimus/" + name));
  } catch (e) {
    return null;
  }
}, name).then((text) => (text === null ? null : Buffer.from(text, "latin1")));

test("the best time won on the page keeps its replay, which plays to the same last frame", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await openGame(context, `${site.server.url}?seed=${seed}`, { frozenClock: true });
  await play(page, (verb) => verb === "toplist");
  const replay = await storedFile(page, "toplist-1.replay");
  assert.ok(replay, "the win's replay is in the storage");
  assert.equal(await storedFile(page, "toplist-2.replay"), null);
  assert.deepEqual(await folderFile(page, "toplist-1.replay"), replay);
  // Chromium's events come in the same pumps at every run: the same file. Firefox's WebDriver
  // BiDi hands the pointer's moves over in other pumps: another file, but the same game, which
  // plays to the same last frame below.
  if (engine === "chromium") {
    if (process.env.VORDELIMUS_UPDATE_GOLDEN) writeFileSync(recordedReplay, replay);
    assert.deepEqual(replay, readFileSync(recordedReplay), "the page records as it did before");
  }
  const folder = mkdtempSync(join(tmpdir(), "vordelimus-recorded-"));
  const recorded = join(folder, "toplist-1.replay");
  writeFileSync(recorded, replay);
  assert.match(replay.toString("latin1"),
               /^vordelimus-replay 1\nprogram \S+\ncredit =WebAssembly\nseed 424242\n/);

  // Through a reload it stays, and goes back into the program's folder.
  await page.reload();
  await rest(page);
  assert.deepEqual(await storedFile(page, "toplist-1.replay"), replay);
  assert.deepEqual(await folderFile(page, "toplist-1.replay"), replay);

  assert.deepEqual(page.errors, []);
  await page.close();

  // Watched on the page (on the real clock), it shows the won field from its start to the
  // name's Enter.
  const viewer = await openGame(context, site.server.url);
  await Promise.all([viewer.waitForNavigation(),
                     (await viewer.$("#watch-file")).uploadFile(recorded)]);
  rmSync(folder, { recursive: true, force: true });
  await viewer.waitForFunction(() => vordelimus.playbackState, { polling: 10 });
  for (let i = 0; i < 4; ++i) await pressKey(viewer, { key: "+", code: "NumpadAdd" });
  await viewer.waitForFunction(() => vordelimus.playbackState.ended, { polling: 10 });
  await rest(viewer);
  assert.equal(await goldenMismatch(viewer, "page_best_time_replay_end"), null);
  // What the replayed run saved stayed in its scratch folder: the stored files are the player's.
  assert.deepEqual(await storedFile(viewer, "toplist-1.replay"), replay);
  assert.deepEqual(await storedToplist(viewer), expectedBytes(script.find(({ text }) =>
      text.startsWith("toplist ")).text.slice("toplist ".length)));
  assert.deepEqual(viewer.errors, []);
  await context.close();
});

// The seeded win played on a fresh profile: the table and the replay it stored.
async function wonTable() {
  const context = await site.browser.createBrowserContext();
  const page = await openGame(context, `${site.server.url}?seed=${seed}`, { frozenClock: true });
  await play(page, (verb) => verb === "toplist");
  return { context, page, table: await storedToplist(page),
           replay: await storedFile(page, "toplist-1.replay") };
}

chromiumTest("the best times' replays are saved beside toplist.dat", async () => {
  const folder = mkdtempSync(join(tmpdir(), "vordelimus-saved-"));
  try {
    const { context, page, table, replay } = await wonTable();
    const client = await page.createCDPSession();
    await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder,
                                                       browserContextId: context.id });
    await page.click("#download");
    const saved = (name) => join(folder, name);
    for (let i = 0; i < 100 && !(existsSync(saved("toplist.dat")) &&
                                 existsSync(saved("toplist-1.replay"))); ++i) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.deepEqual(readFileSync(saved("toplist.dat")), table);
    assert.deepEqual(readFileSync(saved("toplist-1.replay")), replay);
    assert.equal(existsSync(saved("toplist-2.replay")), false, "no replay where no best time is");
    await context.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test("the best times' replays load back with toplist.dat, and Undo load takes them back", async () => {
  const folder = mkdtempSync(join(tmpdir(), "vordelimus-load-"));
  try {
    const won = await wonTable();
    const { table, replay } = won;
    await won.context.close();
    const saved = (name) => join(folder, name);
    writeFileSync(saved("toplist.dat"), table);
    writeFileSync(saved("toplist-1.replay"), replay);

    // Into a fresh profile, both at once: the confirmation shows which times carry a replay.
    const fresh = await site.browser.createBrowserContext();
    const other = await openGame(fresh, site.server.url);
    await (await other.$("#file")).uploadFile(saved("toplist.dat"), saved("toplist-1.replay"));
    await other.waitForSelector("#table-dialog[open]");
    const rows = await other.evaluate(() => [...document.querySelectorAll("#table-rows tr")]
        .map((row) => [...row.cells].map((cell) => cell.textContent)));
    assert.deepEqual(rows.map((row) => row[3]), ["yes", "no", "no"]);
    await other.click("#table-yes");
    assert.deepEqual(await storedToplist(other), table);
    assert.deepEqual(await storedFile(other, "toplist-1.replay"), replay);
    await other.reload();
    await rest(other);
    assert.deepEqual(await folderFile(other, "toplist-1.replay"), replay);
    // Undo load takes the replay away with the table: the default table had none.
    await other.click("#restore");
    assert.equal(await storedFile(other, "toplist-1.replay"), null);
    assert.equal(await folderFile(other, "toplist-1.replay"), null);
    await other.click("#restore");
    assert.deepEqual(await storedFile(other, "toplist-1.replay"), replay);
    // A replay the reader refuses is refused with its line, and nothing changes; so is a load
    // without a table.
    mkdirSync(join(folder, "broken"));
    const broken = join(folder, "broken", "toplist-2.replay");
    writeFileSync(broken, replay.toString("latin1").replace("\nlevel 1\n", "\nlevel one\n"));
    for (const [files, reason] of [[[saved("toplist.dat"), broken], /toplist-2\.replay: line 5: /],
                                   [[saved("toplist-1.replay")], /none of the files is a toplist\.dat/]]) {
      await (await other.$("#file")).uploadFile(...files);
      await other.waitForSelector("#refusal[open]");
      assert.match(await other.$eval("#refusal", (dialog) => dialog.innerText), reason);
      await other.click("#refusal-close");
      await other.waitForFunction(() => !document.getElementById("refusal").open);
      assert.deepEqual(await storedFile(other, "toplist-1.replay"), replay);
      assert.deepEqual(await storedToplist(other), table);
    }
    await fresh.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
