#!/usr/bin/python3
"""The site and the page in headless chromium, driven over the DevTools protocol.

  tests/web/browser_test.py [--site DIR] [--native DIR] [--out DIR] [--text-pixels PROGRAM]

Checks, each a case of its own:
  site     the site directory holds exactly the site's files; its server
           gives no listing, nothing outside the site, and refuses a
           foreign Host header;
  desktop  the first screen; a key starts the page without reaching the
           PC; the text screen on the canvas equals the native renderer's
           picture of the same cells; keys answer the prompt; the canvas
           equals brondavo-render's frame for the same sequence of frame
           times (the PC timer readings the page reports); the music runs;
           a hidden tab stops picture, clock and sound and goes on in step;
           Escape ends the show, and the text screen, cleared by the mode
           switch, shows the fps line alone, drawn as natively;
  phone    a 390x844 touch screen: the picture fills the width, taps start
           the page and answer the prompt with the same bytes as keys, and
           the music starts; turned sideways the picture fills the height;
  pace     the show at the display's pace draws one frame per animation
           frame, and ?pace=free more;
  seek     the show machine in the page, through its table directly: with
           the reference run's worker ended at once, frames reached by
           catching up from the first; with a worker that completes its
           store, frames in every scene, over the 4 to 5 and 7 to 8 carries
           and deep in scene 5's sparkles, stepping back; each equal to
           brondavo-render --fps N's frame; the tape in the closing fade
           equal to brondavo-capture's sound;
  viewer   where the page has the viewer: its keys and buttons pause (the
           picture and the clock held), step, seek, jump a scene and
           restart, each frame shown then equal to brondavo-render --fps N's
           frame; resumed, and restarted while playing, the live frames
           equal brondavo-render's for the same sequence of frame times;
  offline  once loaded from its server, the page plays with the server gone:
           its service worker keeps every file of the site;
  missing  without brondavo.dat, or brondavo.xm, the page shows the
           program's own message, the one the native program prints.
Screenshots and the figures go to --out (default build-web/test).
"""
import argparse
import base64
import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from devtools import ROOT, Browser, Server, wait_for

# The site, exactly: the page, the program, its data, the icons, the manifest, the service worker.
SITE_FILES = sorted(["index.html", "page.css", "screen.js", "sound.js", "controls.js", "reference.js", "viewer.js",
                     "page.js",
                     "reference_worker.js",
                     "brondavo.webmanifest", "service-worker.js", "brondavo.js", "brondavo.wasm", "brondavo.dat",
                     "brondavo.xm", "icon-32.png", "icon-256.png"])

# The canvas's picture as R,G,B bytes at its own resolution, with the PC timer readings of the frames up to
# the one it shows, read at one moment.
CAPTURE = """(() => {
  const c = brondavo.screen.source;
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
  const cells = brondavo.textCells ? String.fromCharCode(...brondavo.textCells) : '';
  return {width: c.width, height: c.height, shown: brondavo.shownReading,
          readings: brondavo.timerReadings.slice(), pixels: btoa(s), cells: btoa(cells),
          cursor: brondavo.textCursor, audio: Object.assign({}, brondavo.audio), frames: brondavo.frames};
})()"""

# The demo clock's tick (core/demo_clock.h): a frame drawn at PC timer reading r is that of T = r // 182.
COUNTS_PER_TICK = 182
# The frame clock (tools/common/show_times.h): frame k of N a second at PC count 119,318 + k * 1,193,180 / N.
FIRST_FRAME_COUNT = 119318
PC_TIMER_HZ = 1193180
SCENE_STARTS = [0, 100304, 201608, 249036, 301468, 502987, 612763, 704538, 806094]  # scenes/schedule.h
SHOW_END = 906094


def frame_time(k, n):
    return (FIRST_FRAME_COUNT + k * PC_TIMER_HZ // n) // COUNTS_PER_TICK


def frame_at(n, t):
    """The first frame of the N fps clock at or after T."""
    k = max(0, (t * COUNTS_PER_TICK - FIRST_FRAME_COUNT) * n // PC_TIMER_HZ - 2)
    while frame_time(k, n) < t:
        k += 1
    return k


class Run:
    def __init__(self, args):
        self.args = args
        self.report = {}
        self.failures = []
        self.scratch = tempfile.mkdtemp(prefix="brondavo-web-")

    def check(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            self.failures.append(what)
        return ok

    def out(self, name):
        return os.path.join(self.args.out, name)


def rendered_frame(native, times, scratch):
    """brondavo-render's last frame of the sequence `times`."""
    times_file = os.path.join(scratch, "times.txt")
    raw = os.path.join(scratch, "frames.raw")
    with open(times_file, "w") as f:
        f.write("".join(f"{t}\n" for t in times))
    if os.path.exists(raw):
        os.remove(raw)
    subprocess.run([os.path.join(native, "brondavo-render"), "--pack", os.path.join(native, "brondavo.dat"),
                    "--times", times_file, "--raw", raw], check=True, stdout=subprocess.DEVNULL)
    with open(raw, "rb") as f:
        data = f.read()
    return data[-192000:]


def compare_frame(run, capture):
    pixels = base64.b64decode(capture["pixels"])
    readings = capture["readings"]
    if capture["width"] != 320 or capture["height"] != 200 or not readings or capture["shown"] != readings[-1]:
        return {"equal": False, "T": None, "frames_before": 0, "differing_pixels": 64000,
                "why": f"{capture['width']}x{capture['height']}, shown {capture['shown']}, readings {readings[-3:]}"}
    times = [int(r) // COUNTS_PER_TICK for r in readings]
    expected = rendered_frame(run.args.native, times, run.scratch)
    differing = sum(1 for i in range(0, 192000, 3) if pixels[i:i + 3] != expected[i:i + 3])
    return {"T": times[-1], "frames_before": len(times) - 1, "differing_pixels": differing,
            "equal": pixels == expected}


def clock_frame(run, n, k):
    """brondavo-render --fps N's frame k, drawn after frames 0..k-1."""
    raw = os.path.join(run.scratch, "clock.raw")
    if os.path.exists(raw):
        os.remove(raw)
    t = frame_time(k, n)
    subprocess.run([os.path.join(run.args.native, "brondavo-render"), "--pack",
                    os.path.join(run.args.native, "brondavo.dat"), "--fps", str(n), "--from", f"{t}T", "--to",
                    f"{t + 1}T", "--raw", raw], check=True, stdout=subprocess.DEVNULL)
    with open(raw, "rb") as f:
        return f.read()


def text_rows(capture):
    cells = base64.b64decode(capture["cells"])
    return [cells[r * 160:(r + 1) * 160:2].decode("latin-1").rstrip() for r in range(25)]


def compare_text(run, capture, name):
    """The canvas in text mode against the native renderer's picture of the same cells and cursor."""
    cells = base64.b64decode(capture["cells"])
    pixels = base64.b64decode(capture["pixels"])
    cells_path = os.path.join(run.scratch, name + ".cells")
    native_path = os.path.join(run.scratch, name + ".rgb")
    with open(cells_path, "wb") as f:
        f.write(cells)
    subprocess.run([run.args.text_pixels, cells_path, str(capture["cursor"]), native_path], check=True)
    with open(native_path, "rb") as f:
        native = f.read()
    size_ok = capture["width"] == 640 and capture["height"] == 400 and len(pixels) == len(native)
    differing = sum(1 for i in range(0, min(len(pixels), len(native)), 3) if pixels[i:i + 3] != native[i:i + 3])
    lit = sum(1 for i in range(0, len(native), 3) if native[i:i + 3] != b"\0\0\0")
    return {"equal": size_ok and pixels == native, "differing_pixels": differing, "lit_pixels": lit,
            "size": f"{capture['width']}x{capture['height']}", "rows": text_rows(capture)}


def answer_prompts(page, answer):
    """Answers No to each mode the program offers until the fast one, then Yes (answer(page, 'n' or 'y'));
    returns the prompts as printed."""
    answered = 0
    while True:
        out = wait_for("a mode prompt", lambda: (page.eval("brondavo.keyWait && brondavo.stdout") or "")
                       .count("Use it? [Y,N]") > answered and page.eval("brondavo.stdout"), 60)
        last = out.rstrip("\n").split("\n")[-1]
        if "(fast) Use it? [Y,N]" in last[last.rfind("Mode"):]:
            answer(page, "y")
            return out
        answer(page, "n")
        answered += 1


@contextlib.contextmanager
def tab(run, url, phone=None):
    """A fresh browser's page at `url` (on a phone's touch screen of `phone` = (width, height)), its data
    loaded; after the case, no uncaught exception in it."""
    browser = Browser(run.scratch)
    try:
        if phone:
            browser.phone(*phone)
        browser.open(url)
        wait_for("the data", lambda: browser.page.eval("!document.getElementById('start').disabled"), 60)
        yield browser
        errors = browser.page.errors()
        run.check(not errors, f"no uncaught exception in the page: {errors[:2]}")
    finally:
        browser.close()


def start_show(page):
    """A key past the first screen, then the keys that choose the fast mode; once the show has begun."""
    page.key(" ", "Space", 32, " ")
    answer_prompts(page, type_key)
    wait_for("the show", lambda: page.eval("brondavo.timerReadings.length > 10"), 30)


def type_key(page, c):
    page.key(c, "Key" + c.upper(), ord(c.upper()), c)


def picture_box(page):
    return page.eval("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                     " return {left: r.left, top: r.top, width: r.width, height: r.height,"
                     " inner: [innerWidth, innerHeight], back: [screen.width, screen.height]}; })()")


def site_case(run):
    site = run.args.site
    listing = sorted(os.listdir(site))
    size = sum(os.path.getsize(os.path.join(site, n)) for n in listing)
    run.report["site"] = {"files": {n: os.path.getsize(os.path.join(site, n)) for n in listing}, "bytes": size}
    run.check(listing == SITE_FILES, f"the site directory holds exactly the site's {len(SITE_FILES)} files "
              f"({size / 1048576:.2f} MiB)" + ("" if listing == SITE_FILES else f": {listing}"))
    # A copy with a folder in it, and the build tree beside it, to show what is never served.
    copy = os.path.join(run.scratch, "served", "site")
    shutil.copytree(site, copy)
    os.makedirs(os.path.join(copy, "folder"))
    with open(os.path.join(copy, "folder", "inside.txt"), "w") as f:
        f.write("inside\n")
    with open(os.path.join(run.scratch, "served", "outside.txt"), "w") as f:
        f.write("outside\n")
    os.symlink(os.path.join(run.scratch, "served", "outside.txt"), os.path.join(copy, "link.txt"))
    server = Server(copy, run.scratch)
    try:
        with open(os.path.join(site, "index.html"), "rb") as f:
            index = f.read()
        status, headers, body = server.request("/")
        run.check(status == 200 and body == index, f"/ gives index.html: {status}")
        status, headers, _ = server.request("/brondavo.wasm")
        run.check(status == 200 and headers.get("content-type") == "application/wasm",
                  f"brondavo.wasm is served as {headers.get('content-type')}")
        for path in ("/folder/", "/folder", "/../outside.txt", "/%2e%2e/outside.txt", "/link.txt",
                     "/CMakeCache.txt"):
            status, _, body = server.request(path)
            run.check(status == 404 and b"inside.txt" not in body and b"outside" not in body,
                      f"{path} is not served: {status}")
        status, _, body = server.request("/folder/inside.txt")
        run.check(status == 200 and body == b"inside\n", f"a file in a folder of the site is: {status}")
        for host in ("rebound.example", f"rebound.example:{server.port}", f"127.0.0.1:{server.port + 1}", ""):
            status, _, body = server.request("/index.html", host=host)
            run.check(status == 421 and index not in body, f"Host {host!r} is refused: {status}")
        status, _, _ = server.request("/index.html", host=f"localhost:{server.port}")
        run.check(status == 200, f"Host localhost:{server.port} is answered: {status}")
    finally:
        server.close()


def desktop_case(run, server):
    with tab(run, server.url("index.html")) as browser:
        page = browser.page
        first = page.eval("(() => { const f = document.getElementById('first'); return {shown: !f.hidden,"
                          " text: f.innerText}; })()")
        run.check(first["shown"] and "Start" in first["text"] and "Y" in first["text"],
                  "the first screen says what this is and what to do: " + repr(first["text"][:60] + "..."))
        page.screenshot(run.out("first-screen.png"))
        wait_for("the prompt", lambda: page.eval("brondavo.keyWait"), 60)
        before = page.eval("brondavo.stdout")
        page.key(" ", "Space", 32, " ")
        time.sleep(0.5)
        state = page.eval("({first: !document.getElementById('first').hidden, stdout: brondavo.stdout,"
                          " choices: !document.getElementById('choices').hidden})")
        run.check(not state["first"] and state["stdout"] == before and state["choices"],
                  "a key passes the first screen without reaching the PC, and the on-screen answers appear")
        prompt_capture = page.eval(CAPTURE)
        text = compare_text(run, prompt_capture, "prompt")
        run.report["prompt_text"] = text
        run.check(text["equal"] and text["lit_pixels"] > 1000,
                  f"the prompt on the canvas ({text['size']}) equals the native renderer's picture: "
                  f"{text['differing_pixels']} of 256000 pixels differ; row 0 {text['rows'][0]!r}")
        page.screenshot(run.out("prompt.png"))
        run.report["prompt"] = answer_prompts(page, type_key)
        wait_for("the show", lambda: page.eval("brondavo.timerReadings.length > 0"), 30)
        time.sleep(run.args.seconds)
        first_frame = page.eval(CAPTURE)
        page.screenshot(run.out("mid-show.png"))
        page.click("#fullscreen")
        entered = wait_for("fullscreen", lambda: page.eval("document.fullscreenElement !== null"), 5)
        # Alt+Enter: the monitor's, never the PC's.
        page.call("Input.dispatchKeyEvent", type="keyDown", key="Enter", code="Enter", windowsVirtualKeyCode=13,
                  modifiers=1)
        page.call("Input.dispatchKeyEvent", type="keyUp", key="Enter", code="Enter", windowsVirtualKeyCode=13,
                  modifiers=1)
        left = wait_for("fullscreen's end", lambda: page.eval("document.fullscreenElement === null"), 5)
        run.check(entered and left, "the fullscreen control fills the screen and Alt+Enter leaves it")
        time.sleep(2.0)
        second_frame = page.eval(CAPTURE)
        for name, capture in (("first", first_frame), ("second", second_frame)):
            result = compare_frame(run, capture)
            run.report[name + "_frame"] = result
            run.check(result["equal"], f"canvas at T={result['T']} (after {result['frames_before']} frames) "
                      f"equals brondavo-render's frame: {result['differing_pixels']} of 64000 pixels differ")
        run.report["display_pace"] = page.eval("({frameRate: brondavo.frameRate, refreshRate: brondavo.refreshRate})")
        audio = second_frame["audio"]
        run.report["audio"] = audio
        run.check(audio["state"] == "running", f"the AudioContext is {audio['state']}")
        run.check(audio["queuedFrames"] > 44100 and audio["nonZero"] > audio["queuedFrames"] // 10 and
                  audio["peak"] > 1000, f"music queued: {audio['queuedFrames']} frames, {audio['nonZero']} not "
                  f"silent, peak {audio['peak']}")

        # A hidden tab: the program waits, the page's clock and the sound stand still.
        hidden_at = page.eval("({frames: brondavo.frames, reading: brondavo.shownReading, clock: "
                              "Module.brondavoClockMs(), audio: brondavo.audio.state})")
        other = browser.hide_tab()
        time.sleep(0.5)
        during = page.eval("({hidden: document.hidden, frames: brondavo.frames, clock: Module.brondavoClockMs(),"
                           " audio: brondavo.audio.state, queued: brondavo.audio.queuedFrames})")
        time.sleep(2.0)
        later = page.eval("({frames: brondavo.frames, clock: Module.brondavoClockMs(), audio: brondavo.audio.state,"
                          " queued: brondavo.audio.queuedFrames})")
        browser.show_tab(other)
        wait_for("the show again", lambda: page.eval(f"brondavo.frames > {later['frames'] + 5}"), 20)
        after = page.eval("({reading: brondavo.timerReadings[brondavo.timerReadings.length - 1],"
                          " hiddenMs: brondavo.hiddenMs, audio: brondavo.audio.state})")
        run.report["hidden_tab"] = {"at": hidden_at, "during": during, "later": later, "after": after}
        counted = (after["reading"] - hidden_at["reading"]) / 1193.18  # PC timer counts as ms
        run.check(during["hidden"] and later["frames"] == during["frames"] and later["clock"] == during["clock"]
                  and during["audio"] == "suspended" and later["queued"] == during["queued"],
                  f"while the tab is hidden no frame is drawn ({later['frames'] - during['frames']}), the clock "
                  f"stands still and the sound is {during['audio']}")
        run.check(after["audio"] == "running" and after["hiddenMs"] >= 2000 and counted < 1500,
                  f"shown again, the show goes on in step: {counted:.0f} ms of PC time passed over "
                  f"{after['hiddenMs']:.0f} ms hidden, the sound {after['audio']}")

        page.key("Escape", "Escape", 27)
        wait_for("the show's end", lambda: page.eval("brondavo.exitCode !== null"), 30)
        time.sleep(0.3)
        end = page.eval(CAPTURE)
        stdout = page.eval("brondavo.stdout")
        fps = re.search(r"fps: (\d+) $", stdout)
        run.report["fps"] = int(fps.group(1)) if fps else None
        run.report["stdout"] = stdout
        text = compare_text(run, end, "end")
        run.report["end_text"] = text
        rows = text["rows"]
        run.check(fps is not None and rows[0] == fps.group(0).rstrip() and not any(rows[1:]),
                  f"after Escape the text screen shows the fps line alone: {rows[0]!r}, "
                  f"{sum(1 for r in rows[1:] if r)} other rows")
        run.check(text["equal"], f"the text screen at the end equals the native renderer's picture: "
                  f"{text['differing_pixels']} of 256000 pixels differ")
        run.check(page.eval("document.getElementById('viewer').hidden && document.getElementById('choices').hidden"),
                  "after the show no controls are offered but the page's own")
        page.screenshot(run.out("end.png"))
        run.check(not page.errors(), f"no uncaught exception in the page: {page.errors()[:2]}")


def phone_case(run, server):
    with tab(run, server.url("index.html"), phone=(390, 844)) as browser:
        page = browser.page
        page.screenshot(run.out("phone-first-screen.png"))
        page.tap("#start")
        wait_for("the first screen to go", lambda: page.eval("document.getElementById('first').hidden"), 10)
        wait_for("the on-screen answers", lambda: page.eval("!document.getElementById('choices').hidden"), 30)
        box = picture_box(page)
        run.report["phone_portrait"] = box
        run.check(abs(box["width"] - 390) < 0.5 and abs(box["height"] - 292.5) < 1,
                  f"on a 390x844 phone the picture fills the width: {box['width']:.1f}x{box['height']:.1f}")
        page.screenshot(run.out("phone-prompt.png"))

        def tap_answer(p, c):
            p.tap(f"#choices button[data-type='{c}']")
        prompts = answer_prompts(page, tap_answer)
        wait_for("the show", lambda: page.eval("brondavo.timerReadings.length > 30"), 30)
        stdout = page.eval("brondavo.stdout")
        keyed = run.report.get("prompt", "")
        run.check(keyed != "" and stdout.startswith(keyed) and prompts == keyed,
                  "taps answer the prompt with the bytes keys give: " + repr(stdout[-40:]))
        time.sleep(3)
        audio = page.eval("Object.assign({}, brondavo.audio)")
        run.report["phone_audio"] = audio
        run.check(audio["state"] == "running" and audio["nonZero"] > 44100 and audio["peak"] > 1000,
                  f"the tap started the sound: {audio['state']}, {audio['nonZero']} frames not silent")
        page.screenshot(run.out("phone-show.png"))
        browser.phone(844, 390)
        time.sleep(0.5)
        box = picture_box(page)
        run.report["phone_landscape"] = box
        run.check(abs(box["height"] - 390) < 0.5 and abs(box["width"] - 520) < 1,
                  f"turned sideways the picture fills the height: {box['width']:.1f}x{box['height']:.1f}")
        page.screenshot(run.out("phone-landscape.png"))
        run.check(not page.errors(), f"no uncaught exception in the page: {page.errors()[:2]}")


def pace_case(run, server):
    with tab(run, server.url("index.html?pace=free")) as browser:
        page = browser.page
        start_show(page)
        time.sleep(3)
        free = page.eval("({frameRate: brondavo.frameRate, paintRate: brondavo.paintRate,"
                         " refreshRate: brondavo.refreshRate, pace: brondavo.pace})")
        capture = page.eval(CAPTURE)
        result = compare_frame(run, capture)
        run.check(result["equal"], f"at the free pace the canvas at T={result['T']} equals brondavo-render's "
                  f"frame: {result['differing_pixels']} of 64000 pixels differ")
    display = run.report.get("display_pace", {})
    run.report["free_pace"] = free
    refresh = display.get("refreshRate") or 0
    run.check(display and refresh > 0 and display["frameRate"] <= refresh * 1.1,
              f"at the display's pace the page draws {display.get('frameRate', 0):.0f} frames a second, "
              f"its display refreshing {refresh:.0f} times")
    run.check(free["pace"] == "free" and free["frameRate"] > 1.5 * max(refresh, 1) and
              free["paintRate"] <= free["refreshRate"] * 1.1,
              f"?pace=free draws {free['frameRate']:.0f} frames a second and paints {free['paintRate']:.0f} of "
              f"them ({free['refreshRate']:.0f} refreshes)")


def seek_frames(run, page, n, targets):
    """Each target (what, k) shown through the machine, against brondavo-render --fps N's frame k."""
    all_equal = True
    results = []
    for what, k in targets:
        capture = page.eval(f"(() => {{ const t = Module._page_machine_show_frame({k}, {n}, 32); const c = {CAPTURE};"
                            " c.t = t; return c; })()")
        pixels = base64.b64decode(capture["pixels"])
        expected = clock_frame(run, n, k)
        differing = sum(1 for i in range(0, 192000, 3) if pixels[i:i + 3] != expected[i:i + 3])
        equal = capture["t"] == frame_time(k, n) and pixels == expected
        all_equal = all_equal and equal
        results.append({"what": what, "k": k, "T": capture["t"], "differing_pixels": differing})
        if not equal:
            print(f"     {what}: frame {k} (T {capture['t']}): {differing} of 64000 pixels differ", flush=True)
    return all_equal, results


def tape_case(run, page, n):
    """The page's tape over half a second of the closing fade against brondavo-capture's WAV."""
    directory = os.path.join(run.scratch, "capture")
    subprocess.run([os.path.join(run.args.native, "brondavo-capture"), "--no-ffmpeg", "--fps", str(n), "--from",
                    "132", "--to", "132.5", "--size", "320x200", "--pack",
                    os.path.join(run.args.native, "brondavo.dat"), "--module",
                    os.path.join(run.args.native, "brondavo.xm"), "--frames", directory],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(directory, "audio.wav"), "rb") as f:
        captured = f.read()[44:]
    first = 132 * n * 44100 // n
    frames = len(captured) // 4
    page_tape = page.eval(f"""(() => {{
      const ready = Module._malloc(4);
      const at = Module._page_machine_tape({first}, {frames}, ready);
      const n = Module.HEAP32[ready >> 2];
      Module._free(ready);
      let s = '';
      for (let i = 0; i < n * 4; ++i) s += String.fromCharCode(Module.HEAPU8[at + i]);
      return btoa(s);
    }})()""")
    tape = base64.b64decode(page_tape)
    return {"frames": frames, "equal": tape == captured and frames > 0,
            "differing_bytes": sum(1 for a, b in zip(tape, captured) if a != b) + abs(len(tape) - len(captured))}


def seek_case(run, server):
    with tab(run, server.url("index.html")) as browser:
        page = browser.page
        page.key(" ", "Space", 32, " ")
        wait_for("the prompt", lambda: page.eval("brondavo.keyWait"), 60)
        # At the prompt the program's state is still the state before frame 0.
        run.check(page.eval("Module._page_machine_start(60)") == 1, "the page's program has a show machine")
        page.eval("brondavo.reference.runs.forEach((r, number) => brondavo.reference.stop(number))")
        answer_prompts(page, type_key)
        wait_for("the show", lambda: page.eval("brondavo.timerReadings.length > 10"), 30)
        ready = page.eval("Module._page_machine_frames_ready()")
        n = 60
        catch_up = [("the first frame", 0), ("scene 4's last frame", frame_at(n, SCENE_STARTS[4]) - 1),
                    ("scene 5's first frame, over the carry", frame_at(n, SCENE_STARTS[4])),
                    ("scene 2", frame_at(n, 150000)), ("one back from there", frame_at(n, 150000) - 1)]
        started = time.time()
        equal, results = seek_frames(run, page, n, catch_up)
        run.report["seek_catch_up"] = {"frames_ready": ready, "frames": results, "seconds": time.time() - started}
        run.check(ready == -1 and equal, f"with the reference run ended at once ({ready}), {len(catch_up)} frames "
                  "reached by catching up from the first equal brondavo-render --fps 60's")

        n = 30
        started = time.time()
        page.eval(f"Module._page_machine_start({n})")
        count = page.eval("Module._page_machine_frame_count()")
        wait_for("the reference run's store", lambda: page.eval("Module._page_machine_frames_ready()") in
                 (count, -1), 180)
        filled = time.time() - started
        run.check(page.eval("Module._page_machine_frames_ready()") == count,
                  f"the worker's reference run filled the store: {count} frames in {filled:.1f} s")
        targets = [("scene 9", frame_at(n, 850000)), ("deep in scene 5's sparkles", frame_at(n, 480000)),
                   ("scene 7's last frame", frame_at(n, SCENE_STARTS[7]) - 1),
                   ("scene 8's first frame, over the carry", frame_at(n, SCENE_STARTS[7])),
                   ("scene 1", frame_at(n, 50000)), ("scene 6", frame_at(n, 560000)),
                   ("scene 3", frame_at(n, 220000)), ("scene 4's last frame", frame_at(n, SCENE_STARTS[4]) - 1),
                   ("scene 5's first frame, over the carry", frame_at(n, SCENE_STARTS[4])),
                   ("one back from there", frame_at(n, SCENE_STARTS[4]) - 1),
                   ("scene 8, stepping back", frame_at(n, 760000)), ("and back", frame_at(n, 760000) - 1),
                   ("and back", frame_at(n, 760000) - 2), ("the last frame", count - 1), ("the first", 0)]
        started = time.time()
        equal, results = seek_frames(run, page, n, targets)
        run.report["seek_store"] = {"fill_seconds": filled, "frames": results,
                                    "seconds_each": (time.time() - started) / len(targets)}
        run.check(equal, f"{len(targets)} frames in every scene, over both carries, stepping back, reached from "
                  "the worker's store equal brondavo-render --fps 30's")
        tape = tape_case(run, page, n)
        run.report["seek_tape"] = tape
        run.check(tape["equal"], f"the worker's tape in the closing fade is brondavo-capture's sound: "
                  f"{tape['frames']} sample frames, {tape['differing_bytes']} bytes differ")
        run.check(not page.errors(), f"no uncaught exception in the page: {page.errors()[:2]}")


def viewer_state(page):
    return page.eval("brondavo.viewer.state()")


def viewer_do(page, press, clock_frame=True):
    """Gives one command (a key, or a button or the timeline tapped) and waits until the display has taken
    it and stays paused, at a frame of the clock unless the pause kept a live picture; returns its state."""
    attention = viewer_state(page)["attention"]
    press()
    wait_for("the command", lambda: viewer_state(page)["attention"] > attention, 20)
    settled = [None]

    def still():
        s = viewer_state(page)
        same = settled[0] is not None and s["serial"] == settled[0]["serial"]
        settled[0] = s
        return s if same and s["paused"] and (s["frame"] >= 0 or not clock_frame) else None
    return wait_for("the viewer's frame", lambda: time.sleep(0.25) or still(), 20)


def rendered_times(run, times):
    return rendered_frame(run.args.native, times, run.scratch)


def viewer_case(run, server):
    with tab(run, server.url("index.html")) as browser:
        page = browser.page
        start_show(page)
        if not page.eval("typeof Module._page_viewer_command === 'function'"):
            print("skip the viewer: this build's stand-in has none (platform/viewer.h)", flush=True)
            run.report["viewer"] = "none in this build"
            return
        wait_for("the viewer", lambda: viewer_state(page)["running"], 10)
        n = viewer_state(page)["framesPerSecond"]
        count = page.eval("Module._page_machine_frame_count()")
        wait_for("the reference run", lambda: page.eval("Module._page_machine_frames_ready()") == count, 120)
        time.sleep(2)

        # Pause: the picture and the clock stand still.
        paused = viewer_do(page, lambda: page.key(" ", "Space", 32, " "), clock_frame=False)
        held = page.eval(CAPTURE)
        time.sleep(1.0)
        still = page.eval(CAPTURE)
        run.check(paused["paused"] and still["pixels"] == held["pixels"] and viewer_state(page)["t"] == paused["t"]
                  and len(still["readings"]) == len(held["readings"]),
                  f"Space pauses: the picture and the clock hold at T={paused['t']} (frame {paused['frame']})")
        page.screenshot(run.out("viewer-paused.png"))
        actions = [("Comma: a frame back", lambda: page.key(",", "Comma", 188, ",")),
                   ("Comma again", lambda: page.key(",", "Comma", 188, ",")),
                   ("Period: a frame forward", lambda: page.key(".", "Period", 190, ".")),
                   ("Right: five seconds on", lambda: page.key("ArrowRight", "ArrowRight", 39)),
                   ("Page Down: the next scene", lambda: page.key("PageDown", "PageDown", 34)),
                   ("Page Down: the next scene", lambda: page.key("PageDown", "PageDown", 34)),
                   ("a frame back over the scene's start", lambda: page.key(",", "Comma", 188, ",")),
                   ("Left: five seconds back", lambda: page.key("ArrowLeft", "ArrowLeft", 37)),
                   ("the next-scene button", lambda: page.click("#viewer button[data-command='next_scene']")),
                   ("the step-back button", lambda: page.click("#viewer button[data-command='step_back']")),
                   ("the timeline at its middle", lambda: page.click("#timeline")),
                   ("Page Up: the previous scene", lambda: page.key("PageUp", "PageUp", 33)),
                   ("Home: the first frame", lambda: page.key("Home", "Home", 36))]
        results = []
        all_equal = True
        for what, press in actions:
            s = viewer_do(page, press)
            capture = page.eval(CAPTURE)
            pixels = base64.b64decode(capture["pixels"])
            expected = clock_frame(run, n, s["frame"])
            equal = pixels == expected and s["t"] == frame_time(s["frame"], n)
            all_equal = all_equal and equal
            results.append({"what": what, "frame": s["frame"], "T": s["t"], "scene": s["scene"], "equal": equal})
            if not equal:
                print(f"     {what}: frame {s['frame']} differs", flush=True)
        run.report["viewer_frames"] = results
        run.check(all_equal and len({r["frame"] for r in results}) > 8,
                  f"{len(actions)} commands (keys, buttons, the timeline) while paused show frames equal to "
                  f"brondavo-render --fps {n}'s: " + ", ".join(f"{r['frame']}" for r in results))

        # Resumed from frame k, the program's first frame is the clock's k + 1, drawn after frames 0..k.
        viewer_do(page, lambda: page.key("PageDown", "PageDown", 34))
        k = viewer_do(page, lambda: page.key("PageDown", "PageDown", 34))["frame"]
        held = page.eval(CAPTURE)["pixels"]
        page.eval("brondavo.keepFrames = 3")
        page.key(" ", "Space", 32, " ")
        kept = wait_for("the frames after the resume", lambda: (lambda f: f if len(f) == 3 else None)(
            page.eval("brondavo.keptFrames")), 20)
        first_new = next((f for f in kept if f != held), "")
        run.check(base64.b64decode(first_new) == clock_frame(run, n, k + 1),
                  f"resumed from frame {k}, the first new frame the program draws is brondavo-render --fps {n}'s "
                  f"frame {k + 1}")
        audio = page.eval("Object.assign({}, brondavo.audio)")
        time.sleep(1)
        later = page.eval("Object.assign({}, brondavo.audio)")
        run.check(later["state"] == "running" and later["nonZero"] > audio["nonZero"] + 20000,
                  f"the sound plays on after the jumps: {later['nonZero'] - audio['nonZero']} frames not silent "
                  "in a second")
        page.screenshot(run.out("viewer-playing.png"))
        run.check(not page.errors(), f"no uncaught exception in the page: {page.errors()[:2]}")


def offline_case(run):
    server = Server(run.args.site, run.scratch)
    try:
        with tab(run, server.url("index.html")) as browser:
            page = browser.page
            kept = wait_for("the service worker's copy", lambda: page.eval("""(async () => {
              const r = await navigator.serviceWorker.ready;
              const names = await caches.keys();
              if (!r.active || names.length !== 1) return null;
              const cache = await caches.open(names[0]);
              return (await cache.keys()).map(q => new URL(q.url).pathname.slice(1)).sort();
            })()"""), 60)
            server.close()
            browser.open(server.url("index.html?pace=free"))
            wait_for("the data", lambda: page.eval("!document.getElementById('start').disabled"), 60)
            page.key(" ", "Space", 32, " ")
            wait_for("the prompt", lambda: page.eval("brondavo.keyWait && brondavo.stdout.includes('Use it?')"),
                     60)
            run.check(sorted(kept) == [f for f in SITE_FILES if f != "service-worker.js"],
                      f"the service worker keeps the site's {len(kept)} files, and with the server gone the page "
                      "loads, starts and asks for the mode")
    finally:
        server.close()


def native_message(native, present, scratch):
    """What the native program prints with only the data files in `present` beside it."""
    home = tempfile.mkdtemp(dir=scratch)
    os.makedirs(os.path.join(home, "bin"))
    shutil.copy(os.path.join(native, "brondavo"), os.path.join(home, "bin", "brondavo"))
    for name in present:
        shutil.copy(os.path.join(native, name), home)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home, XDG_DATA_DIRS=home, SDL_AUDIODRIVER="dummy",
               SDL_VIDEODRIVER="dummy")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    r = subprocess.run([os.path.join(home, "bin", "brondavo")], cwd=home, env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)
    return r.stdout.decode()


def missing_case(run, missing):
    directory = os.path.join(tempfile.mkdtemp(dir=run.scratch), "site")
    shutil.copytree(run.args.site, directory)
    os.remove(os.path.join(directory, missing))
    server = Server(directory, run.scratch)
    try:
        with tab(run, server.url("index.html")) as browser:
            page = browser.page
            wait_for("the program's end", lambda: page.eval("brondavo.exitCode !== null"), 60)
            capture = page.eval(CAPTURE)
            shown = page.eval("brondavo.stdout")
            first_hidden = page.eval("document.getElementById('first').hidden")
    finally:
        server.close()
    present = [n for n in ("brondavo.dat", "brondavo.xm") if n != missing]
    expected = native_message(run.args.native, present, run.scratch)
    rows = [r for r in text_rows(capture) if r]
    run.report["without_" + missing] = {"page": shown, "native": expected, "rows": rows}
    run.check(shown == expected and shown.strip() != "" and first_hidden and rows and rows[0] in shown,
              f"without {missing} the page's text screen shows the program's message: {rows!r}"
              + ("" if shown == expected else f" (native: {expected.strip()!r})"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build-web", "test"))
    parser.add_argument("--text-pixels", default=os.path.join(ROOT, "build-web", "test", "text-pixels"))
    parser.add_argument("--seconds", type=float, default=6.0, help="show time before the first capture")
    parser.add_argument("--cases", default="site,desktop,phone,pace,seek,viewer,offline,missing")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    run = Run(args)
    cases = args.cases.split(",")
    try:
        if "site" in cases:
            site_case(run)
        server = Server(args.site, run.scratch)
        try:
            for name, case in (("desktop", desktop_case), ("phone", phone_case), ("pace", pace_case),
                               ("seek", seek_case), ("viewer", viewer_case)):
                if name in cases:
                    case(run, server)
        finally:
            server.close()
        if "offline" in cases:
            offline_case(run)
        if "missing" in cases:
            for missing in ("brondavo.dat", "brondavo.xm"):
                missing_case(run, missing)
    except AssertionError as e:
        run.check(False, str(e))
    finally:
        shutil.rmtree(run.scratch, ignore_errors=True)
    with open(run.out("report.json"), "w") as f:
        json.dump(run.report, f, indent=1)
    print("report:", run.out("report.json"))
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
