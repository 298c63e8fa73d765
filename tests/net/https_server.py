#!/usr/bin/env python3
"""Local HTTPS download service for the network tests and the install benchmark.

Serves the files of one folder under several routes, each showing the client one
way a download can go:

  /files/NAME     the file with a Content-Length
  /chunked/NAME   the file in chunked transfer encoding (no Content-Length)
  /cut/NAME       a Content-Length for the whole file, then half of the body and
                  a dropped connection
  /oversize/NAME  a Content-Length 4 GiB above the file's size (beyond 32 bits),
                  then the file and a dropped connection
  /download/NAME  the file ROOT/download/NAME, as the download service serves it
  /store/NAME     the file ROOT/store/NAME (a product page)
  /error/NAME     500 with a small HTML page
  anything else   404 with a small HTML page (a missing file too)

The download service's routes read ROOT/faults.json at every request, so a
test can switch faults without a restart. It maps a NAME to one fault:
  "404"        answer 404
  "500"        answer 500
  "cut"        announce the whole length, send half of the body, drop the line
  "chunked"    chunked transfer encoding (no Content-Length)
  "stall"      send the headers, then hold the body until the entry is removed;
               while it is held, the file ROOT/stalled/NAME exists
  "rate:N"     send the body at N bytes per second
  "bytes:HEX"  serve these bytes instead of the file (the file may be missing)
A faults file that is missing or does not parse means no faults.

A query string is ignored. Every request is appended to the log as one JSON
object per line: method, path (with the query), response status and headers
(which carry the user agent).
The server listens on 127.0.0.1 at a port the system picks and writes that port
to --port-file once it listens.
"""
import argparse
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse

PIECE = 1 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KandrelTestService/1.0"

    def log_message(self, format, *args):
        pass

    def record(self, status):
        entry = {
            "method": self.command,
            "path": self.path,
            "status": status,
            "headers": {k: v for k, v in self.headers.items()},
        }
        self.server.log(entry)

    def route_name(self, route_prefix):
        path = urllib.parse.urlsplit(self.path).path
        if not path.startswith(route_prefix):
            return None
        name = urllib.parse.unquote(path[len(route_prefix):])
        if not name or name.startswith("/") or ".." in name.split("/"):
            return None
        return name

    def resolve(self, route_prefix, folder=""):
        name = self.route_name(route_prefix)
        if name is None:
            return None
        full = os.path.join(self.server.root, folder, name)
        return full if os.path.isfile(full) else None

    def fault(self, name):
        try:
            with open(os.path.join(self.server.root, "faults.json"), encoding="utf-8") as f:
                faults = json.load(f)
        except (OSError, ValueError):
            return None
        value = faults.get(name) if isinstance(faults, dict) else None
        return value if isinstance(value, str) else None

    def serve_service(self, folder, name):
        """The download service's routes: a file of ROOT/folder, or its fault."""
        fault = self.fault(name)
        full = os.path.join(self.server.root, folder, name)
        if fault in ("404", "500"):
            self.error_page(int(fault))
            return
        if fault is not None and fault.startswith("bytes:"):
            try:
                body = bytes.fromhex(fault[len("bytes:"):])
            except ValueError:
                body = b""
        elif os.path.isfile(full):
            with open(full, "rb") as f:
                body = f.read()
        else:
            self.not_found()
            return
        if fault == "chunked":
            self.send_file_headers(len(body), chunked=True)
            for start in range(0, len(body), PIECE // 16):
                piece = body[start:start + PIECE // 16]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            self.record(200)
            return
        self.send_file_headers(len(body), chunked=False)
        if fault == "cut":
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.record(200)
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if fault == "stall":
            self.wfile.flush()
            held = os.path.join(self.server.root, "stalled", name)
            os.makedirs(os.path.dirname(held), exist_ok=True)
            open(held, "w").close()
            # Bounded, so a test that fails before removing it frees the thread.
            limit = time.monotonic() + 300
            while self.fault(name) == "stall" and time.monotonic() < limit:
                time.sleep(0.05)
            try:
                os.remove(held)
            except FileNotFoundError:
                pass
        if fault is not None and fault.startswith("rate:"):
            try:
                rate = max(1, int(fault[len("rate:"):]))
            except ValueError:
                rate = 1
            # Pieces of a tenth of a second's worth, each sent on time.
            step = max(1, rate // 10)
            begin = time.monotonic()
            for start in range(0, len(body), step):
                self.wfile.write(body[start:start + step])
                self.wfile.flush()
                wait = begin + (start + step) / rate - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
        else:
            self.wfile.write(body)
        self.record(200)

    def not_found(self):
        self.error_page(404)

    def error_page(self, status):
        title, text = {404: (b"404 Not Found", b"No such file here."),
                       500: (b"500 Internal Server Error", b"The service failed.")}[status]
        body = b"<html><body><h1>" + title + b"</h1><p>" + text + b"</p></body></html>\n"
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.record(status)

    def send_file_headers(self, size, chunked):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(size))
        self.end_headers()

    def do_GET(self):
        for prefix, folder in (("/download/", "download"), ("/store/", "store")):
            name = self.route_name(prefix)
            if name is not None:
                self.serve_service(folder, name)
                return
        if self.route_name("/error/") is not None:
            self.error_page(500)
            return
        for prefix, mode in (("/files/", "plain"), ("/chunked/", "chunked"), ("/cut/", "cut"),
                             ("/oversize/", "oversize")):
            full = self.resolve(prefix)
            if full is not None:
                break
        else:
            self.not_found()
            return
        size = os.path.getsize(full)
        with open(full, "rb") as f:
            if mode == "plain":
                self.send_file_headers(size, chunked=False)
                while True:
                    piece = f.read(PIECE)
                    if not piece:
                        break
                    self.wfile.write(piece)
            elif mode == "chunked":
                self.send_file_headers(size, chunked=True)
                while True:
                    piece = f.read(PIECE // 16)
                    if not piece:
                        break
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.write(b"0\r\n\r\n")
            else:
                if mode == "oversize":
                    self.send_file_headers(size + (1 << 32), chunked=False)
                    self.wfile.write(f.read())
                else:
                    self.send_file_headers(size, chunked=False)
                    self.wfile.write(f.read(size // 2))
                self.wfile.flush()
                self.record(200)
                # Drop the connection without a TLS close: the client sees the
                # body end early.
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
        self.record(200)

    def do_HEAD(self):
        full = self.resolve("/files/")
        if full is None:
            self.not_found()
            return
        self.send_file_headers(os.path.getsize(full), chunked=False)
        self.record(200)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, root, context, log_path):
        super().__init__(address, Handler)
        self.root = root
        self.context = context
        self.log_lock = threading.Lock()
        self.log_file = open(log_path, "a", encoding="utf-8")

    def log(self, entry):
        with self.log_lock:
            self.log_file.write(json.dumps(entry) + "\n")
            self.log_file.flush()

    # The TLS handshake runs on the connection's own thread, so a client that
    # stalls in it does not hold up the others.
    def finish_request(self, request, client_address):
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as error:
            self.log({"error": "handshake", "detail": str(error)})
            return
        try:
            self.RequestHandlerClass(tls, client_address, self)
        except (ConnectionError, ssl.SSLError, OSError):
            pass
        finally:
            tls.close()

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--port", type=int, default=0,
                        help="port to listen on (default: one the system picks); a restarted service keeps its port")
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = Server(("127.0.0.1", args.port), os.path.abspath(args.root), context, args.log)
    temporary = args.port_file + ".part"
    with open(temporary, "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.replace(temporary, args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
