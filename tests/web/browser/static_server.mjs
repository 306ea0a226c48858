// The built site served in this process on 127.0.0.1 at a free port, with the types a browser
// needs for its files, gzip-compressed for a browser that takes it (as scripts/serve-web
// serves it); stop() closes it. `failOnce` names files whose first request fails with 503, as a
// dropped download would.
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

export function startServer(folder, { failOnce = [] } = {}) {
  const root = path.resolve(folder);
  const toFail = new Set(failOnce);
  const requests = [];
  const zipped = new Map();
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, "http://x").pathname);
    requests.push(wanted);
    const file = path.join(root, wanted.endsWith("/") ? wanted + "index.html" : wanted);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    const name = path.relative(root, file);
    if (toFail.delete(name)) {
      response.writeHead(503).end();
      return;
    }
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    };
    const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] || "") &&
      COMPRESSED.has(path.extname(file));
    if (!gzip) {
      response.writeHead(200, headers);
      fs.createReadStream(file).pipe(response);
      return;
    }
    if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(fs.readFileSync(file)));
    const body = zipped.get(file);
    response.writeHead(200, { ...headers, "Content-Encoding": "gzip", "Content-Length": body.length });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    stop: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  })));
}
