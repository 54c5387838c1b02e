// What the browser tests share: a static server for the built page on a free loopback port,
// Debian's chromium started headless through puppeteer-core, the page's golden pictures, and
// waiting for the program to rest.
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import puppeteer from "puppeteer-core";

export const siteDir = process.env.VORDELIMUS_SITE ??
    new URL("../../build/web/site/", import.meta.url).pathname;
export const chromiumPath = process.env.VORDELIMUS_CHROMIUM ?? "/usr/bin/chromium";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm" };

// Serves the folder as any plain web server would: its files, nothing else.
export async function serve(dir = siteDir) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = join(dir, path.endsWith("/") ? path + "index.html" : path);
    try {
      const body = readFileSync(file);
      response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream",
                                "cache-control": "no-store" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`,
           close: () => new Promise((resolve) => server.close(resolve)) };
}

// Headless chromium with a profile of its own, which goes when the browser closes.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "vordelimus-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, args,
                                           defaultViewport: { width: 1300, height: 1000 } });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}
