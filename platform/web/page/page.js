// The page around the program: the data files in its file system, its
// standard output onto the PC's text screen, its video memory on the canvas
// (screen.js), its sound card through Web Audio (sound.js), its turns paced
// by the display or free, and the page's clock, which stands still while
// the tab is hidden. window.brondavo is what tests read.
"use strict";

const address = new URLSearchParams(location.search);
const page = {
  pace: address.get("pace") === "free" ? "free" : "display",
  timerReadings: [],  // the PC timer's reading every frame of the program was drawn for, in order
  shownReading: -1,   // the reading of the frame on the canvas now
  frames: 0,          // frames the program handed to the screen
  paints: 0,          // pictures put on the visible canvas
  busyMs: 0,          // the program's own time between the page's turns
  hiddenMs: 0,        // time the tab was hidden, left out of the page's clock
  exitCode: null,
  stdout: "",         // every byte the program wrote to standard output
  textCells: null,    // the text screen's character and attribute pairs as last drawn
  textCursor: -1,
  keyWait: false,     // the program waits for a key in text mode
  keepFrames: 0,
  keptFrames: [],
  audio: brondavoSound.figures,
  screen: brondavoScreen,
  controls: brondavoControls,
  reference: brondavoReference,
  viewer: brondavoViewer,
};
window.brondavo = page;

// The page's clock: performance.now() less the time the tab was hidden.
let hiddenSince = document.hidden ? performance.now() : -1;
let hiddenTotal = 0;
const onVisible = [];
function clockMs() {
  return (hiddenSince >= 0 ? hiddenSince : performance.now()) - hiddenTotal;
}
document.addEventListener("visibilitychange", () => {
  if (document.hidden) {
    if (hiddenSince < 0) hiddenSince = performance.now();
  } else if (hiddenSince >= 0) {
    hiddenTotal += performance.now() - hiddenSince;
    hiddenSince = -1;
    page.hiddenMs = hiddenTotal;
    onVisible.splice(0).forEach(go => go());
  }
  brondavoSound.hidden(document.hidden);
});

// The program's turn ends at the next animation frame, or at once through a
// message to itself (pace=free); never while the tab is hidden.
const channel = new MessageChannel();
const freeTurns = [];
channel.port1.onmessage = () => freeTurns.shift()();
function nextTurn() {
  return new Promise(resolve => {
    const go = () => {
      if (document.hidden) {
        onVisible.push(go);
      } else if (page.pace === "free") {
        freeTurns.push(resolve);
        channel.port2.postMessage(0);
      } else {
        requestAnimationFrame(() => resolve());
      }
    };
    go();
  });
}

// The visible canvas follows the source at most once a display frame.
let dirty = false;
function paint() {
  if (!dirty) return;
  dirty = false;
  brondavoControls.relayout();
  brondavoScreen.paint();
  page.paints++;
}
let refreshes = 0;
let runtimeUp = false;
function everyFrame(now) {
  refreshes++;
  if (runtimeUp && page.exitCode === null) brondavoViewer.refresh(now);
  paint();
  requestAnimationFrame(everyFrame);
}
requestAnimationFrame(everyFrame);

// The figures of the last whole second: program frames, paints and the
// display's refreshes (animation frames) a second.
let second = { at: performance.now(), frames: 0, paints: 0, refreshes: 0 };
setInterval(() => {
  const now = performance.now(), per = 1000 / (now - second.at);
  page.frameRate = (page.frames - second.frames) * per;
  page.paintRate = (page.paints - second.paints) * per;
  page.refreshRate = (refreshes - second.refreshes) * per;
  second = { at: now, frames: page.frames, paints: page.paints, refreshes };
  // The show's frame clock follows the display: told until the show begins.
  if (runtimeUp && page.exitCode === null && !brondavoControls.state.graphics && page.refreshRate > 20) {
    brondavoViewer.displayRefresh(Math.round(page.refreshRate));
  }
}, 1000);

// Standard output is the PC's text screen; standard error (the host's own
// complaints) goes to the browser's console.
function putChar(code) {
  if (code === null || code === undefined) return;
  page.stdout += String.fromCharCode(code);
  Module._page_console_byte(code);
}
let errorLine = "";
function putErrorChar(code) {
  if (code === null || code === undefined) return;
  if (code === 10) {
    console.warn(errorLine);
    errorLine = "";
  } else {
    errorLine += String.fromCharCode(code);
  }
}

// The data files, with the bytes counted as they arrive. A file that is not
// there stays missing: the program's own message says so.
async function readCounted(response, counted) {
  if (!response.body) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const chunks = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    length += value.length;
    counted(value.length);
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}
async function loadData() {
  const names = ["brondavo.dat", "brondavo.xm"];
  const responses = await Promise.all(names.map(name => fetch(name).catch(() => null)));
  const total = responses.reduce((sum, r) => sum + (r && r.ok ? Number(r.headers.get("Content-Length") || 0) : 0), 0);
  let arrived = 0;
  const counted = n => {
    arrived += n;
    brondavoControls.progress(arrived, total);
  };
  await Promise.all(responses.map(async (response, i) => {
    if (!response || !response.ok) return;
    const bytes = await readCounted(response, counted).catch(() => null);
    if (bytes) FS.writeFile("/" + names[i], bytes);
  }));
}

// Offline once loaded, where the page comes from a web server.
if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
  window.addEventListener("load", () => navigator.serviceWorker.register("service-worker.js").catch(() => {}));
}

var Module = {
  preRun: [function () {
    FS.init(null, putChar, putErrorChar);
    addRunDependency("data");
    loadData().then(() => {
      brondavoControls.loaded();
      removeRunDependency("data");
    });
  }],
  onRuntimeInitialized() {
    runtimeUp = true;
    brondavoControls.running(c => Module._page_type_character(c));
    brondavoViewer.running(brondavoControls.relayout);
  },
  printErr: text => console.warn(text),
  onExit: code => {
    page.exitCode = code;
    page.keyWait = false;
    brondavoViewer.ended();
    brondavoControls.ended();
  },

  brondavoClockMs: clockMs,
  brondavoNextTurn: nextTurn,

  brondavoDrawScreen(memory, width, height, bits, pitch, reading) {
    brondavoScreen.drawFrame(Module.HEAPU8, memory, width, height, bits, pitch);
    brondavoControls.graphics(true);
    page.frames++;
    page.shownReading = reading;
    if (reading >= 0) page.timerReadings.push(reading);
    if (page.keepFrames > 0 && reading >= 0) {  // for tests: the next frames the program draws, as R,G,B
      page.keepFrames--;
      page.keptFrames.push(brondavoScreen.rgb());
    }
    dirty = true;
    if (page.pace === "display") paint();  // this is the display frame's turn
  },

  brondavoDrawText(pixels, width, height, cells, cursor) {
    brondavoScreen.drawText(Module.HEAPU8, pixels, width, height);
    brondavoControls.graphics(false);
    page.textCells = Module.HEAPU8.slice(cells, cells + 80 * 25 * 2);
    page.textCursor = cursor;
    dirty = true;
  },

  brondavoKeyWait(waiting) {
    page.keyWait = waiting !== 0;
    brondavoControls.keyWait(page.keyWait);
  },

  brondavoStartReference: (framesPerSecond, store, bytes, packPath, modulePath) =>
    brondavoReference.start(framesPerSecond, store, bytes, packPath, modulePath),
  brondavoReferenceRunning: number => brondavoReference.running(number),
  brondavoStopReference: number => brondavoReference.stop(number),

  brondavoAudioOpen: frequency => brondavoSound.open(frequency),
  brondavoAudioClose: () => brondavoSound.close(),
  brondavoAudioWanted: leadMs => brondavoSound.wanted(leadMs),
  brondavoAudioQueue: (samples, frames) => brondavoSound.queue(Module.HEAP16, samples, frames),
};
