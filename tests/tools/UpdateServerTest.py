"""The update tools end to end: a release published with publish-release.sh
into a folder, served by update-server.py on a free loopback port, fetched
with the program's two requests as raw HTTP/1.0."""

import os
import socket
import subprocess
import sys
import tempfile
import unittest

TOOLS = sys.argv.pop(1)


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs)


def fetch(port, target):
    """The raw answer to an HTTP/1.0 GET of `target`: (status line, headers, body)."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(("GET %s HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n" % (target, port)).encode())
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = dict(line.split(": ", 1) for line in lines[1:])
    return lines[0], headers, body


class UpdateServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        work = cls.work.name
        cls.key = os.path.join(work, "release.key.pem")
        cls.public = os.path.join(work, "release.pub.pem")
        run("openssl", "genpkey", "-algorithm", "ed25519", "-out", cls.key)
        run("openssl", "pkey", "-in", cls.key, "-pubout", "-out", cls.public)
        cls.originals = {}
        for name, content in (("build-tarnix", b"\x7fELF new program\0"),
                              ("build-module.so", b"\x7fELF new module"),
                              ("pack.lng", b"[_info]\r\nver = 3\r\n[Deutsch]\r\nx=y\r\n")):
            with open(os.path.join(work, name), "wb") as out:
                out.write(content)
            cls.originals[name] = content
        cls.folder = os.path.join(work, "site")
        run("sh", os.path.join(TOOLS, "publish-release.sh"), cls.key, cls.folder, "0.60",
            os.path.join(work, "build-tarnix"), os.path.join(work, "build-module.so"),
            os.path.join(work, "pack.lng"))
        with open(os.path.join(cls.folder, "update.ini"), "ab") as listed:
            listed.write(b"[escape]\r\nURL=../release.key.pem\r\n[nested]\r\nURL=sub/x\r\n"
                         b"[gone]\r\nURL=missing\r\n[nourl]\r\nName=x\r\n")
        cls.server = subprocess.Popen(
            [sys.executable, os.path.join(TOOLS, "update-server.py"), "--port", "0", cls.folder],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = cls.server.stdout.readline()
        cls.port = int(first.rsplit(":", 1)[1])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.work.cleanup()

    def site_file(self, name):
        with open(os.path.join(self.folder, name), "rb") as served:
            return served.read()

    def test_the_list_request_answers_update_ini(self):
        status, headers, body = fetch(self.port, "/update.asp?get=version")
        self.assertEqual(status, "HTTP/1.0 200 OK")
        self.assertEqual(body, self.site_file("update.ini"))
        self.assertEqual(headers["Content-Length"], str(len(body)))

    def test_the_published_list_names_every_component(self):
        text = self.site_file("update.ini").decode()
        for section, name, version, url in (
                ("tarnix", "Tarnix Patcher", "0.60", "tarnix"),
                ("tarnix-window", "Tarnix Patcher window", "0.60", "tarnix_window.so"),
                ("tarnix-langpack", "Tarnix language pack", "3", "tarnix.lng")):
            size = len(self.site_file(url))
            self.assertIn("[%s]\r\nName=%s\r\nVersion=%s\r\nURL=%s\r\nSize=%d\r\n"
                          % (section, name, version, url, size), text)

    def test_a_component_request_answers_the_file_its_url_names(self):
        for section, url in (("tarnix", "tarnix"), ("TARNIX", "tarnix"),
                             ("tarnix-window", "tarnix_window.so"),
                             ("tarnix-langpack", "tarnix.lng")):
            status, _, body = fetch(self.port, "/update.asp?file=" + section)
            self.assertEqual(status, "HTTP/1.0 200 OK", section)
            self.assertEqual(body, self.site_file(url), section)

    def test_the_program_and_module_are_signed_and_the_pack_is_not(self):
        for name, original, signed in (("tarnix", "build-tarnix", True),
                                       ("tarnix_window.so", "build-module.so", True),
                                       ("tarnix.lng", "pack.lng", False)):
            served = self.site_file(name)
            content = self.originals[original]
            if not signed:
                self.assertEqual(served, content)
                continue
            self.assertEqual(served[:len(content)], content)
            self.assertEqual(served[len(content):-64], b"TARNIX-SIGNED-1\n")
            body = os.path.join(self.work.name, "body")
            signature = os.path.join(self.work.name, "signature")
            with open(body, "wb") as out:
                out.write(served[:-64])
            with open(signature, "wb") as out:
                out.write(served[-64:])
            run("openssl", "pkeyutl", "-verify", "-pubin", "-inkey", self.public, "-rawin",
                "-in", body, "-sigfile", signature)
        with open(os.path.join(self.work.name, "build-tarnix"), "rb") as source:
            self.assertEqual(source.read(), self.originals["build-tarnix"],
                             "the original stays unsigned")

    def test_everything_else_is_not_found(self):
        for target in ("/update.asp?file=unknown", "/update.asp?file=escape",
                       "/update.asp?file=nested", "/update.asp?file=gone",
                       "/update.asp?file=nourl", "/update.asp?file=", "/update.asp?get=other",
                       "/update.asp", "/update.ini", "/tarnix", "/../release.key.pem"):
            status, _, body = fetch(self.port, target)
            self.assertEqual(status, "HTTP/1.0 404 Not Found", target)
            self.assertNotIn(b"PRIVATE KEY", body, target)


if __name__ == "__main__":
    unittest.main()
