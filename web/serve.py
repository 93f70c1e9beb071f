#!/usr/bin/python3
"""Serves one site directory on the loopback address, as a static host would.

  web/serve.py [--port N] [--bind ADDRESS] DIRECTORY

Only the files inside DIRECTORY are served: no directory listings (a
directory gives its index.html or 404), nothing through a link that leads
out of it, nothing hidden. A request whose Host header names anything but
this server (127.0.0.1 or localhost with its port) is refused with
421, so that a page elsewhere cannot reach it by DNS rebinding.
"""
import argparse
import functools
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
    })

    def __init__(self, *args, allowed_hosts, **kwargs):
        self.allowed_hosts = allowed_hosts
        super().__init__(*args, **kwargs)

    def log_message(self, format, *args):
        sys.stderr.write("serve: %s %s\n" % (self.address_string(), format % args))

    def _allowed(self):
        host = (self.headers.get("Host") or "").lower()
        if host in self.allowed_hosts:
            return True
        self.send_error(421, "Misdirected Request", "this server answers only for " + sorted(self.allowed_hosts)[0])
        return False

    def _inside(self, path):
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        hidden = any(part.startswith(".") for part in os.path.relpath(real, root).split(os.sep))
        return (real == root or real.startswith(root + os.sep)) and not hidden

    def send_head(self):
        if not self._allowed():
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
            if not os.path.isfile(path):
                self.send_error(404, "File not found")
                return None
        if not self._inside(path) or not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None

    def end_headers(self):
        # The page checks for a newer program on every load; the service
        # worker keeps its own copy for offline use.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description="serve a site directory on 127.0.0.1")
    parser.add_argument("--port", type=int, default=8080, help="0 for any free port (printed)")
    parser.add_argument("directory")
    args = parser.parse_args()
    if not os.path.isdir(args.directory):
        parser.error(f"no directory {args.directory}")
    hosts = set()
    handler = functools.partial(SiteHandler, directory=os.path.abspath(args.directory), allowed_hosts=hosts)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        port = server.server_address[1]
        hosts.update(f"{name}:{port}" for name in ("127.0.0.1", "localhost"))
        print(f"serve: {args.directory} on http://127.0.0.1:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
