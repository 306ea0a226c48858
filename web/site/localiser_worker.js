// The page's localiser worker: runs the localiser module (plinth-localiser.js, .wasm) off the
// page's thread. Messages in: { kind: "map", name, url } fetches and keeps a site map;
// { kind: "frame", name, width, height, intrinsics: [fx, fy, cx, cy], rgba } localises a frame.
// Messages out: { kind: "map", name, ok, why } and { kind: "answer", name, found, inliers,
// centre, rotation (camera-to-map, by rows), ms, why }.
"use strict";
/* global importScripts, createLocaliser */

importScripts("plinth-localiser.js");

let localiser = null;
const waiting = [];
createLocaliser().then((module) => {
  localiser = module;
  waiting.splice(0).forEach(handle);
});

self.onmessage = (event) => {
  if (localiser) handle(event.data);
  else waiting.push(event.data);
};

function handle(message) {
  if (message.kind === "map") readMap(message);
  else if (message.kind === "frame") locate(message);
}

function copyIn(bytes) {
  const at = localiser._plinth_localiser_buffer(bytes.length);
  if (!at) return false;
  localiser.HEAPU8.set(bytes, at);
  return true;
}

function readMap({ name, url }) {
  fetch(url)
    .then((response) => {
      if (!response.ok) throw new Error("HTTP " + response.status);
      return response.arrayBuffer();
    })
    .then((buffer) => {
      const bytes = new Uint8Array(buffer);
      const ok = copyIn(bytes) &&
        localiser.ccall("plinth_localiser_map", "number", ["string", "number"], [name, bytes.length]);
      self.postMessage({ kind: "map", name, ok: !!ok, why: ok ? "" : why() });
    })
    .catch((error) => self.postMessage({ kind: "map", name, ok: false, why: String(error) }));
}

function why() {
  return localiser.UTF8ToString(localiser._plinth_localiser_why());
}

function locate({ name, width, height, intrinsics, rgba }) {
  const bytes = new Uint8Array(rgba);
  let answer = { kind: "answer", name, found: false, inliers: 0, centre: [0, 0, 0],
    rotation: [1, 0, 0, 0, 1, 0, 0, 0, 1], ms: 0, why: "the frame is too large" };
  if (copyIn(bytes)) {
    const at = localiser.ccall("plinth_localiser_locate", "number",
      ["string", "number", "number", "number", "number", "number", "number"],
      [name, width, height, ...intrinsics]) / 8;
    const a = localiser.HEAPF64.subarray(at, at + 15);
    answer = { kind: "answer", name, found: a[0] === 1, inliers: a[1],
      centre: Array.from(a.subarray(2, 5)), rotation: Array.from(a.subarray(5, 14)), ms: a[14],
      why: a[0] === 1 ? "" : why() };
  }
  self.postMessage(answer);
}
