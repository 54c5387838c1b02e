// The seeded game of seeded_win.txt played on the page in headless chromium, with real pointer
// and key events: the canvas against the golden screens, a win by mouse and keyboard, the
// Hungarian name typed as key presses, the toplist.dat bytes in the browser's storage, the table
// after a reload, and Esc ending the program with code 0. tests/webhost plays the same script on
// the headless host, so both builds answer for the same pictures and bytes.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { advanceClock, codePageBytes, goldenMismatch, openGame, pagePoint, pressKey,
         rest, serveAndLaunch, storedToplist, test } from "./support.mjs";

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
