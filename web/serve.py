#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1: serve.py DIR PORT."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",  # compiled while it streams in only with this type
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".ttf": "font/ttf",
        ".ttc": "font/collection",
    }

    def end_headers(self):
        # A rebuilt game is never mixed with a cached part of the last one.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def log_message(self, fmt, *args):
        if "-q" not in sys.argv:
            super().log_message(fmt, *args)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: serve.py DIR PORT [-q]")
    directory, port = sys.argv[1], int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=directory))
    print(f"serving {directory} on http://127.0.0.1:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
