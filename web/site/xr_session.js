// WebXR where the browser has it: the AR scenes run in an immersive-ar session. The session
// tracks the phone in six degrees of freedom; each of its frames hands the app the first view's
// pose and field of view (a phone has one view; a headset's second eye is not drawn) and runs
// one frame of the app drawn into the session's layer, so the page's own animation frames stop
// while it runs. Where the session composites its own camera picture (a phone's AR), the app
// draws no backdrop; without one (an emulated device) the page's getUserMedia camera stays the
// backdrop. The session is asked for as an AR scene opens, which follows the visitor's tap as
// WebXR requires; refused, unsupported or ended, the camera-backdrop view goes on as without
// it. <body data-xr> says how it went: "running", "refused" or "ended".
//
// Where the session's frame lies in the site's comes from the app's localisers: the geographic
// one's coarse start, or a visual localiser's fix through setSessionToSite below.

let plinth = null;
let canvas = null;
let cameraFilming = () => false;
let supported = false;
// The running session and what draws into it; null while there is none.
let running = null;
// A request in flight, or refused for the scene on site: asked again when one opens next.
let asking = false;
let refusedOnSite = false;
let onSiteNow = false;

function show(state) {
  document.body.dataset.xr = state;
}

/// Once the module runs: whether this browser offers immersive-ar is asked once, so that an
/// AR scene can ask for its session within the tap that opened it.
export function start(module, page, filming) {
  plinth = module;
  canvas = page;
  cameraFilming = filming;
  const xr = navigator.xr;
  if (!xr || typeof xr.isSessionSupported !== "function") return;
  xr.isSessionSupported("immersive-ar").then((yes) => {
    supported = yes;
  }, () => {});
}

/// Whether a session draws the app now.
export function active() {
  return running !== null;
}

/// The scene on site or not: a session is asked for as one opens, ended as the last closes.
export function follow(onSite) {
  onSiteNow = onSite;
  if (!onSite) {
    refusedOnSite = false;
    if (running) running.session.end().catch(() => {});
    return;
  }
  if (!supported || running || asking || refusedOnSite) return;
  asking = true;
  begin().catch((error) => {
    refusedOnSite = true;
    show("refused");
    console.warn("No WebXR session (" + ((error && error.name) || error) + "): the camera view goes on");
  }).finally(() => {
    asking = false;
  });
}

async function begin() {
  const session = await navigator.xr.requestSession("immersive-ar", {
    optionalFeatures: ["local-floor", "dom-overlay", "camera-access"],
    domOverlay: { root: document.body },
  });
  try {
    const gl = canvas.getContext("webgl2");
    await gl.makeXRCompatible();
    const layer = new XRWebGLLayer(session, gl);
    session.updateRenderState({ baseLayer: layer });
    const space = await session.requestReferenceSpace("local-floor")
      .catch(() => session.requestReferenceSpace("local"));
    running = { session, gl, layer, space };
    // Over a DOM overlay the canvas would cover the session's picture with its last page frame:
    // unseen, it still takes the touches.
    if (session.domOverlayState) canvas.style.opacity = "0";
  } catch (error) {
    session.end().catch(() => {});
    throw error;
  }
  session.addEventListener("end", () => {
    running = null;
    canvas.style.opacity = "";
    plinth._plinth_web_xr_session(0);
    show("ended");
  });
  plinth._plinth_web_xr_session(1);
  show("running");
  session.requestAnimationFrame(frame);
  // The visitor left the AR scenes while the session was being set up.
  if (!onSiteNow) session.end().catch(() => {});
}

// The session's own camera picture: composited behind the layer where the session has a
// camera (an AR blend mode and the camera's access, or no page camera to show instead).
function ownPicture(session) {
  const blend = session.environmentBlendMode;
  if (blend !== "alpha-blend" && blend !== "additive") return false;
  const features = session.enabledFeatures || [];
  return features.includes("camera-access") || !cameraFilming();
}

function frame(time, xrFrame) {
  const r = running;
  if (!r || xrFrame.session !== r.session) return;
  r.session.requestAnimationFrame(frame);
  const pose = xrFrame.getViewerPose(r.space);
  const view = pose && pose.views[0];
  const box = view ? r.layer.getViewport(view) : null;
  if (view && box && box.width > 0 && box.height > 0) {
    const p = view.transform.position;
    const q = view.transform.orientation;
    const fov = (2 * Math.atan(1 / view.projectionMatrix[5]) * 180) / Math.PI;
    plinth._plinth_web_xr_viewer(p.x, p.y, p.z, q.x, q.y, q.z, q.w, fov);
    r.box = box;
  }
  if (!r.box) return;
  r.gl.bindFramebuffer(r.gl.FRAMEBUFFER, r.layer.framebuffer);
  plinth._plinth_web_xr_frame(time, r.box.x, r.box.y, r.box.width, r.box.height,
                              ownPicture(r.session) ? 1 : 0);
}

/// The layer's pixels per CSS pixel of the canvas while a session draws (touches are in the
/// layer's pixels then), or 0 without one.
export function pixelRatio(rect) {
  if (!running || !running.box || !(rect.width > 0)) return 0;
  return running.box.width / rect.width;
}

/// Where the session's reference space lies in the site's frame, from a localiser that found
/// the camera by sight: a position and a quaternion (x, y, z, w) in the site's axes, taking the
/// session's space with its z turned over (the app's axes: xr/session_alignment.hpp).
export function setSessionToSite(position, orientation) {
  if (!plinth) return;
  plinth._plinth_web_xr_session_to_site(position.x, position.y, position.z, orientation.x,
                                        orientation.y, orientation.z, orientation.w);
}
