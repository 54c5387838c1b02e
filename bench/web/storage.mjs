// Which storage keeps a best time when the tab closes right after the save: the page saves a
// record, the tab is closed at once, and the next load of the page looks for it. IDBFS writes
// to IndexedDB asynchronously (FS.syncfs); localStorage takes the bytes before setItem returns.
// Usage: node bench/web/storage.mjs [TRIALS] (run by bench/web/run.sh, which builds the probe).
import { launch, serve } from "../../tests/web/support.mjs";

const trials = Number(process.argv[2] ?? 20);
const site = process.env.VORDELIMUS_PROBE_SITE;
const server = await serve(site);
const browser = await launch();

async function open() {
  const page = await browser.newPage();
  await page.goto(server.url + "storage.html");
  await page.waitForFunction(() => Module.ready === true);
  return page;
}

for (const how of ["IDBFS", "localStorage"]) {
  let kept = 0;
  let keptAfterPause = 0;
  const saveMs = [];
  for (let trial = 1; trial <= trials; ++trial) {
    // The tab closes in the same moment as the save.
    let page = await open();
    const record = `${how} record ${trial} ${Date.now()}`;
    await page.evaluate((how, record) => Module.save(how, record), how, record);
    await page.close();
    page = await open();
    if (await page.evaluate((how) => Module.load(how), how) === record) ++kept;
    // The tab closes after the save has had 100 ms, and how long the save took.
    const later = `${record} later`;
    await page.evaluate((how, later) => Module.save(how, later), how, later);
    await new Promise((resolve) => setTimeout(resolve, 100));
    saveMs.push(await page.evaluate(() => Module.saveMs ?? NaN));
    await page.close();
    page = await open();
    if (await page.evaluate((how) => Module.load(how), how) === later) ++keptAfterPause;
    await page.close();
  }
  saveMs.sort((a, b) => a - b);
  console.log(`${how}: kept ${kept}/${trials} closed at once, ${keptAfterPause}/${trials} ` +
              `closed 100 ms later; a save takes ${saveMs[saveMs.length >> 1].toFixed(2)} ms ` +
              `(median)`);
}
await browser.close();
await server.close();
