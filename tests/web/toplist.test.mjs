// toplist.dat offered to the page: a file the game could not have written is refused with the
// reason and the stored table stays; a valid one needs a confirmation that shows its table, and
// the table it replaced comes back by "Undo load"; saving with no table yet offers the game's
// default table; and a file dialog closed without a file gives the keys back to the game.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { chromiumTest, codePageBytes, dialogClosed, openGame, pagePoint, pressKey, rest,
         serveAndLaunch, storedToplist, test } from "./support.mjs";

const site = serveAndLaunch();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const first = codePageBytes("12\r\n345\r\n678\r\nÉva\r\nÁron\r\nÜlkei\r\n");
const second = codePageBytes("7\r\n32767\r\n0\r\nZoé\r\n\r\nÖdön Úr\r\n");
const defaultBytes = Buffer.from("50\r\n1500\r\n3000\r\nBajnok\r\nM\xA2ricka\r\nT\x94rpicur\r\n",
                                 "latin1");

// A folder for the files a test offers; each offer writes the bytes there and hands the file to
// the page's file input.
function files() {
  const folder = mkdtempSync(join(tmpdir(), "vordelimus-offer-"));
  let count = 0;
  return {
    folder,
    async offer(page, bytes) {
      const path = join(folder, `${++count}`, "toplist.dat");
      mkdirSync(dirname(path));
      writeFileSync(path, bytes);
      await page.evaluate(() => { document.getElementById("notice").textContent = ""; });
      await (await page.$("#file")).uploadFile(path);
    },
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}

const noticeText = (page) => page.evaluate(() => document.getElementById("notice").textContent);
const dialogRows = (page) => page.evaluate(() => [...document.querySelectorAll("#table-rows tr")]
    .map((row) => [...row.cells].map((cell) => cell.textContent)));
// Each test in a browser context of its own: storage of its own, and no table at first.
async function freshPage() {
  const context = await site.browser.createBrowserContext();
  const page = await openGame(context, site.server.url);
  page.context = context;
  return page;
}
const focused = (page) => page.evaluate(() => document.activeElement.id);

async function confirmOffer(page, yes) {
  await page.waitForSelector("#table-dialog[open]");
  const rows = await dialogRows(page);
  await page.click(yes ? "#table-yes" : "#table-no");
  await page.waitForFunction(() => !document.querySelector("#table-dialog[open]"));
  return rows;
}

test("a file the game could not have written is refused with the reason; the table stays", async () => {
  const offers = files();
  try {
    const page = await freshPage();
    await offers.offer(page, first);
    await confirmOffer(page, true);
    const cases = [
      ["random bytes", randomBytes(10 * 1024), /10240 bytes/],
      ["an empty file", Buffer.alloc(0), /empty/],
      ["five megabytes", Buffer.alloc(5 * 1024 * 1024, "1"), /5242880 bytes/],
      ["LF line ends", Buffer.from("50\n1500\n3000\nA\nB\nC\n"), /not six lines.*line 1/],
      ["a word for a time", Buffer.from("50\r\nfast\r\n3000\r\nA\r\nB\r\nC\r\n"),
       /line 2 is no time/],
      ["a name of 16 letters", Buffer.from(`50\r\n1500\r\n3000\r\nA\r\nB\r\n${"C".repeat(16)}\r\n`),
       /line 6 is no name/],
    ];
    for (const [what, bytes, reason] of cases) {
      await offers.offer(page, bytes);
      await page.waitForSelector("#refusal[open]");
      const told = await page.$eval("#refusal", (dialog) => dialog.innerText);
      assert.match(told, /^Not a toplist\.dat\n/, what);
      assert.match(told, reason, what);
      assert.match(told, /stored table is unchanged/, what);
      const sentence = told.split("\n").find((line) => /^Not a .*: /.test(line));
      assert.equal(await noticeText(page), sentence, `${what}: the notice says it too`);
      assert.equal(await page.$("#table-dialog[open]"), null, `${what}: no confirmation`);
      await page.keyboard.press("Enter");
      await dialogClosed(page, "refusal");
      assert.deepEqual(await storedToplist(page), first, what);
      assert.equal(await focused(page), "game", `${what}: the keys are the game's again`);
    }
    await page.context.close();
  } finally {
    offers.remove();
  }
});

test("a valid table needs a confirmation that shows it; Undo load brings the old one back", async () => {
  const offers = files();
  try {
    const page = await freshPage();
    await offers.offer(page, first);
    // The confirmation shows the code page's bytes as the letters the game draws.
    // A table alone brings no replays.
    assert.deepEqual(await confirmOffer(page, false), [["Beginner", "12", "Éva", "no"],
                                                      ["Intermediate", "345", "Áron", "no"],
                                                      ["Expert", "678", "Ülkei", "no"]]);
    assert.match(await noticeText(page), /not loaded/);
    assert.equal(await storedToplist(page), null, "cancelled: nothing stored");
    assert.equal(await focused(page), "game");
    assert.equal(await page.$eval("#restore", (button) => button.hidden), true);

    await offers.offer(page, first);
    await confirmOffer(page, true);
    assert.deepEqual(await storedToplist(page), first);
    await offers.offer(page, second);
    assert.deepEqual((await confirmOffer(page, true))[1], ["Intermediate", "32767", "", "no"]);
    assert.deepEqual(await storedToplist(page), second);
    // The game reads the loaded table: its view shows it (the view writes nothing).
    const view = await pagePoint(page, 50, 141);
    await page.mouse.click(view.x, view.y);
    await rest(page);
    await pressKey(page, { key: "Escape", code: "Escape" });
    await rest(page);
    assert.deepEqual(await storedToplist(page), second);

    // Undo swaps the two, also after a reload.
    await page.reload();
    await rest(page);
    await page.click("#restore");
    assert.deepEqual(await storedToplist(page), first);
    assert.equal(await focused(page), "game");
    await page.click("#restore");
    assert.deepEqual(await storedToplist(page), second);
    await page.context.close();

    // On a fresh profile the table a load replaces is the one the game would have made.
    const other = await freshPage();
    await offers.offer(other, second);
    await confirmOffer(other, true);
    await other.click("#restore");
    assert.deepEqual(await storedToplist(other), defaultBytes);
    await other.context.close();
  } finally {
    offers.remove();
  }
});

chromiumTest("saving with no table yet offers the default table, the game's own", async () => {
  const folder = mkdtempSync(join(tmpdir(), "vordelimus-default-"));
  try {
    const page = await freshPage();
    const client = await page.createCDPSession();
    await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder,
                                                       browserContextId: page.context.id });
    await page.click("#download");
    assert.deepEqual(await confirmOffer(page, true), [["Beginner", "50", "Bajnok"],
                                                     ["Intermediate", "1500", "Móricka"],
                                                     ["Expert", "3000", "Törpicur"]]);
    const saved = join(folder, "toplist.dat");
    for (let i = 0; i < 100; ++i) {
      try {
        if (readFileSync(saved).length === defaultBytes.length) break;
      } catch {}
      await sleep(50);
    }
    assert.deepEqual(readFileSync(saved), defaultBytes);
    // The game makes the same table when its view finds none.
    const view = await pagePoint(page, 50, 141);
    await page.mouse.click(view.x, view.y);
    await rest(page);
    assert.deepEqual(await storedToplist(page), defaultBytes);
    assert.equal(await focused(page), "game");
    await page.context.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test("a file dialog closed without a file gives the keys back to the game", async () => {
  const page = await openGame(site.browser, site.server.url);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#upload")]);
  await chooser.cancel();
  await page.waitForFunction(() => document.activeElement.id === "game");
  // Space is the game's step again, not a second press of the button.
  let opened = false;
  const watch = page.waitForFileChooser({ timeout: 1000 }).then(() => { opened = true; }, () => {});
  await pressKey(page, { key: " ", code: "Space" });
  await rest(page);
  await watch;
  assert.equal(opened, false);
  await page.close();
});
