#!/usr/bin/env python3
"""Serves the built web site on 127.0.0.1 only, with the types a browser needs for its files,
compressed for a browser that takes it (as a phone's first load should get them): a file's .br
copy where the site has one and the browser takes br, else gzip.

    serve_site.py SITE_FOLDER [PORT]     (port 0, or none: a free one)

Prints "serving http://127.0.0.1:PORT/" once it listens, then serves until stopped.
"""
import functools
import gzip
import os
import http.server
import re
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".html": "text/html",
    ".json": "application/json",
    ".glb": "model/gltf-binary",
    ".ogg": "audio/ogg",
}
COMPRESSED = {".wasm", ".js", ".webmanifest", ".data", ".html", ".json", ".glb"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = self.headers.get("Accept-Encoding", "")
        if re.search(r"\bbr\b", accepts) and os.path.isfile(path + ".br"):
            encoding = "br"
            with open(path + ".br", "rb") as f:
                body = f.read()
        elif "gzip" in accepts and os.path.isfile(path) and os.path.splitext(path)[1] in COMPRESSED:
            encoding = "gzip"
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
        else:
            return super().do_GET()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def end_headers(self):
        # A developer's reload should see a new build; the service worker does the caching.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def make_server(folder, port=0):
    handler = functools.partial(Handler, directory=folder)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    server = make_server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 0)
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
