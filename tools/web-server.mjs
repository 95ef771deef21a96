// A small static server for the web build, compressing as a real host would (gzip when the
// browser takes it), for `scripts/web --serve` and the browser tests. Serves the files of one
// folder and nothing outside it, to this machine only.
//
//   node tools/web-server.mjs FOLDER [PORT]      prints the address, serves until stopped
//   import { serve } from "./web-server.mjs"     serve(folder, port) -> { server, url, sent }
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// `sent` counts the bytes of each file as they went over the wire, for the download budget.
export function serve(folder, port = 0) {
  const root = fs.realpathSync(folder);
  const gzipped = new Map();  // file -> { mtimeMs, body }
  const sent = {};
  const server = http.createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end("bad address");
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    const type = TYPES[path.extname(file)];
    let real;
    try {
      real = fs.realpathSync(file);
    } catch {
      real = null;
    }
    // Only the page's own kinds of file, and only inside its folder (no "..", no links out).
    if (!type || !real || !real.startsWith(root + path.sep) || !fs.statSync(real).isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const stat = fs.statSync(real);
    const headers = { "Content-Type": type, "Cache-Control": "no-cache" };
    let body;
    if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      let cached = gzipped.get(real);
      if (!cached || cached.mtimeMs !== stat.mtimeMs) {
        cached = { mtimeMs: stat.mtimeMs, body: zlib.gzipSync(fs.readFileSync(real), { level: 9 }) };
        gzipped.set(real, cached);
      }
      body = cached.body;
      headers["Content-Encoding"] = "gzip";
    } else {
      body = fs.readFileSync(real);
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    if (request.method === "HEAD") {
      response.end();
      return;
    }
    response.end(body);
    const key = path.relative(root, real);
    sent[key] = body.length;
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, sent });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error("web-server: give the folder of the built page (build/web, made by scripts/web)");
    process.exit(2);
  }
  const { url } = await serve(folder, Number(port || 8080));
  console.log(`The game is served at ${url} (this machine only; Ctrl-C stops it)`);
}
