// sitegen: the browser site's last build step, once the page, the program and the icons are in
// SITE. It writes the service worker (WORKER, with its cache's name and the list of the site's
// files written in: the name is made from the files' names and contents, so it changes with
// every build that changes any of them and with no other), and then every file of the site, the
// worker too, precompressed beside it as FILE.gz and FILE.br, which scripts/web.sh's server
// sends to a browser that takes them. Both are the same bytes for the same files.
// Usage: node tools/sitegen/sitegen.mjs SITE WORKER
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const [site, workerTemplate] = process.argv.slice(2);
if (!site || !workerTemplate || process.argv.length !== 4) {
  console.error("usage: node tools/sitegen/sitegen.mjs SITE WORKER");
  process.exit(2);
}
const workerName = "sw.js";
const packed = /\.(gz|br)$/;

for (const name of readdirSync(site)) {
  if (packed.test(name)) rmSync(join(site, name));
}
const files = readdirSync(site).filter((name) => name !== workerName).sort();
const hash = createHash("sha256");
for (const name of files) {
  const bytes = readFileSync(join(site, name));
  hash.update(`${name}\n${bytes.length}\n`);
  hash.update(bytes);
}
const cacheName = "vordelimus-" + hash.digest("hex").slice(0, 16);
// The page is also asked for by its folder's address.
const siteFiles = ["./", ...files.map((name) => "./" + name)];
const template = readFileSync(workerTemplate, "utf8");
for (const marker of ["@CACHE_NAME@", "@SITE_FILES@"]) {
  if (template.split(marker).length !== 2) {
    console.error(`sitegen: ${workerTemplate} must have ${marker} once`);
    process.exit(1);
  }
}
writeFileSync(join(site, workerName),
              template.replace("@CACHE_NAME@", cacheName)
                  .replace("@SITE_FILES@", JSON.stringify(siteFiles)));

for (const name of [...files, workerName]) {
  const bytes = readFileSync(join(site, name));
  writeFileSync(join(site, name + ".gz"), gzipSync(bytes, { level: 9 }));
  writeFileSync(join(site, name + ".br"), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
              [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }));
}
console.log(`sitegen: ${files.length + 1} files, cache ${cacheName}`);
