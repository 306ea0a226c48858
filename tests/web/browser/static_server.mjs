// The built site served in this process on 127.0.0.1 at a free port, with the types a browser
// needs for its files; stop() closes it.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const TYPES = {
  ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html",
  ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
  ".png": "image/png", ".json": "application/json",
};

export function startServer(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(root, wanted.endsWith("/") ? wanted + "index.html" : wanted);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  })));
}
