// What a visitor meets and touches: the first screen, which says what this
// is and waits for a click, tap or key (the gesture that lets the sound
// start); the on-screen answers to the mode prompt, which type the keys Y
// and N on the PC's keyboard exactly as pressing them does; the fullscreen
// control (and F11 or Alt+Enter); and the layout that keeps the picture at
// 4:3 with the controls below it where there is room, over its bottom edge
// where there is not.
"use strict";

const brondavoControls = (() => {
  const monitor = document.getElementById("monitor");
  const first = document.getElementById("first");
  const startButton = document.getElementById("start");
  const loading = document.getElementById("loading");
  const choices = document.getElementById("choices");
  const viewerBar = document.getElementById("viewer");
  const osd = document.getElementById("osd");
  const again = document.getElementById("again");
  const fullscreen = document.getElementById("fullscreen");
  const state = { started: false, loaded: false, ended: false, keyWait: false, graphics: false };
  let typeKey = null;  // types a character on the PC's keyboard, once the program runs

  function bar() {
    return !choices.hidden ? choices : !viewerBar.hidden ? viewerBar : null;
  }

  // The picture's box, and the bar below it or over its bottom edge.
  function relayout() {
    const width = monitor.clientWidth, height = monitor.clientHeight;
    const shown = bar();
    const pictureHeight = Math.min(height, width * 3 / 4);
    let box = { left: 0, top: 0, width, height };
    if (shown) {
      shown.classList.remove("over");
      shown.style.width = "auto";
      const barHeight = shown.offsetHeight;
      if (height - pictureHeight >= barHeight) {
        const top = Math.floor((height - pictureHeight - barHeight) / 2);
        box = { left: 0, top, width, height: pictureHeight };
      }
    }
    const place = brondavoScreen.layout(box);
    osd.style.left = place.left + "px";
    osd.style.top = place.top + "px";
    osd.style.maxWidth = place.width + "px";
    if (shown) {
      const below = place.top + place.height + shown.offsetHeight <= height;
      shown.classList.toggle("over", !below);
      shown.style.left = place.left + "px";
      shown.style.width = place.width + "px";
      shown.style.top = (below ? place.top + place.height : place.top + place.height - shown.offsetHeight) + "px";
    }
  }

  function showChoices() {
    const want = state.started && state.keyWait && !state.graphics && !state.ended;
    if (choices.hidden === want) {
      choices.hidden = !want;
      relayout();
    }
  }

  function start() {
    if (state.started || !state.loaded) return;
    state.started = true;
    brondavoSound.gesture();
    first.hidden = true;
    showChoices();
  }

  function isFullscreen() {
    return document.fullscreenElement != null || document.webkitFullscreenElement != null;
  }
  function toggleFullscreen() {
    if (isFullscreen()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      const enter = monitor.requestFullscreen || monitor.webkitRequestFullscreen;
      if (enter) Promise.resolve(enter.call(monitor)).catch(() => {});
    }
  }

  // Before the program's own key listener (registered later, on the same
  // target and phase): the first screen's key is the gesture, not the PC's;
  // F11 and Alt+Enter are the monitor's, as in the native window.
  window.addEventListener("keydown", e => {
    if (!state.started && !state.ended) {
      if (e.key === "Tab" || e.ctrlKey || e.metaKey) return;  // the browser's own keys stay the browser's
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) start();
      return;
    }
    brondavoSound.gesture();
    if (e.key === "F11" || (e.key === "Enter" && e.altKey)) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFullscreen();
    }
  }, true);
  monitor.addEventListener("pointerdown", () => brondavoSound.gesture());
  // A bar over the picture goes after a few quiet seconds and comes back
  // with the pointer, a touch or a key.
  let idleTimer = 0;
  function wake() {
    viewerBar.classList.remove("idle");
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => viewerBar.classList.add("idle"), 3000);
  }
  for (const event of ["pointermove", "pointerdown", "keydown"]) window.addEventListener(event, wake, true);
  first.addEventListener("click", start);
  startButton.addEventListener("click", e => { e.stopPropagation(); start(); });
  for (const button of choices.querySelectorAll("button[data-type]")) {
    button.addEventListener("click", () => {
      if (typeKey) typeKey(button.dataset.type.charCodeAt(0));
    });
  }
  if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) fullscreen.hidden = true;
  fullscreen.addEventListener("click", toggleFullscreen);
  again.addEventListener("click", () => location.reload());
  window.addEventListener("resize", relayout);
  document.addEventListener("fullscreenchange", relayout);
  relayout();

  return {
    state,
    relayout,
    start,
    // The page's data: bytes arrived so far of `total` (0 when not known).
    progress(bytes, total) {
      const mb = n => (n / 1048576).toFixed(1);
      loading.textContent = total > 0 ? `Loading: ${mb(bytes)} of ${mb(total)} MB` : `Loading: ${mb(bytes)} MB`;
    },
    loaded() {
      state.loaded = true;
      loading.textContent = "Loaded.";
      startButton.disabled = false;
      startButton.textContent = "\u25B6 Start";
    },
    running(typeCharacter) {
      typeKey = typeCharacter;
    },
    keyWait(waiting) {
      state.keyWait = waiting;
      showChoices();
    },
    graphics(shown) {
      state.graphics = shown;
      showChoices();
    },
    // The program has ended: its last words are on the text screen, whether
    // or not the first screen was ever passed.
    ended() {
      state.ended = true;
      first.hidden = true;
      again.hidden = false;
      showChoices();
    },
  };
})();
