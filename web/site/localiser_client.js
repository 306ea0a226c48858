// The camera's frames localised on the phone, against the running AR scene's site map: nothing
// leaves the phone. The localiser is a module of its own (localiser/plinth-localiser.wasm) run
// in a Web Worker (localiser/localiser_worker.js); it and the scene's map are fetched only when
// an AR scene that names a map opens, and the service worker keeps them once fetched. The rear
// camera's frames go to it scaled to FRAME_WIDTH pixels wide, one at a time (the next is taken
// once the last is answered, so a slow phone localises less often and its view stays smooth);
// each answer goes to the app's visual sight source. Every answer is also announced on the
// window as a "plinth-localised" event (its detail: found, centre, rotation, inliers, ms), which
// the browser tests listen to.

const FRAME_WIDTH = 640;
// A phone's main rear camera sees about this wide; a page address's camera-fov=DEGREES says
// otherwise, or its camera-intrinsics=FX,FY,CX,CY gives the intrinsics at FRAME_WIDTH outright
// (a known phone, or a test's fake camera).
const DEFAULT_FOV_DEGREES = 67;

export class Localiser {
  /// `plinth`: the app's module; `video()`: the camera's <video> while it films, else null.
  constructor(plinth, video) {
    this.plinth = plinth;
    this.video = video;
    this.worker = null;
    this.siteMap = ""; // the map the worker holds or is reading
    this.ready = false; // the worker holds siteMap
    this.inFlight = false;
    this.canvas = null;
    this.timer = 0;
    const query = new URLSearchParams(location.search);
    const fov = Number(query.get("camera-fov"));
    this.fovDegrees = fov > 1 && fov < 179 ? fov : DEFAULT_FOV_DEGREES;
    const given = (query.get("camera-intrinsics") || "").split(",").map(Number);
    this.intrinsics = given.length === 4 && given.every((v) => v > 0 && v < 10 * FRAME_WIDTH)
      ? given : null;
  }

  /// The running scene's site map, "" when it has none (or is not on site): frames are sent
  /// while there is one.
  follow(siteMap) {
    if (siteMap === this.siteMap) return;
    this.siteMap = siteMap;
    this.ready = false;
    this.plinth._plinth_web_camera_covered();
    if (!siteMap) {
      clearTimeout(this.timer);
      return;
    }
    if (!this.worker) {
      this.worker = new Worker("localiser/localiser_worker.js");
      this.worker.onmessage = (event) => this.heard(event.data);
      this.worker.onerror = (event) => console.warn("The localiser failed: " + event.message);
    }
    this.inFlight = false;
    this.worker.postMessage({ kind: "map", name: siteMap, url: "../content/" + siteMap });
  }

  heard(message) {
    if (message.kind === "map") {
      if (message.name !== this.siteMap) return;
      if (!message.ok) {
        console.warn("The site map cannot be used: " + message.why);
        return;
      }
      this.ready = true;
      this.next();
      return;
    }
    if (message.kind !== "answer") return;
    this.inFlight = false;
    if (message.name === this.siteMap) {
      const c = message.centre;
      const r = message.rotation;
      this.plinth._plinth_web_localised(message.found ? 1 : 0, message.inliers, c[0], c[1], c[2],
        r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
      window.dispatchEvent(new CustomEvent("plinth-localised", { detail: message }));
    }
    this.next();
  }

  /// Sends the camera's next frame once it has one; looks again shortly when not.
  next() {
    clearTimeout(this.timer);
    if (!this.ready || this.inFlight) return;
    const video = this.video();
    if (!video || !video.videoWidth || !video.videoHeight) {
      this.plinth._plinth_web_camera_covered();
      this.timer = setTimeout(() => this.next(), 200);
      return;
    }
    // On the next animation frame, after the app's own, so that taking the picture does not
    // hold up a frame of the view.
    requestAnimationFrame(() => this.send(video));
  }

  send(video) {
    if (!this.ready || this.inFlight) return;
    const width = FRAME_WIDTH;
    const height = Math.max(1, Math.round((video.videoHeight * width) / video.videoWidth));
    if (!this.canvas) this.canvas = document.createElement("canvas");
    this.canvas.width = width;
    this.canvas.height = height;
    const context = this.canvas.getContext("2d", { willReadFrequently: true });
    context.drawImage(video, 0, 0, width, height);
    const pixels = context.getImageData(0, 0, width, height).data;
    const fx = width / 2 / Math.tan((this.fovDegrees * Math.PI) / 360);
    const intrinsics = this.intrinsics || [fx, fx, width / 2, height / 2];
    this.inFlight = true;
    this.plinth._plinth_web_camera_frame(width, height, ...intrinsics);
    this.worker.postMessage(
      { kind: "frame", name: this.siteMap, width, height, intrinsics, rgba: pixels.buffer },
      [pixels.buffer]);
  }
}
