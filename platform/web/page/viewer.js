// The viewer in the page, where the program has one (platform/web/viewer/):
// the native window's keys during the show (Space pause, . and , a frame
// forward and back, Left and Right five seconds, Page Up and Page Down a
// scene, Home the start, [ and ] slower and faster, Backspace normal speed,
// o the display kept on), the same as buttons and a timeline to tap or
// drag, and the on-screen display over the picture: time, T, the scene,
// paused or the speed, shown for a moment after any command. The commands
// go to the viewer's queue exactly as the window's do; keys it takes never
// reach the program, and in text mode every key is the program's.
"use strict";

const brondavoViewer = (() => {
  const bar = document.getElementById("viewer");
  const osd = document.getElementById("osd");
  const osdLine = document.getElementById("osd-line");
  const osdNote = document.getElementById("osd-note");
  const timeline = document.getElementById("timeline");
  const played = document.getElementById("played");
  const pauseButton = document.getElementById("pause");
  const keys = {
    " ": "toggle_pause", ".": "step_forward", ",": "step_back", ArrowLeft: "seek_back", ArrowRight: "seek_forward",
    PageUp: "previous_scene", PageDown: "next_scene", Home: "restart", "[": "slower", "]": "faster",
    Backspace: "normal_speed", o: "toggle_osd",
  };
  const momentMs = 2000;
  let commandIndex = null;  // name -> the program's number for it
  let state = { running: false, serial: -1 };
  let attention = 0, messageSerial = 0;
  let shownUntil = 0, messageUntil = 0;
  let marked = false;
  let onChange = () => {};

  function available() {
    return typeof Module !== "undefined" && typeof Module._page_viewer_command === "function" && commandIndex;
  }

  function command(name) {
    if (!available() || !state.running) return false;
    Module._page_viewer_command(commandIndex[name]);
    return true;
  }

  function seekAt(clientX) {
    const r = timeline.getBoundingClientRect();
    if (available() && state.running && r.width > 0) Module._page_viewer_seek((clientX - r.left) / r.width);
  }

  // Before the program's own key listener: the viewer's keys in graphics mode only.
  window.addEventListener("keydown", e => {
    const name = keys[e.key];
    if (!name || e.ctrlKey || e.altKey || e.metaKey || !brondavoControls.state.graphics) return;
    if (command(name)) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }, true);
  for (const button of bar.querySelectorAll("button[data-command]")) {
    button.addEventListener("click", () => command(button.dataset.command));
  }
  timeline.addEventListener("pointerdown", e => {
    timeline.setPointerCapture(e.pointerId);
    seekAt(e.clientX);
  });
  timeline.addEventListener("pointermove", e => {
    if (timeline.hasPointerCapture(e.pointerId)) seekAt(e.clientX);
  });

  function markScenes(s) {
    const span = s.timelineEnd - s.timelineStart;
    for (const start of s.sceneStarts) {
      const mark = document.createElement("div");
      mark.className = "mark";
      mark.style.left = (100 * Math.max(0, start - s.timelineStart) / span) + "%";
      timeline.appendChild(mark);
    }
    marked = true;
  }

  function speed(s) {
    return s.paused ? "paused" : s.speedDivisor > 1 ? `1/${s.speedDivisor} speed` : "playing";
  }

  // Once a display frame, between the program's turns.
  function refresh(now) {
    if (!available()) return;
    const s = JSON.parse(UTF8ToString(Module._page_viewer_osd()));
    if (s.attention !== attention) {
      attention = s.attention;
      shownUntil = now + momentMs;
    }
    if (s.messageSerial !== messageSerial) {
      messageSerial = s.messageSerial;
      messageUntil = now + momentMs;
    }
    const changed = s.serial !== state.serial || s.running !== state.running;
    state = s;
    if (changed && s.running) {
      if (!marked) markScenes(s);
      osdLine.textContent = `${(Math.floor(s.seconds * 1000 + 1e-6) / 1000).toFixed(3)} s  T ${s.t}  scene ${s.scene}/${s.sceneCount} ${s.sceneName}` +
        `  ${speed(s)}` + (s.frame >= 0 ? `  frame ${s.frame}` : "");
      played.style.width = (100 * s.position) + "%";
      pauseButton.textContent = s.paused ? "\u25B6" : "||";
    }
    const message = now < messageUntil ? s.message : "";
    osdNote.textContent = [s.note, message].filter(t => t).join("  ");
    osd.hidden = !(s.running && (s.pinned || now < shownUntil || now < messageUntil || s.note));
    if (bar.hidden === s.running) {
      bar.hidden = !s.running;
      onChange();
    }
  }

  return {
    state: () => state,
    command,
    refresh,
    // The runtime is up: the program's commands by name, and whom to tell when the bar comes or goes.
    running(changed) {
      onChange = changed;
      if (typeof Module._page_viewer_command_names !== "function") return;
      const names = JSON.parse(UTF8ToString(Module._page_viewer_command_names()));
      commandIndex = Object.fromEntries(names.map((name, i) => [name, i]));
    },
    // The program has ended: no show, no controls.
    ended() {
      state = { running: false, serial: -1 };
      osd.hidden = true;
      if (!bar.hidden) {
        bar.hidden = true;
        onChange();
      }
    },
    // The display's refresh rate, which the show's frame clock follows.
    displayRefresh(hz) {
      if (available()) Module._page_viewer_refresh(hz);
    },
  };
})();
