// The picture on screens of every size in headless chromium: how much of the page it fills, the
// screen as the browser shows it (its screenshot) against the golden one at every game pixel's
// middle, and at whole scales every device pixel; the bar beside the picture, never over it where
// there is room; and touch alone playing the seeded game to its end on a phone, upright and on its
// side, taps stepping and long presses and two-finger taps flagging.
import assert from "node:assert/strict";
import { advanceClock, canvasPixels, chromiumTest, codePageBytes, decodePng, goldenMismatch,
         goldenPixels, openGame, pagePoint, rest, serveAndLaunch, storedToplist, test }
    from "./support.mjs";

const site = serveAndLaunch();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function openAt(context, url, { width, height, ratio, ...options }) {
  return openGame(context, url, { ...options, before: async (page) => {
    await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: !!options.touch,
                             isMobile: !!options.touch });
    if (options.before) await options.before(page);
  } });
}

// Where the canvas lies on the page, in CSS pixels, and how the page laid it out.
function geometry(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const canvas = document.getElementById("game");
    return { game: box("game"), bar: box("bar"), barMode: document.getElementById("bar").className,
             backing: [canvas.width, canvas.height], view: [innerWidth, innerHeight] };
  });
}

test("the picture fills the page and shows the golden screen at every game pixel's middle",
     async () => {
  // width, height, device pixels to a CSS pixel, the share of the limiting dimension it fills at
  // least, and whether the browser's scaling is whole there.
  const cases = [
    [1920, 970, 1, 0.85, true], [1366, 657, 1, 0.85, false], [1280, 600, 1, 0.85, false],
    [844, 390, 3, 0.9, false], [390, 844, 3, 0.9, false],
    // Device-pixel ratios off the whole numbers, and one that shows the picture whole at 3.
    [1536, 730, 1.25, 0.85, false], [900, 650, 1.5, 0.85, true], [760, 572, 1.75, 0.85, true],
    [412, 915, 2.625, 0.9, false], [1300, 1000, 2.625, 0.85, true], [1280, 960, 3, 0.9, true],
    // Smaller than the picture: all of it, reduced.
    [600, 400, 1, 0.99, false],
  ];
  const golden = goldenPixels("start_screen");
  for (const [width, height, ratio, fill, whole] of cases) {
    const where = `${width} x ${height} at ${ratio}`;
    const page = await openAt(site.browser, site.server.url, { width, height, ratio });
    const g = await geometry(page);
    const shown = [g.game.right - g.game.left, g.game.bottom - g.game.top];
    const limit = width * 3 <= height * 4 ? 0 : 1;
    assert.ok(shown[limit] >= fill * g.view[limit], `${where}: ${JSON.stringify(g)}`);
    assert.ok(g.game.left >= 0 && g.game.top >= 0 && g.game.right <= width + 0.01 &&
              g.game.bottom <= height + 0.01, `${where}: the picture is cut: ${JSON.stringify(g)}`);
    assert.equal(g.backing[0] === 640, whole, `${where}: ${JSON.stringify(g)}`);
    if (g.barMode !== "overlay") {
      const apart = g.bar.left >= g.game.right - 0.01 || g.bar.top >= g.game.bottom - 0.01;
      assert.ok(apart, `${where}: the bar covers the picture: ${JSON.stringify(g)}`);
    }
    // Reduced below the picture's size, game pixels give way to their neighbours.
    if (width >= 640) assert.equal(await goldenMismatch(page, "start_screen"), null, where);

    // What the browser shows, in device pixels, the arrow put aside.
    await page.evaluate(() => { document.getElementById("arrow").style.visibility = "hidden"; });
    const shot = decodePng(Buffer.from(await page.screenshot({ encoding: "base64" }), "base64"));
    const x0 = Math.round(g.game.left * ratio);
    const y0 = Math.round(g.game.top * ratio);
    const w = Math.round(shown[0] * ratio);
    const h = Math.round(shown[1] * ratio);
    assert.ok(Math.abs(g.game.left * ratio - x0) < 0.05 && Math.abs(g.game.top * ratio - y0) < 0.05,
              `${where}: the canvas is off the device pixels at ${g.game.left}, ${g.game.top}`);
    let differing = 0;
    let first = "";
    const check = (dx, dy, expected) => {
      const seen = shot.pixels[(y0 + dy) * shot.width + x0 + dx];
      if (seen === expected) return;
      if (!differing++) first = `device pixel (${dx}, ${dy}) is ${seen.toString(16)}, not ${expected.toString(16)}`;
    };
    if (whole) {
      // Every device pixel of a whole scale is its game pixel's.
      const scale = w / 640;
      for (let dy = 0; dy < h; ++dy) {
        for (let dx = 0; dx < w; ++dx) check(dx, dy, golden[Math.floor(dy / scale) * 640 + Math.floor(dx / scale)]);
      }
    } else if (width >= 640) {
      for (let y = 0; y < 480; ++y) {
        for (let x = 0; x < 640; ++x) {
          check(Math.floor((2 * x + 1) * w / 1280), Math.floor((2 * y + 1) * h / 960), golden[y * 640 + x]);
        }
      }
    }
    assert.equal(differing, 0, `${where}: ${differing} pixels differ; ${first}`);
    await page.close();
  }
});

test("a resized page lays the picture out anew, whole to fractional and back, while the program rests",
     async () => {
  const page = await openAt(site.browser, site.server.url, { width: 1300, height: 1000, ratio: 1 });
  const waits = await page.evaluate(() => vordelimus.waits);
  for (const [width, height, ratio, backing] of [[844, 390, 3, 1560], [1366, 657, 1, 876],
                                                 [1300, 1000, 1, 640]]) {
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    await page.waitForFunction((backing) => document.getElementById("game").width === backing,
                               {}, backing);
    assert.equal(await goldenMismatch(page, "start_screen"), null, `${width} x ${height}`);
  }
  assert.equal(await page.evaluate(() => vordelimus.waits), waits, "a resize woke the program");
  await page.close();
});

test("the bar goes beside the picture, below it, or over it only where the page has no room",
     async () => {
  for (const [width, height, mode] of [[1920, 970, "column"], [1300, 1000, "row"],
                                       [390, 844, "row"], [800, 600, "overlay"]]) {
    const page = await openAt(site.browser, site.server.url, { width, height, ratio: 1 });
    const g = await geometry(page);
    assert.equal(g.barMode, mode, `${width} x ${height}`);
    const opacity = () => page.evaluate(() => getComputedStyle(document.getElementById("bar")).opacity);
    if (mode === "overlay") {
      // Out of sight until the mouse comes to the page's lower edge.
      assert.equal(await opacity(), "0");
      await page.mouse.move(width / 2, height - 2);
      await page.waitForFunction(() => getComputedStyle(document.getElementById("bar")).opacity === "1");
      await page.mouse.move(width / 2, height / 2);
      await page.waitForFunction(() => getComputedStyle(document.getElementById("bar")).opacity === "0");
    } else {
      assert.equal(await opacity(), "1");
      assert.ok(g.bar.right <= width + 0.01 && g.bar.bottom <= height + 0.01, JSON.stringify(g));
    }
    await page.close();
  }
});

// A finger on the screen through the DevTools protocol, as a touch screen gives it.
class Finger {
  constructor(page) {
    this.page = page;
  }
  async send(type, points) {
    this.client ??= await this.page.createCDPSession();
    await this.client.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  }
  async at(x, y) {
    return pagePoint(this.page, x, y);
  }
  async tap(x, y) {
    const p = await this.at(x, y);
    await this.send("touchStart", [{ x: p.x, y: p.y, id: 1 }]);
    await this.send("touchEnd", []);
    await rest(this.page);
  }
  // Held for ms milliseconds; before it lifts, what seen() saw of the page.
  async hold(x, y, ms, seen = async () => null) {
    const p = await this.at(x, y);
    await this.send("touchStart", [{ x: p.x, y: p.y, id: 1 }]);
    await sleep(ms);
    await rest(this.page);
    const before = await seen();
    await this.send("touchEnd", []);
    await rest(this.page);
    return before;
  }
  async twoFingers(x, y) {
    const p = await this.at(x, y);
    await this.send("touchStart", [{ x: p.x, y: p.y, id: 1 }]);
    await this.send("touchStart", [{ x: p.x, y: p.y, id: 1 }, { x: p.x + 40, y: p.y + 10, id: 2 }]);
    await this.send("touchEnd", [{ x: p.x + 40, y: p.y + 10, id: 2 }]);
    await this.send("touchEnd", []);
    await rest(this.page);
  }
  async drag(x, y, toX, toY) {
    const p = await this.at(x, y);
    const q = await this.at(toX, toY);
    await this.send("touchStart", [{ x: p.x, y: p.y, id: 1 }]);
    await this.send("touchMove", [{ x: q.x, y: q.y, id: 1 }]);
    await this.send("touchEnd", []);
    await rest(this.page);
  }
}

// The seeded field of seeded_win.txt: cell (C, R) is under game pixel (15 C + 191, 15 R + 27).
const seed = 424242;
const mines = [[3, 3], [5, 3], [6, 3], [2, 5], [3, 5], [4, 5], [6, 5], [8, 6], [5, 8], [3, 8]];
const cell = (c, r) => [15 * c + 191, 15 * r + 27];

// The game pixels of a cell, as the canvas shows them.
async function cellPixels(page, c, r) {
  const pixels = await canvasPixels(page);
  const [x, y] = cell(c, r);
  const block = [];
  for (let dy = -6; dy <= 6; ++dy) {
    for (let dx = -6; dx <= 6; ++dx) block.push(pixels[(y + dy) * 640 + x + dx]);
  }
  return block.join(",");
}

chromiumTest("touch alone plays the seeded game to its end on a phone, upright and on its side",
     async () => {
  // On its side with a table whose beginner's time 7 seconds do not beat, so the end asks no
  // name; upright with none, so the 7 seconds beat the default 50 and the name is typed on the
  // screen's keyboard.
  const unbeaten = "1\r\n1500\r\n3000\r\nA\r\nB\r\nC\r\n";
  for (const [width, height, table] of [[844, 390, unbeaten], [390, 844, null]]) {
    const where = `${width} x ${height}`;
    const context = await site.browser.createBrowserContext();
    const page = await openAt(context, `${site.server.url}?seed=${seed}`, {
      width, height, ratio: 3, touch: true, frozenClock: true,
      before: (p) => table && p.evaluateOnNewDocument((table) => {
        localStorage.setItem("vordelimus/toplist.dat", table);
      }, table) });
    const finger = new Finger(page);
    const arrowShown = () => page.evaluate(() => getComputedStyle(document.getElementById("arrow")).display);
    const covered = await cellPixels(page, 1, 1);

    // A finger that moves on is no tap: (1, 1) stays covered.
    await finger.drag(...cell(1, 1), ...cell(1, 4));
    assert.equal(await cellPixels(page, 1, 1), covered, `${where}: a drag stepped`);
    assert.equal(await arrowShown(), "none", `${where}: the arrow is drawn for touch`);

    // A tap steps on (1, 1), which opens the empty corner.
    await finger.tap(...cell(1, 1));
    assert.notEqual(await cellPixels(page, 1, 1), covered, `${where}: the tap did not step`);

    // The first long press: its flag is there while the finger still holds.
    const [first, ...others] = mines;
    const held = await finger.hold(...cell(...first), 600, () => cellPixels(page, ...first));
    assert.notEqual(held, covered, `${where}: no flag under the finger`);
    assert.equal(held, await cellPixels(page, ...first), `${where}: the release changed the flag`);
    // A short press is a tap, not a flag: it steps on the safe (4, 4).
    assert.equal(await cellPixels(page, 4, 4), covered, `${where}: (4, 4) is open already`);
    await finger.hold(...cell(4, 4), 150);
    const stepped = await cellPixels(page, 4, 4);
    assert.ok(stepped !== covered && stepped !== held, `${where}: a short press did not step`);

    // Two fingers flag the next, long presses the rest; the last one seven seconds in.
    await finger.twoFingers(...cell(...others[0]));
    assert.equal(await cellPixels(page, ...others[0]), held, `${where}: two fingers set no flag`);
    for (const [i, mine] of others.slice(1).entries()) {
      if (i === others.length - 2) await advanceClock(page, 7000);
      await finger.hold(...cell(...mine), 500);
    }
    assert.equal(await page.evaluate(() => vordelimus.exitCode), null, where);
    const typing = () => page.evaluate(() => {
      const field = document.getElementById("typing");
      const r = field.getBoundingClientRect();
      return { hidden: field.hidden, focused: document.activeElement === field,
               x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
    });
    if (!table) {
      // The record's name: a tap on the text field, its text and its Enter.
      const field = await typing();
      assert.equal(field.hidden, false, `${where}: no text field for the name`);
      await finger.send("touchStart", [{ x: field.x, y: field.y, id: 1 }]);
      await finger.send("touchEnd", []);
      assert.equal((await typing()).focused, true, `${where}: the tap left the text field`);
      await finger.client.send("Input.insertText", { text: "Bódi Ödön" });
      await finger.client.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key: "Enter",
                                                           code: "Enter", windowsVirtualKeyCode: 13 });
      await finger.client.send("Input.dispatchKeyEvent", { type: "keyUp", key: "Enter",
                                                           code: "Enter", windowsVirtualKeyCode: 13 });
      await rest(page);
      assert.equal((await typing()).hidden, true, `${where}: the text field stays after the name`);
    } else {
      assert.equal((await typing()).hidden, true, `${where}: a text field without a record`);
    }
    assert.deepEqual(await storedToplist(page),
                     table ? Buffer.from(table, "latin1")
                           : codePageBytes("7\r\n1500\r\n3000\r\nBódi Ödön\r\nMóricka\r\nTörpicur\r\n"),
                     where);
    // Solved: the question whether to play again, answered yes by a tap.
    await finger.tap(410, 316);
    assert.equal(await goldenMismatch(page, "start_screen"), null, `${where}: no new game`);
    assert.equal(await arrowShown(), "none", where);

    // A mouse brings the arrow back.
    const at = await pagePoint(page, 500, 300);
    await page.mouse.move(at.x, at.y);
    await rest(page);
    assert.equal(await arrowShown(), "block", `${where}: the mouse shows no arrow`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});
