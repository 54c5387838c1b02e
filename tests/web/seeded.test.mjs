// The seeded game of seeded_win.txt played on the page in headless chromium, with real pointer
// and key events: the canvas against the golden screens, a win by mouse and keyboard, the
// Hungarian name typed as key presses, the toplist.dat bytes in the browser's storage, the table
// after a reload, and Esc ending the program with code 0. tests/webhost plays the same script on
// the headless host, so both builds answer for the same pictures and bytes.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { advanceClock, codePageBytes, goldenMismatch, launch, openGame, pagePoint, pressKey,
         rest, serve, storedToplist } from "./support.mjs";

const script = readFileSync(new URL("seeded_win.txt", import.meta.url), "utf8")
    .split("\n").map((text, i) => ({ line: i + 1, text }))
    .filter(({ text }) => text.trim() && !text.startsWith("#"));

// The script's escaped text as bytes: \r and \n as CR and LF, letters through the code page.
function expectedBytes(escaped) {
  return codePageBytes(escaped.replace(/\\r/g, "\r").replace(/\\n/g, "\n"));
}

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test("the seeded game plays on the page as on the headless host", async () => {
  const seed = script.find(({ text }) => text.startsWith("seed ")).text.split(" ")[1];
  const page = await openGame(browser, `${server.url}?seed=${seed}`, { frozenClock: true });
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
                     /A játék véget ért\.[\s\S]*Új indítás/, where);
        ended = true;
        break;
      default:
        assert.fail(`${where}: unknown step`);
    }
    await rest(page);
  }
  assert.ok(ended, "the script ends the program");
  assert.deepEqual(page.errors, []);
  await page.close();
});
