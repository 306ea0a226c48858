// The page's side of the app: it loads the module (plinth-web.js, .wasm and .data), hands it
// the browser's touches, mouse, position fixes and device orientations, shows the running
// scene on <body data-scene> (and "webgl2" or "nothing" on data-draws), and registers the
// service worker that keeps the site offline.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const TOUCH = { start: 0, move: 1, end: 2, cancel: 3 };
  const MOUSE = -1; // the mouse is one more finger, for desktop browsers

  const Module = (window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: started,
    onAbort: (what) => {
      status.textContent = "The app stopped: " + what;
      status.hidden = false;
    },
  });

  function started() {
    status.hidden = true;
    listenToTouches();
    listenToMouse();
    // Browsers ask for position and motion only after a gesture (iOS insists on it).
    window.addEventListener("touchend", startSensors, { once: true });
    window.addEventListener("mouseup", startSensors, { once: true });
    setInterval(showScene, 250);
  }

  // Polled: the runtime is ready before the app's main() has made the app and its context.
  function showScene() {
    document.body.dataset.scene = Module.UTF8ToString(Module._plinth_web_scene());
    document.body.dataset.draws = Module._plinth_web_can_draw() ? "webgl2" : "nothing";
  }

  function touches(kind) {
    return (event) => {
      event.preventDefault(); // no scrolling, zooming or mouse events made up from touches
      const r = canvas.getBoundingClientRect();
      for (const t of event.changedTouches)
        Module._plinth_web_touch(kind, t.identifier, t.clientX - r.left, t.clientY - r.top,
                                 r.height, window.devicePixelRatio || 1);
    };
  }

  function listenToTouches() {
    const options = { passive: false };
    canvas.addEventListener("touchstart", touches(TOUCH.start), options);
    canvas.addEventListener("touchmove", touches(TOUCH.move), options);
    canvas.addEventListener("touchend", touches(TOUCH.end), options);
    canvas.addEventListener("touchcancel", touches(TOUCH.cancel), options);
  }

  function listenToMouse() {
    let down = false;
    const send = (kind, event) => {
      const r = canvas.getBoundingClientRect();
      Module._plinth_web_touch(kind, MOUSE, event.clientX - r.left, event.clientY - r.top,
                               r.height, window.devicePixelRatio || 1);
    };
    canvas.addEventListener("mousedown", (e) => { down = true; send(TOUCH.start, e); });
    window.addEventListener("mousemove", (e) => { if (down) send(TOUCH.move, e); });
    window.addEventListener("mouseup", (e) => { if (down) send(TOUCH.end, e); down = false; });
  }

  function startSensors() {
    if (navigator.geolocation) {
      navigator.geolocation.watchPosition(
        (p) => {
          const c = p.coords;
          const hasAltitude = typeof c.altitude === "number";
          Module._plinth_web_position(c.latitude, c.longitude, c.accuracy, hasAltitude ? 1 : 0,
                                      hasAltitude ? c.altitude : 0,
                                      typeof c.altitudeAccuracy === "number" ? c.altitudeAccuracy : NaN);
        },
        (error) => console.warn("No position: " + error.message),
        { enableHighAccuracy: true, maximumAge: 0, timeout: 30000 });
    }
    const listen = () => {
      // Chrome gives headings from north in its own event; Safari in webkitCompassHeading.
      const absolute = "ondeviceorientationabsolute" in window;
      window.addEventListener(absolute ? "deviceorientationabsolute" : "deviceorientation", (e) => {
        if (e.alpha === null && typeof e.webkitCompassHeading !== "number") {
          Module._plinth_web_orientation_lost();
          return;
        }
        Module._plinth_web_orientation(e.alpha, e.beta, e.gamma, absolute || e.absolute ? 1 : 0,
                                       typeof e.webkitCompassHeading === "number" ? e.webkitCompassHeading : NaN);
      });
    };
    const D = window.DeviceOrientationEvent;
    if (D && typeof D.requestPermission === "function")
      D.requestPermission().then((answer) => { if (answer === "granted") listen(); },
                                 () => Module._plinth_web_orientation_lost());
    else if (D)
      listen();
  }

  if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("service-worker.js").catch(
      (error) => console.warn("Not kept for offline use: " + error.message));

  const script = document.createElement("script");
  script.src = "plinth-web.js";
  document.body.appendChild(script);
})();
