#!/usr/bin/python3
"""The show in headless chromium, driven over the DevTools protocol.

  tests/web/browser_test.py [--build-web DIR] [--native DIR] [--out DIR]

Serves the web build on 127.0.0.1, loads the page and checks: the mode
prompt appears; a key accepts the fast mode; after a few seconds the canvas
shows the show, and its pixels equal brondavo-render's frame for the same
sequence of frame times (from the PC timer readings the page reports); the
AudioContext runs and the music is not silent; Escape ends the show and the
page prints the fps line.
Then a page without brondavo.dat, and one without brondavo.xm, shows the
program's own message, the one the native program prints. Writes the
screenshot mid-show and the figures to --out (default build-web/test).
"""
import argparse
import base64
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, predicate, timeout):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class Page:
    """One chromium tab over the DevTools protocol."""

    def __init__(self, chromium_port):
        targets = wait_for("chromium", lambda: self._targets(chromium_port), 30)
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.call("Page.enable")
        self.call("Runtime.enable")

    @staticmethod
    def _targets(port):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json", timeout=2) as r:
                return json.load(r)
        except OSError:
            return None

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise AssertionError(f"{method}: {message['error']}")
                return message.get("result", {})

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def console(self):
        return self.eval("document.getElementById('console').textContent")

    def key(self, key, code, key_code, text=""):
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code}
            if text and kind == "keyDown":
                params["text"] = text
            self.call("Input.dispatchKeyEvent", **params)


# The canvas as 320x200 R,G,B bytes and the PC timer readings of the frames up to the one it shows, read
# at one moment.
CAPTURE = """(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
  return {width: c.width, height: c.height, shown: brondavo.shownReading,
          readings: brondavo.timerReadings.slice(),
          pixels: btoa(s), audio: Object.assign({}, brondavo.audio)};
})()"""


class Browser:
    def __init__(self, directory, scratch):
        self.http_port = free_port()
        self.chromium_port = free_port()
        log = open(os.path.join(scratch, "http.log"), "wb")
        self.server = subprocess.Popen(
            ["/usr/bin/python3", "-m", "http.server", str(self.http_port), "--bind", "127.0.0.1",
             "--directory", directory], stdout=log, stderr=log)
        self.scratch = scratch
        self.chromium = None
        # A chromium that does not answer on its DevTools port in time is
        # ended, with all its processes, and started once more.
        for attempt in (1, 2):
            self.chromium, self.chromium_log = self._start_chromium(attempt)
            try:
                self.page = Page(self.chromium_port)
                break
            except AssertionError:
                self._end(self.chromium)
                if attempt == 2:
                    self.server.terminate()
                    with open(self.chromium_log, "rb") as f:
                        tail = f.read()[-2000:].decode(errors="replace")
                    raise AssertionError("chromium did not answer on its DevTools port; its log ends:\n" + tail)
                self.chromium_port = free_port()
        wait_for("the web server", lambda: self._serving(), 20)

    def _serving(self):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.http_port}/index.html", timeout=2):
                return True
        except OSError:
            return False

    def open(self):
        self.page.call("Page.navigate", url=f"http://127.0.0.1:{self.http_port}/index.html")

    def _start_chromium(self, attempt):
        profile = tempfile.mkdtemp(dir=self.scratch)
        log_path = os.path.join(self.scratch, f"chromium-{attempt}.log")
        log = open(log_path, "wb")
        # A session of its own, so that closing ends every process it starts.
        process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--window-size=1024,800", f"--remote-debugging-port={self.chromium_port}",
             f"--user-data-dir={profile}", "about:blank"], stdout=log, stderr=log, start_new_session=True)
        return process, log_path

    @staticmethod
    def _end(process):
        """Ends the process and everything in its session."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                return
            try:
                process.wait(10)
                if sig == signal.SIGTERM:
                    time.sleep(0.5)  # its helpers end after it
            except subprocess.TimeoutExpired:
                pass

    def close(self):
        self._end(self.chromium)
        self.server.terminate()
        try:
            self.server.wait(10)
        except subprocess.TimeoutExpired:
            self.server.kill()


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


# The demo clock's tick (core/demo_clock.h): a frame drawn at PC timer reading r is that of T = r // 182.
COUNTS_PER_TICK = 182


def compare_frame(capture, native, scratch):
    pixels = base64.b64decode(capture["pixels"])
    readings = capture["readings"]
    assert capture["width"] == 320 and capture["height"] == 200, capture
    assert readings and capture["shown"] == readings[-1], (capture["shown"], readings[-5:])
    times = [int(r) // COUNTS_PER_TICK for r in readings]
    expected = rendered_frame(native, times, scratch)
    differing = sum(1 for i in range(0, 192000, 3) if pixels[i:i + 3] != expected[i:i + 3])
    return {"T": times[-1], "frames_before": len(times) - 1, "bytes": len(pixels),
            "differing_pixels": differing, "equal": pixels == expected}


def native_message(native, present, scratch):
    """What the native program prints with only the data files in `present` beside it."""
    home = tempfile.mkdtemp(dir=scratch)
    os.makedirs(os.path.join(home, "bin"))
    shutil.copy(os.path.join(native, "brondavo"), os.path.join(home, "bin", "brondavo"))
    for name in present:
        shutil.copy(os.path.join(native, name), home)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home, XDG_DATA_DIRS=home, SDL_AUDIODRIVER="dummy",
               SDL_VIDEODRIVER="dummy")
    r = subprocess.run([os.path.join(home, "bin", "brondavo")], cwd=home, env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)
    return r.stdout.decode()


def missing_file_case(build_web, native, missing, scratch):
    directory = tempfile.mkdtemp(dir=scratch)
    for name in os.listdir(build_web):
        if name in ("index.html", "page.js", "brondavo.js", "brondavo.wasm", "brondavo.dat", "brondavo.xm") \
                and name != missing:
            shutil.copy(os.path.join(build_web, name), directory)
    browser = Browser(directory, scratch)
    try:
        browser.open()
        page = browser.page
        wait_for("the program's end", lambda: page.eval("window.brondavo && brondavo.exitCode !== null"), 60)
        shown = page.console()
    finally:
        browser.close()
    present = [n for n in ("brondavo.dat", "brondavo.xm") if n != missing]
    expected = native_message(native, present, scratch)
    return {"missing": missing, "page": shown, "native": expected, "equal": shown == expected}


def accept_fast_mode(page):
    """Answers No to each mode the program offers until the fast one, then Yes; returns the prompts."""
    answered = 0
    while True:
        prompt = wait_for("a mode prompt", lambda: (page.console() or "").count("Use it? [Y,N]") > answered
                          and page.console(), 60)
        if "(fast) Use it? [Y,N]" in prompt.strip().splitlines()[-1]:
            page.key("y", "KeyY", 89, "y")
            return prompt
        page.key("n", "KeyN", 78, "n")
        answered += 1


def bench(args):
    scratch = tempfile.mkdtemp(prefix="brondavo-web-")
    browser = Browser(args.build_web, scratch)
    try:
        browser.open()
        accept_fast_mode(browser.page)
        wait_for("the show's end", lambda: browser.page.eval("brondavo.exitCode !== null"), 300)
        text = browser.page.console()
        frames = browser.page.eval("brondavo.timerReadings.length")
        busy_ms = browser.page.eval("brondavo.busyMs")
    finally:
        browser.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"headless chromium, whole show: {text.strip()[-12:].strip()!r}, {frames} frames drawn; the program's "
          f"own time {busy_ms / max(frames, 1):.2f} ms a frame ({1000 * frames / max(busy_ms, 1):.0f} frames a "
          "second if the page never waited for the browser)")
    return 0


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-web", default=os.path.join(root, "build-web"))
    parser.add_argument("--native", default=os.path.join(root, "build"))
    parser.add_argument("--out", default=None)
    parser.add_argument("--seconds", type=float, default=6.0, help="show time before the first capture")
    parser.add_argument("--bench", action="store_true",
                        help="only play the whole show and print the page's fps line (a benchmark, no checks)")
    args = parser.parse_args()
    if args.bench:
        return bench(args)
    out = args.out or os.path.join(args.build_web, "test")
    os.makedirs(out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="brondavo-web-")
    report = {}
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            failures.append(what)

    try:
        browser = Browser(args.build_web, scratch)
        page = browser.page
        try:
            browser.open()
            # The program offers the modes it finds in turn; No to each until the fast one.
            prompt = accept_fast_mode(page)
            check(True, "the prompt offers the fast mode: " + prompt.strip().splitlines()[-1].strip())
            report["prompt"] = prompt
            wait_for("the show", lambda: page.eval("brondavo.timerReadings.length > 0"), 30)
            time.sleep(args.seconds)
            first = page.eval(CAPTURE)
            shot = page.call("Page.captureScreenshot", format="png")
            screenshot = os.path.join(out, "page-mid-show.png")
            with open(screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            report["screenshot"] = screenshot
            time.sleep(2.0)
            second = page.eval(CAPTURE)
            for name, capture in (("first", first), ("second", second)):
                result = compare_frame(capture, args.native, scratch)
                report[name + "_frame"] = result
                check(result["equal"], f"canvas at T={result['T']} (after {result['frames_before']} frames) equals "
                      f"brondavo-render's frame: {result['differing_pixels']} of 64000 pixels differ")
            audio = second["audio"]
            report["audio"] = audio
            check(audio["state"] == "running", f"the AudioContext is {audio['state']}")
            check(audio["queuedFrames"] > 44100 and audio["nonZero"] > audio["queuedFrames"] // 10 and
                  audio["peak"] > 1000, f"music queued: {audio['queuedFrames']} frames, {audio['nonZero']} not "
                  f"silent, peak {audio['peak']}")
            page.key("Escape", "Escape", 27)
            wait_for("the show's end", lambda: page.eval("brondavo.exitCode !== null"), 30)
            text = page.console()
            fps = re.search(r"fps: (\d+) $", text)
            report["console_at_end"] = text
            report["fps"] = int(fps.group(1)) if fps else None
            check(fps is not None, "Escape ends the show, the page prints the fps line: " + repr(text[-12:]))
        finally:
            browser.close()
        for missing in ("brondavo.dat", "brondavo.xm"):
            result = missing_file_case(args.build_web, args.native, missing, scratch)
            report["without_" + missing] = result
            check(result["equal"] and result["page"].strip() != "",
                  f"without {missing} the page shows the program's message: {result['page'].strip()!r}"
                  + ("" if result["equal"] else f" (native: {result['native'].strip()!r})"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    with open(os.path.join(out, "report.json"), "w") as f:
        json.dump(report, f, indent=1)
    print("report:", os.path.join(out, "report.json"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
