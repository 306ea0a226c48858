// The built site served in this process on 127.0.0.1 at a free port, with the types a browser
// needs for its files, compressed for a browser that takes it as scripts/serve-web serves them
// (a file's .br copy where the site has one, else gzip); stop() closes it. `failOnce` names files whose first request fails with 503, as a
// dropped download would (or once failOnce(name) is called). `link` ({ bitsPerSecond, latency } in ms) sends every answer through
// one shaped link, as a phone's: each waits the latency, then all share the bandwidth, chunk by
// chunk (the browser's own throttling leaves a page's XHR downloads at full speed). `sent`
// holds each answer's path, bytes and the time its last byte left.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = {
  ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html",
  ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
  ".png": "image/png", ".json": "application/json", ".glb": "model/gltf-binary",
  ".ogg": "audio/ogg",
};
const COMPRESSED = new Set([".wasm", ".js", ".html", ".webmanifest", ".data", ".json", ".glb"]);
const CHUNK = 4096;

// A link the answers share: `send(response, status, headers, body, done)`.
function shapedLink(link) {
  if (!link) {
    return (response, status, headers, body, done) => {
      response.writeHead(status, headers);
      response.end(body, done);
    };
  }
  const bytesPerMs = link.bitsPerSecond / 8 / 1000;
  let free = 0; // when the link has sent what it was given so far
  return (response, status, headers, body, done) => setTimeout(() => {
    response.writeHead(status, headers);
    let offset = 0;
    const next = () => {
      if (offset >= body.length || response.destroyed) {
        response.end(done);
        return;
      }
      const chunk = body.subarray(offset, offset + CHUNK);
      offset += chunk.length;
      const now = performance.now();
      free = Math.max(free, now) + chunk.length / bytesPerMs;
      setTimeout(() => {
        response.write(chunk);
        next();
      }, free - now);
    };
    next();
  }, link.latency || 0);
}

export function startServer(folder, { failOnce = [], link = null } = {}) {
  const root = path.resolve(folder);
  const toFail = new Set(failOnce);
  const requests = [];
  const sent = [];
  const zipped = new Map();
  const send = shapedLink(link);
  const started = performance.now();
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, "http://x").pathname);
    requests.push(wanted);
    const file = path.join(root, wanted.endsWith("/") ? wanted + "index.html" : wanted);
    const answer = (status, headers, body) => send(response, status, headers, body, () =>
      sent.push({ path: wanted, status, bytes: body.length, ms: performance.now() - started }));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      answer(404, {}, Buffer.alloc(0));
      return;
    }
    const name = path.relative(root, file);
    if (toFail.delete(name)) {
      answer(503, {}, Buffer.alloc(0));
      return;
    }
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    };
    const accepts = request.headers["accept-encoding"] || "";
    if (/\bbr\b/.test(accepts) && fs.existsSync(file + ".br")) {
      const body = fs.readFileSync(file + ".br");
      answer(200, { ...headers, "Content-Encoding": "br", "Content-Length": body.length }, body);
      return;
    }
    const gzip = /\bgzip\b/.test(accepts) && COMPRESSED.has(path.extname(file));
    if (!gzip) {
      const body = fs.readFileSync(file);
      answer(200, { ...headers, "Content-Length": body.length }, body);
      return;
    }
    if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(fs.readFileSync(file)));
    const body = zipped.get(file);
    answer(200, { ...headers, "Content-Encoding": "gzip", "Content-Length": body.length }, body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    sent,
    failOnce: (name) => toFail.add(name),
    now: () => performance.now() - started,
    stop: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  })));
}
