#!/usr/bin/env python3
"""A small update server for Tarnix Patcher: serves one folder, as made by
tools/publish-release.sh, over HTTP/1.0 with the two requests the program
makes:

  /update.asp?get=version        the folder's update.ini (the update list)
  /update.asp?file=<section>     the file that the section's URL names in
                                 update.ini; a plain file name in the folder

Anything else, a section that is not listed, or a URL that is not a plain
file name, is answered with 404.

  python3 tools/update-server.py [--bind ADDRESS] [--port PORT] FOLDER

--port 0 takes a free port. The first line on standard output names the
address being served, e.g. "Serving /srv/tarnix at http://127.0.0.1:8080".
Point the program's "UpdateServer" setting at that address.
"""

import argparse
import http.server
import os
import sys
import urllib.parse

LIST_NAME = "update.ini"


def trim(text):
    """Drops blanks and control characters at both ends, as the program does."""
    return text.strip("".join(chr(c) for c in range(0x21)) + "\x7f")


def read_sections(text):
    """The list's sections as (name, [(key, value)]), by the program's rules."""
    text = text.split("\0", 1)[0]
    sections = []
    for raw in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        line = trim(raw)
        if not line or line.startswith(";"):
            continue
        if len(line) >= 2 and line[0] == "[" and line[-1] == "]":
            sections.append((trim(line[1:-1]), []))
        elif sections and "=" in line:
            key, value = line.split("=", 1)
            sections[-1][1].append((trim(key), trim(value)))
    return sections


def url_of(list_bytes, section):
    """The URL value of the first section of that name (letter case ignored)."""
    for name, values in read_sections(list_bytes.decode("latin-1")):
        if name.lower() == section.lower():
            for key, value in values:
                if key.lower() == "url":
                    return value
            return None
    return None


def is_plain_file_name(name):
    return (
        bool(name)
        and name not in (".", "..")
        and not any(c in name for c in "/\\:\0")
    )


class UpdateHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "TarnixUpdateServer/1"
    folder = "."

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path != "/update.asp":
            self.send_error(404)
            return
        if query == "get=version":
            self.send_file(LIST_NAME, "text/plain")
        elif query.startswith("file="):
            self.send_component(urllib.parse.unquote(query[len("file="):]))
        else:
            self.send_error(404)

    def send_component(self, section):
        try:
            with open(os.path.join(self.folder, LIST_NAME), "rb") as listed:
                url = url_of(listed.read(), section)
        except OSError:
            url = None
        if url is None or not is_plain_file_name(url):
            self.send_error(404)
            return
        self.send_file(url, "application/octet-stream")

    def send_file(self, name, content_type):
        file_name = os.path.join(self.folder, name)
        if not os.path.isfile(file_name):
            self.send_error(404)
            return
        with open(file_name, "rb") as served:
            body = served.read()
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser(description="Serves a Tarnix update folder.")
    parser.add_argument("folder")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    arguments = parser.parse_args()
    if not os.path.isdir(arguments.folder):
        parser.error("no such folder: " + arguments.folder)
    UpdateHandler.folder = os.path.abspath(arguments.folder)
    server = http.server.HTTPServer((arguments.bind, arguments.port), UpdateHandler)
    host, port = server.server_address[:2]
    print("Serving %s at http://%s:%d" % (UpdateHandler.folder, host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
