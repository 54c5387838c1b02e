// The page's own texts in the player's language: Hungarian for a Hungarian browser, English for
// any other, with a switch that is kept; the game's screens stay as they are in both. The how to
// play opens from the page and hides nothing when closed; F2 leaves the game for the page's
// buttons and comes back, and the game never sees it.
import assert from "node:assert/strict";
import { dialogClosed, goldenMismatch, inLanguage, openGame, pressKey, rest, serveAndLaunch,
         test } from "./support.mjs";

const site = serveAndLaunch();

const pageTexts = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  upload: document.getElementById("upload").textContent,
  howto: document.getElementById("howto-open").textContent,
  role: document.getElementById("game").getAttribute("role"),
  label: document.getElementById("game").getAttribute("aria-label"),
}));

test("a Hungarian browser gets the page in Hungarian, any other English; the switch is kept", async () => {
  for (const [browserLanguage, lang, upload] of [["hu-HU", "hu", "Idők betöltése"],
                                                 ["hu", "hu", "Idők betöltése"],
                                                 ["en-US", "en", "Load times"],
                                                 ["de-DE", "en", "Load times"]]) {
    const context = await site.browser.createBrowserContext();
    const page = await openGame(context, site.server.url, { before: inLanguage(browserLanguage) });
    const texts = await pageTexts(page);
    assert.equal(texts.lang, lang, browserLanguage);
    assert.equal(texts.upload, upload, browserLanguage);
    assert.equal(texts.role, "application");
    assert.match(texts.label, /F2/, browserLanguage);
    assert.equal(await goldenMismatch(page, "start_screen"), null, browserLanguage);
    if (browserLanguage === "hu-HU") {
      await page.click("#language");
      assert.equal((await pageTexts(page)).upload, "Load times");
      assert.equal(await page.evaluate(() => document.activeElement.id), "game", "a click");
      await page.reload();
      await rest(page);
      assert.equal((await pageTexts(page)).lang, "en", "the switch outlives a reload");
      assert.equal(await goldenMismatch(page, "start_screen"), null, "switched");
    }
    await context.close();
  }
});

test("the how to play opens from the page and, closed, hides nothing of the picture", async () => {
  const context = await site.browser.createBrowserContext();
  const page = await openGame(context, site.server.url, { before: inLanguage("en-GB") });
  await page.click("#howto-open");
  const shown = await page.evaluate(() => ({
    open: document.getElementById("howto").open,
    text: document.getElementById("howto").innerText,
  }));
  assert.equal(shown.open, true);
  for (const words of ["Kezdöknek (beginners)", "Izlés szerint", "Long press", "backslash",
                       "F2"]) {
    assert.ok(shown.text.includes(words), words);
  }
  await page.keyboard.press("Escape");
  await dialogClosed(page, "howto");
  assert.equal(await page.evaluate(() => document.activeElement.id), "game");
  assert.equal(await page.evaluate(() => vordelimus.exitCode), null, "Esc stayed the dialog's");
  assert.equal(await goldenMismatch(page, "start_screen"), null);
  await context.close();
});

test("F2 leaves the game for the page's buttons and comes back, and the game never sees it",
     async () => {
  const page = await openGame(site.browser, site.server.url);
  const active = () => page.evaluate(() => document.activeElement.id);
  const before = await page.evaluate(() => vordelimus.waits);
  await pressKey(page, { key: "F2", code: "F2" });
  assert.equal(await active(), "download");
  await pressKey(page, { key: "Tab", code: "Tab" });
  assert.equal(await active(), "upload", "Tab goes on among the buttons");
  await pressKey(page, { key: "F2", code: "F2" });
  assert.equal(await active(), "game");
  await rest(page);
  assert.equal(await page.evaluate(() => vordelimus.waits), before, "no key reached the game");
  assert.equal(await goldenMismatch(page, "start_screen"), null);
  await page.close();
});
