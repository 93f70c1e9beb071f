// The sound card's output through Web Audio. The program's turns queue what
// the card plays, a short lead ahead, on the AudioContext's timeline
// (platform/web/sound_card_output.cpp). Browsers let sound start only after
// a gesture: the first click, tap or key on the page starts the context.
// While the tab is hidden the context is suspended: its timeline stops with
// the page's clock, so picture and sound go on together.
"use strict";

const brondavoSound = (() => {
  const figures = { state: "none", queuedFrames: 0, peak: 0, nonZero: 0 };
  let audio = null;
  let rate = 44100;
  let next = 0;
  let hiddenSuspended = false;

  function make(frequency) {
    try {
      return new AudioContext({ sampleRate: frequency });
    } catch (e) {
      try { return new AudioContext(); } catch (e2) { return null; }
    }
  }

  function watch() {
    figures.state = audio.state;
    audio.onstatechange = () => { figures.state = audio ? audio.state : "closed"; };
  }

  // A gesture: the context is made (or resumed) inside it.
  function gesture() {
    if (typeof AudioContext === "undefined") return;
    if (!audio) {
      audio = make(rate);
      if (audio) watch();
    }
    if (audio && audio.state === "suspended" && !document.hidden) audio.resume();
  }

  function open(frequency) {
    if (audio && audio.sampleRate !== frequency) {
      audio.close();
      audio = null;
    }
    rate = frequency;
    if (!audio) audio = make(frequency);
    if (!audio) return 0;
    next = 0;
    watch();
    return 1;
  }

  function close() {
    if (audio) audio.close();
    audio = null;
    figures.state = "closed";
  }

  // Frames wanted now to keep `leadMs` queued; 0 while the context is not running.
  function wanted(leadMs) {
    if (!audio || audio.state !== "running") return 0;
    const now = audio.currentTime;
    if (next < now + 0.005) next = now + 0.02;  // a gap: start again a little ahead
    const want = leadMs / 1000 - (next - now);
    return want > 0 ? Math.ceil(want * rate) : 0;
  }

  function queue(heap16, samples, frames) {
    const buffer = audio.createBuffer(2, frames, rate);  // the browser resamples to its own rate
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    const base = samples >> 1;
    let peak = figures.peak, nonZero = 0;
    for (let i = 0; i < frames; ++i) {
      const l = heap16[base + 2 * i], r = heap16[base + 2 * i + 1];
      left[i] = l / 32768;
      right[i] = r / 32768;
      if (l !== 0 || r !== 0) ++nonZero;
      peak = Math.max(peak, Math.abs(l), Math.abs(r));
    }
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start(next);
    next += frames / rate;
    figures.queuedFrames += frames;
    figures.peak = peak;
    figures.nonZero += nonZero;
  }

  function hidden(isHidden) {
    if (!audio) return;
    if (isHidden && audio.state === "running") {
      hiddenSuspended = true;
      audio.suspend();
    } else if (!isHidden && hiddenSuspended) {
      hiddenSuspended = false;
      audio.resume();
    }
  }

  return { figures, gesture, open, close, wanted, queue, hidden };
})();
