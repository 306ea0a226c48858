#!/usr/bin/env python3
"""The web page in headless Chromium, as the test phone: the built site, served on 127.0.0.1
at a free port, must load its module, start the app in its home scene and get a WebGL2
context. The server runs in this process and the browser in a process group of its own; both
are stopped here, the browser by its process id.

    page_starts.py SITE_FOLDER     (exit 77: skipped, no Chromium)
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "web", "tools"))
from serve_site import make_server  # noqa: E402

SKIPPED = 77


def dump_dom(chromium, url, budget):
    """The page's DOM after `budget` ms of virtual time, and what Chromium said; None on a hang."""
    profile = tempfile.mkdtemp(prefix="plinth-chromium-")
    browser = None
    try:
        browser = subprocess.Popen(
            [chromium, "--headless=new", "--enable-unsafe-swiftshader", "--no-first-run",
             f"--user-data-dir={profile}", f"--virtual-time-budget={budget}", "--dump-dom", url]
            + (["--no-sandbox"] if os.geteuid() == 0 else []),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, start_new_session=True)
        try:
            return browser.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            return None, ""
    finally:
        if browser and browser.poll() is None:
            os.killpg(browser.pid, signal.SIGKILL)
            browser.wait()
        shutil.rmtree(profile, ignore_errors=True)


def main(site):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("skipped: chromium is not installed; scripts/setup installs it")
        return SKIPPED
    server = make_server(site, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    # Under virtual time Chromium may dump the page before its module has compiled on a busy
    # machine (compiling runs in real time while the page's timers race ahead): a page that has
    # not started yet is asked again with a larger budget, a page that started is done.
    dom, log = "", ""
    try:
        for budget in (10000, 60000, 300000):
            dom, log = dump_dom(chromium, url, budget)
            if dom is None:
                print("Chromium did not finish within two minutes")
                return 1
            if 'data-scene="' in dom:
                break
    finally:
        server.shutdown()
        server.server_close()
    failures = [want for want in ('data-scene="Home"', 'data-draws="webgl2"') if want not in dom]
    if failures:
        print(f"the page at {url} lacks {', '.join(failures)}; its DOM:\n{dom}\nChromium said:\n{log}")
        return 1
    print(f"{url}: the app started at home and draws with WebGL2")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
