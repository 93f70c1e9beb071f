"""Headless chromium over the DevTools protocol, and the site's own server,
for the browser tests (tests/web/browser_test.py)."""
import base64
import json
import os
import signal
import socket
import subprocess
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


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


def end_session(process):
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


class Server:
    """web/serve.py on a free port, serving `directory`."""

    def __init__(self, directory, scratch):
        self.port = free_port()
        self.log_path = os.path.join(scratch, f"serve-{self.port}.log")
        log = open(self.log_path, "wb")
        self.process = subprocess.Popen(["/usr/bin/python3", os.path.join(ROOT, "web", "serve.py"), "--port",
                                         str(self.port), directory], stdout=log, stderr=log, start_new_session=True)
        wait_for("the web server", self._serving, 20)

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def _serving(self):
        try:
            with urllib.request.urlopen(self.url("index.html"), timeout=2):
                return True
        except OSError:
            return False

    def request(self, path, host=None):
        """(status, headers, body) of GET path, sent as written (no client tidies it), with the Host given."""
        connection = socket.create_connection(("127.0.0.1", self.port), timeout=10)
        try:
            connection.sendall(f"GET {path} HTTP/1.1\r\nHost: {f'127.0.0.1:{self.port}' if host is None else host}\r\n"
                               "Connection: close\r\n\r\n".encode())
            data = b""
            while True:
                chunk = connection.recv(65536)
                if not chunk:
                    break
                data += chunk
        finally:
            connection.close()
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode(errors="replace").split("\r\n")
        status = int(lines[0].split()[1])
        headers = {k.strip().lower(): v.strip() for k, v in (line.split(":", 1) for line in lines[1:] if ":" in line)}
        return status, headers, body

    def close(self):
        end_session(self.process)


class Page:
    """One chromium tab over the DevTools protocol."""

    def __init__(self, websocket_url):
        self.ws = websocket.create_connection(websocket_url, timeout=120)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise AssertionError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message and len(self.events) < 1000:
                self.events.append(message)

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def errors(self):
        """The page's uncaught exceptions so far."""
        return [e["params"]["exceptionDetails"].get("exception", {}).get("description", "")
                for e in self.events if e["method"] == "Runtime.exceptionThrown"]

    def key(self, key, code, key_code, text=""):
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code}
            if text and kind == "keyDown":
                params["text"] = text
            self.call("Input.dispatchKeyEvent", **params)

    def centre(self, selector):
        box = self.eval(f"(() => {{ const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
                        " return [r.left + r.width / 2, r.top + r.height / 2, r.width, r.height]; })()")
        return box[0], box[1]

    def tap(self, selector):
        """A finger's tap on the element, as a touch screen gives it."""
        x, y = self.centre(selector)
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def click(self, selector):
        x, y = self.centre(selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, path):
        shot = self.call("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        return path


class Browser:
    """A headless chromium with a profile of its own and one tab."""

    def __init__(self, scratch, width=1024, height=800):
        self.scratch = scratch
        # A chromium that does not answer on its DevTools port in time is
        # ended, with all its processes, and started once more.
        for attempt in (1, 2):
            self.port = free_port()
            profile = tempfile.mkdtemp(dir=scratch)
            self.log_path = os.path.join(scratch, f"chromium-{self.port}.log")
            log = open(self.log_path, "wb")
            # A session of its own, so that closing ends every process it starts.
            self.process = subprocess.Popen(
                ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                 "--autoplay-policy=user-gesture-required", f"--window-size={width},{height}",
                 f"--remote-debugging-port={self.port}", f"--user-data-dir={profile}", "about:blank"],
                stdout=log, stderr=log, start_new_session=True)
            try:
                targets = wait_for("chromium", self._targets, 30)
                page = next(t for t in targets if t["type"] == "page")
                self.page = Page(page["webSocketDebuggerUrl"])
                return
            except (AssertionError, StopIteration, OSError):
                end_session(self.process)
                if attempt == 2:
                    with open(self.log_path, "rb") as f:
                        tail = f.read()[-2000:].decode(errors="replace")
                    raise AssertionError("chromium did not answer on its DevTools port; its log ends:\n" + tail)

    def _targets(self):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json", timeout=2) as r:
                return json.load(r)
        except OSError:
            return None

    def open(self, url):
        self.page.call("Page.navigate", url=url)
        wait_for("the page", lambda: self.page.eval("document.readyState === 'complete' && !!window.brondavo"), 60)

    def phone(self, width, height, ratio=3):
        """A phone's viewport with touch: what DevTools' device mode gives."""
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                       mobile=True)
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def hide_tab(self):
        """Puts another tab in front, so that this one is hidden; returns it for show_tab."""
        return self.page.call("Target.createTarget", url="about:blank")["targetId"]

    def show_tab(self, other):
        self.page.call("Target.closeTarget", targetId=other)
        self.page.call("Page.bringToFront")  # and its keys are its own again

    def close(self):
        end_session(self.process)
