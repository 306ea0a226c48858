// The first load and each scene's files. The page's bar shows how far a download is; a failed
// download says so and is tried again (at once with the button, or after a few seconds).
// What the first screens need comes with the module (plinth-web.wasm and .data); each other
// scene's pictures, models and sounds (content/files.json lists them) are fetched after the
// first screen, in the background, and written where the app reads them; a scene the visitor
// opens first is fetched first, and the app holds it until its files are in.

const RETRY_SECONDS = 4;

const panel = document.getElementById("loading");
const caption = document.getElementById("status");
const bar = document.getElementById("progress");
const fill = document.getElementById("progress-fill");
const retry = document.getElementById("retry");

let retryNow = null; // what the button and the timer do while a failure shows
let retryTimer = 0;
retry.addEventListener("click", () => {
  if (retryNow) retryNow();
});

/// Shows the panel with a caption and a share done from 0 to 1.
export function showProgress(text, share) {
  panel.hidden = false;
  retry.hidden = true;
  caption.textContent = text;
  const percent = Math.round(Math.max(0, Math.min(1, share)) * 100);
  fill.style.width = percent + "%";
  bar.setAttribute("aria-valuenow", String(percent));
}

export function hideProgress() {
  panel.hidden = true;
}

/// Says what failed and offers to try again; `again` runs on the button or after a while.
export function showFailure(text, again) {
  clearTimeout(retryTimer);
  panel.hidden = false;
  caption.textContent = text + " Trying again in " + RETRY_SECONDS + " s.";
  retry.hidden = false;
  retryNow = () => {
    clearTimeout(retryTimer);
    retryNow = null;
    retry.hidden = true;
    again();
  };
  retryTimer = setTimeout(() => retryNow && retryNow(), RETRY_SECONDS * 1000);
}

/// The bytes at `url`; `progress(bytes)` hears what has come so far. Rejects on a network
/// failure or an HTTP error.
export function download(url, progress) {
  // XHR rather than a streamed fetch: its progress events also arrive under a browser's
  // virtual time, where a stream's reads never finish.
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open("GET", url);
    request.responseType = "arraybuffer";
    request.onprogress = (event) => progress(event.loaded);
    request.onload = () => {
      if (request.status < 200 || request.status >= 300) {
        reject(new Error("HTTP " + request.status + " for " + url));
        return;
      }
      const whole = new Uint8Array(request.response);
      progress(whole.length);
      resolve(whole);
    };
    request.onerror = () => reject(new Error("the download of " + url + " failed"));
    request.send();
  });
}

/// Downloads every part ({ url, size }) together, showing their progress under `text`; a failed
/// part is shown and fetched again until it comes. A part's size may be learnt on the way (0
/// until then: the bar counts the parts whose sizes it knows); `arrived(i, bytes)` hears of each
/// part as it comes. Resolves to their bytes, in order.
export function downloadAll(text, parts, arrived = () => {}) {
  const received = parts.map(() => 0);
  const show = () => {
    const known = parts.filter((p) => p.size > 0);
    const total = known.reduce((sum, p) => sum + p.size, 0);
    const done = parts.reduce((sum, p, i) => sum + (p.size > 0 ? Math.min(received[i], p.size) : 0), 0);
    showProgress(text, total ? done / total : 0);
  };
  show();
  const fetchPart = (part, i) =>
    download(part.url, (bytes) => {
      received[i] = bytes;
      show();
    }).then((bytes) => {
      arrived(i, bytes);
      return bytes;
    });
  return new Promise((resolve) => {
    const results = parts.map(() => null);
    const attempt = () => {
      Promise.allSettled(parts.map((part, i) => results[i] || fetchPart(part, i))).then((outcomes) => {
        outcomes.forEach((o, i) => {
          if (o.status === "fulfilled") results[i] = o.value;
          else received[i] = 0;
        });
        const failed = outcomes.find((o) => o.status === "rejected");
        if (!failed) {
          resolve(results);
          return;
        }
        console.warn("Download failed: " + failed.reason);
        showFailure("The download failed (" + messageOf(failed.reason) + ").", () => {
          show();
          attempt();
        });
      });
    };
    attempt();
  });
}

function messageOf(error) {
  const text = String((error && error.message) || error);
  return /^HTTP/.test(text) ? text.replace(/ for .*/, "") : "no connection";
}

// --- Each scene's files ----------------------------------------------------------------------
// The module's file system (FS) holds the first screens' files; the rest arrive here.

export class SceneFiles {
  constructor(fs, listing) {
    this.fs = fs;
    this.sizes = new Map(listing.map((f) => [f.path, f.size]));
    this.loaded = new Set();
    this.loads = new Map(); // path -> promise of its fetch, while it runs
    this.needs = new Map(); // scene name -> paths
    this.wanted = ""; // the scene the app waits for
    this.failed = false;
    const list = JSON.parse(fs.readFile("/content/build_list.json", { encoding: "utf8" }));
    this.scenes = (list.scenes || []).map((s) => ({ name: s.name, file: s.file }));
  }

  // The files of the listing that a scene names: its pictures and models by path, its sounds
  // by name.
  filesOf(name) {
    if (this.needs.has(name)) return this.needs.get(name);
    const scene = this.scenes.find((s) => s.name === name);
    const paths = new Set();
    if (scene) {
      const text = this.fs.readFile("/content/" + scene.file, { encoding: "utf8" });
      for (const m of text.matchAll(/"(assets\/[^"]+)"/g)) if (this.sizes.has(m[1])) paths.add(m[1]);
      const sounds = [];
      const walk = (node) => {
        if (!node || typeof node !== "object") return;
        for (const [key, value] of Object.entries(node)) {
          if (key === "sounds" && value && typeof value === "object" && !Array.isArray(value))
            sounds.push(...Object.keys(value));
          walk(value);
        }
      };
      walk(JSON.parse(text));
      for (const sound of sounds)
        for (const path of this.sizes.keys())
          if (path.startsWith("assets/sounds/" + sound + ".")) paths.add(path);
    }
    const result = [...paths];
    this.needs.set(name, result);
    return result;
  }

  fetchFile(path, progress) {
    if (this.loaded.has(path)) return Promise.resolve();
    if (this.loads.has(path)) return this.loads.get(path);
    const load = download("content/" + path, progress).then((bytes) => {
      const file = "/content/" + path;
      this.fs.mkdirTree(file.slice(0, file.lastIndexOf("/")));
      this.fs.writeFile(file, bytes);
      this.loaded.add(path);
      this.loads.delete(path);
    }, (error) => {
      this.loads.delete(path);
      throw error;
    });
    this.loads.set(path, load);
    return load;
  }

  ready(name) {
    return this.filesOf(name).every((p) => this.loaded.has(p));
  }

  // The app asks before it opens a scene: true once its files are in; else they are fetched
  // first, with the bar, and the app asks again next frame.
  sceneReady(name) {
    if (this.ready(name)) {
      if (this.wanted === name) {
        this.wanted = "";
        hideProgress();
      }
      return true;
    }
    if (this.wanted !== name) {
      this.wanted = name;
      this.fetchWanted(name);
    }
    return false;
  }

  fetchWanted(name) {
    const paths = this.filesOf(name);
    const total = paths.reduce((sum, p) => sum + this.sizes.get(p), 0) || 1;
    const got = new Map(paths.filter((p) => this.loaded.has(p)).map((p) => [p, this.sizes.get(p)]));
    const show = () => {
      if (this.wanted === name)
        showProgress("Loading the scene...", [...got.values()].reduce((a, b) => a + b, 0) / total);
    };
    show();
    const each = (p) => this.fetchFile(p, (bytes) => {
      got.set(p, Math.min(bytes, this.sizes.get(p)));
      show();
    }).then(() => {
      got.set(p, this.sizes.get(p));
      show();
    });
    Promise.all(paths.map(each)).catch((error) => {
      if (this.wanted !== name) return;
      console.warn("Download failed: " + error);
      showFailure("The download failed (" + messageOf(error) + ").", () => this.fetchWanted(name));
    });
  }

  // After the first screen: every scene's files, one at a time, in the build list's order.
  async fetchInBackground() {
    for (const scene of this.scenes)
      for (const path of this.filesOf(scene.name))
        await this.fetchFile(path, () => {}).catch(() => {}); // fetched again when wanted
  }
}
