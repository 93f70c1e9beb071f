// The page around the program: the data files in its file system, its
// console as the page's text screen, its video memory on the canvas and its
// sound card through Web Audio. window.brondavo is what tests read.
"use strict";

const page = {
  timerReadings: [],  // the PC timer's reading every show frame was drawn for, in order
  shownReading: -1,   // the reading of the frame on the canvas now
  frames: 0,          // canvas draws
  busyMs: 0,          // the program's own time between the page's turns
  exitCode: null,
  audio: { state: "none", queuedFrames: 0, peak: 0, nonZero: 0 },
};
window.brondavo = page;

const consoleText = document.getElementById("console");
const canvas = document.getElementById("screen");
const context = canvas.getContext("2d");
let image = null;
let audio = null;
let audioRate = 44100;
let audioNext = 0;

// Standard output is the PC's text screen; standard error (the host's own
// complaints) goes to the browser's console.
function putChar(code) {
  if (code === null || code === undefined || code === 13) return;
  consoleText.textContent += String.fromCharCode(code);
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

var Module = {
  preRun: [function () {
    FS.init(null, putChar, putErrorChar);
    // The program's own messages report a missing file: fetch what there is.
    addRunDependency("data");
    Promise.all(["brondavo.dat", "brondavo.xm"].map(name =>
      fetch(name).then(r => (r.ok ? r.arrayBuffer() : null)).catch(() => null).then(bytes => {
        if (bytes) FS.writeFile("/" + name, new Uint8Array(bytes));
      }))).then(() => removeRunDependency("data"));
  }],
  print: text => { consoleText.textContent += text + "\n"; },
  printErr: text => console.warn(text),
  onExit: code => { page.exitCode = code; document.body.classList.remove("graphics"); },

  brondavoShowScreen(graphics, width, height) {
    if (graphics) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      document.body.classList.add("graphics");
    } else {
      document.body.classList.remove("graphics");
    }
  },

  brondavoDrawScreen(memory, width, height, bits, pitch, reading) {
    if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
    const m = Module.HEAPU8, d = image.data;
    const step = bits === 32 ? 4 : bits === 24 ? 3 : 0;
    for (let y = 0, o = 0; y < height; ++y) {
      let p = memory + y * pitch;
      for (let x = 0; x < width; ++x, o += 4, p += step) {
        if (step) {
          d[o] = m[p + 2]; d[o + 1] = m[p + 1]; d[o + 2] = m[p];  // blue, green, red in memory
        } else {
          d[o] = d[o + 1] = d[o + 2] = 0;  // no other depth is used
        }
        d[o + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
    page.frames++;
    page.shownReading = reading;
    const readings = page.timerReadings;
    if (reading >= 0 && (readings.length === 0 || reading >= readings[readings.length - 1])) readings.push(reading);
  },

  brondavoAudioOpen(frequency) {
    try {
      audio = new AudioContext({ sampleRate: frequency });
    } catch (e) {
      try { audio = new AudioContext(); } catch (e2) { return 0; }
    }
    audioRate = frequency;
    audioNext = 0;
    page.audio.state = audio.state;
    audio.onstatechange = () => { page.audio.state = audio ? audio.state : "closed"; };
    return 1;
  },

  brondavoAudioClose() {
    if (audio) audio.close();
    audio = null;
    page.audio.state = "closed";
  },

  brondavoAudioWanted(leadMs) {
    if (!audio || audio.state !== "running") return 0;
    const now = audio.currentTime;
    if (audioNext < now + 0.005) audioNext = now + 0.02;  // a gap: start again a little ahead
    const want = leadMs / 1000 - (audioNext - now);
    return want > 0 ? Math.ceil(want * audioRate) : 0;
  },

  brondavoAudioQueue(samples, frames) {
    const buffer = audio.createBuffer(2, frames, audioRate);
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    const s = Module.HEAP16, base = samples >> 1;
    let peak = page.audio.peak, nonZero = 0;
    for (let i = 0; i < frames; ++i) {
      const l = s[base + 2 * i], r = s[base + 2 * i + 1];
      left[i] = l / 32768;
      right[i] = r / 32768;
      if (l !== 0 || r !== 0) ++nonZero;
      peak = Math.max(peak, Math.abs(l), Math.abs(r));
    }
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start(audioNext);
    audioNext += frames / audioRate;
    page.audio.queuedFrames += frames;
    page.audio.peak = peak;
    page.audio.nonZero += nonZero;
  },
};

// Browsers start sound only after a user gesture: any key (the one that
// answers the mode prompt) lets the context run.
window.addEventListener("keydown", () => {
  if (audio && audio.state === "suspended") audio.resume();
}, true);
