// The browser site's server, for scripts/web.sh and the browser tests: the files of one folder
// over HTTP on the loopback, each sent precompressed where the build wrote FILE.br or FILE.gz
// beside it and the browser takes that encoding (Content-Encoding, Vary: Accept-Encoding), with
// its type (application/wasm for streaming compilation, the manifest's own type), and revalidated
// at every load (Cache-Control: no-cache, an ETag from the file's size and time, 304 when it has
// not changed), since the site's names stay the same from build to build.
// As a program: node scripts/lib/site_server.mjs DIR PORT (serves until it is stopped).
import { createServer } from "node:http";
import { readFileSync, statSync } from "node:fs";
import { extname, join, normalize, sep } from "node:path";
import { fileURLToPath } from "node:url";

export const contentTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".svg": "image/svg+xml",
};

// The encodings the request accepts (q=0 refuses one), best first as the server prefers them.
function acceptedEncodings(header = "") {
  const accepted = new Set();
  for (const part of header.split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";").map((p) => p.trim());
    const q = params.find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
  }
  return ["br", "gzip"].filter((name) => accepted.has(name));
}

const suffix = { br: ".br", gzip: ".gz" };

// A request handler for the folder. Option transform(name, body), for the tests: what a file's
// address answers in its place, uncompressed (null for a 404).
export function siteHandler(dir, { transform = null } = {}) {
  return (request, response) => {
    let path;
    try {
      path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { allow: "GET, HEAD" }).end();
      return;
    }
    const name = path.endsWith("/") ? path + "index.html" : path;
    const file = join(dir, name);
    if (!file.startsWith(join(dir, sep)) || /\.(gz|br)$/.test(name)) {
      response.writeHead(404).end();
      return;
    }
    let stat;
    try {
      stat = statSync(file);
      if (!stat.isFile()) throw new Error("not a file");
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = { "content-type": contentTypes[extname(file)] ?? "application/octet-stream",
                      "cache-control": "no-cache", vary: "Accept-Encoding" };
    let body = readFileSync(file);
    if (transform) {
      body = transform(name, body);
      if (body === null) {
        response.writeHead(404).end();
        return;
      }
    } else {
      for (const encoding of acceptedEncodings(request.headers["accept-encoding"])) {
        try {
          body = readFileSync(file + suffix[encoding]);
          headers["content-encoding"] = encoding;
          break;
        } catch {}
      }
      const tag = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}-` +
                  `${headers["content-encoding"] ?? "identity"}"`;
      headers.etag = tag;
      if (request.headers["if-none-match"] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
    }
    headers["content-length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  };
}

// Serves the folder on a loopback port (0: any free one); resolves to the server once it listens.
export function serveSite(dir, port = 0, options = {}) {
  const server = createServer(siteHandler(dir, options));
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, port] = process.argv.slice(2);
  if (!dir || !/^\d+$/.test(port ?? "")) {
    console.error("usage: node scripts/lib/site_server.mjs DIR PORT");
    process.exit(2);
  }
  await serveSite(dir, Number(port));
}
