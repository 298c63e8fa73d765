#!/usr/bin/env python3
"""Runs the client program kandrel.exe under Wine and checks what it does.

    kandrel_program_test.py GROUP --kandrel EXE --entry-probe EXE
        --window-probe EXE --stub-curl EXE --work DIR --build DIR

GROUP is one of:
  modes      the four command-line modes on copies of generated files (those
             below and the demo's published catalogue), against the oracle
             below (bytes, digests, TAB/CRLF indentation, member order); a
             failing mode shows its box, the only window of the run,
             and leaves every file unchanged; the per-user folder and the
             registry stay untouched
  upload     -upload runs the stand-in curl at "C:\\Program Files\\curl\\curl.exe"
             with its parameters; missing arguments or a missing curl fail,
             with the mode's box as the run's only window
  error-box  the box of a failing mode read from inside the program
  instance   a second start (with or without a mode) only activates the
             running client and exits 0; two quick starts give one client
  arguments  a switch in other letter case, or as the second argument, opens
             the client

The driver runs inside scripts/wine-env.sh (it takes the display from there)
but keeps a Wine prefix of its own under --work, with its own wineserver and
its own download service (tests/net/https_server.py), so no other test sees
the client's per-user folder, registry or single-instance window, and the
client's catalogue requests can be counted.
"""
import argparse
import glob
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CAPTION = "Tavrik Kandrel"
GUI_CLASS = "TAVRIK_GUI"
CATALOGUE_PATH = "/download/Rb7qLmW2?api=1"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return condition


# --- The oracle -----------------------------------------------------------------
# Written from the description of the modes alone: a JSON file is read whole,
# string values are stamped into it (in place, or appended) and it is written
# back pretty-printed, one TAB per level, CRLF line ends, no final line end.
# Bytes above 0x7F pass through unchanged (latin-1 keeps them one to one).

def parse_object(data):
    try:
        value = json.loads(data.decode("latin-1"))
    except ValueError:
        return None
    return value if isinstance(value, dict) else None


def write_pretty(value):
    text = json.dumps(value, indent="\t", separators=(",", ": "), ensure_ascii=False)
    return text.replace("\n", "\r\n").encode("latin-1")


def header_version(data):
    """The text between the first two double quotes after the first APPVERSION; None when missing."""
    at = data.find(b"APPVERSION")
    if at < 0:
        return None
    first = data.find(b'"', at)
    if first < 0:
        return None
    second = data.find(b'"', first + 1)
    if second < 0:
        return None
    return data[first + 1:second]


def changelog_version(data):
    """After the first bullet 0x95 0x20 to the line end, cut at the first blank, blanks and tabs removed."""
    at = data.find(b"\x95 ")
    if at < 0:
        return None
    line = data[at + 2:].split(b"\n", 1)[0]
    if line.endswith(b"\r"):
        line = line[:-1]
    line = line.split(b" ", 1)[0]
    return line.replace(b" ", b"").replace(b"\t", b"")


def md5_of(data):
    return hashlib.md5(data).hexdigest()


def oracle_make_app(catalogue, archive, product, source_name, source):
    """The new catalogue bytes, or None when the mode fails."""
    document = parse_object(catalogue) if catalogue is not None else None
    if document is None:
        return None
    apps = document.setdefault("apps", [])
    if not isinstance(apps, list):
        return None
    entry = next((e for e in apps if isinstance(e, dict) and e.get("id") == product), None)
    if entry is None:
        return None
    version = b""
    if source_name is not None:
        # A named version source must give a version: one that does not load,
        # has another name or names none fails the mode.
        version = None
        if source is not None:
            if source_name == "stdafx.h":
                version = header_version(source)
            elif source_name == "changelog.txt":
                version = changelog_version(source)
        if not version:
            return None
    if archive is None:
        return None
    if version:
        entry["version"] = version.decode("latin-1")
    entry["md5"] = md5_of(archive)
    return write_pretty(document)


def oracle_make_setup(setup, header):
    document = parse_object(setup) if setup is not None else None
    if document is None:
        return None
    version = header_version(header) if header is not None else b""
    if not version:
        return None
    document["version"] = version.decode("latin-1")
    return write_pretty(document)


def oracle_make_zip(catalogue, archive):
    document = parse_object(catalogue) if catalogue is not None else None
    if document is None or archive is None:
        return None
    document["zip"] = md5_of(archive)
    return write_pretty(document)


def oracle_upload_parameters(file, url, credentials):
    return '-k %s --user %s -T "%s"' % (url, credentials, file)


# --- Fixtures -------------------------------------------------------------------

# Compact, LF and blanks of every sort: the stamped file must come out pretty.
CATALOGUE = (
    b'{"version":"1.1.1",  "zip" : {"old": [1, 2]},\n'
    b'"apps":[{"id":"ORBIT001","name":"Orbit \\"Deluxe\\" \x95 edition","version":"1.0",'
    b'"md5":"00000000000000000000000000000000","folder":"Orbit","exe":"orbit.exe","year":2023},\n'
    b'  {"id":"LUMEN002","name":"Lumen","version":["1","2"],"folder":"Lumen","flag":true,"none":null,"n":-5},\n'
    b'\t{"id":"CRAFT003","name":"Craft","tags":{"a":{"b":[true,false]}}}],"tail":"C:\\\\x"}'
)
CATALOGUE_NO_ZIP = b'{"version": "1.1.1", "apps": [{"id": "A", "name": "a"}], "n": 7}'
ARCHIVE = b"PK\x03\x04" + bytes(range(256)) * 40
THUMBS = b"PK\x03\x04thumbnails" + bytes(range(255, -1, -1)) * 9
HEADER = b'#pragma once\r\n#define APPVERSION_MAJOR 2\r\n#define APPVERSION "2.4.1-beta"\r\n#define X "y"\r\n'
HEADER_NO_QUOTE = b"#define APPVERSION 2.4\r\n"
HEADER_EMPTY = b'#define APPVERSION ""\r\n'
CHANGELOG = b"Lumen changes\r\n\r\n\x95 \t3.0.2 fixed\tthe save\r\n\x95 2.9 old\r\n"
CHANGELOG_NO_BULLET = b"Lumen changes\r\n- 3.0.2 fixed\r\n"
SETUP = b'{"name": "Kandrel setup", "version": {"a": 1}, "files": ["a.exe", "b.dll"], "size": 12}'
SETUP_NO_VERSION = b'{"name":"Kandrel setup","files":["a.exe"]}'

# (name, files, arguments, cwd-relative) ; arguments name files of the case
# folder by "@NAME" (made absolute), "%NAME" (made absolute, with slashes for
# separators) or "=NAME" (left relative, the program runs in the case folder).
MODE_CASES = [
    ("app-header", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE, "src/stdafx.h": HEADER},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001", "@src/stdafx.h"]),
    ("app-header-slashes", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE, "src/stdafx.h": HEADER},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001", "%src/stdafx.h"]),
    ("app-header-empty-version", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE, "stdafx.h": HEADER_EMPTY},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001", "@stdafx.h"]),
    ("app-changelog", {"db.jsn": CATALOGUE, "lumen.zip": ARCHIVE, "changelog.txt": CHANGELOG},
     ["-makeApp", "@db.jsn", "@lumen.zip", "LUMEN002", "@changelog.txt"]),
    ("app-no-source", {"db.jsn": CATALOGUE, "craft.zip": THUMBS},
     ["-makeApp", "@db.jsn", "@craft.zip", "CRAFT003"]),
    ("app-other-case", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE, "StdAfx.h": HEADER},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001", "@StdAfx.h"]),
    ("app-source-missing", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001", "@stdafx.h"]),
    ("app-relative", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE, "stdafx.h": HEADER},
     ["-makeApp", "=db.jsn", "=orbit.zip", "ORBIT001", "=stdafx.h"]),
    ("app-unknown-id", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE},
     ["-makeApp", "@db.jsn", "@orbit.zip", "orbit001"]),
    ("app-zip-missing", {"db.jsn": CATALOGUE, "stdafx.h": HEADER},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001", "@stdafx.h"]),
    ("app-header-no-quote", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE, "stdafx.h": HEADER_NO_QUOTE},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001", "@stdafx.h"]),
    ("app-changelog-no-bullet", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE, "changelog.txt": CHANGELOG_NO_BULLET},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001", "@changelog.txt"]),
    ("app-missing-id", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE},
     ["-makeApp", "@db.jsn", "@orbit.zip"]),
    ("app-bad-json", {"db.jsn": CATALOGUE[:-1], "orbit.zip": ARCHIVE},
     ["-makeApp", "@db.jsn", "@orbit.zip", "ORBIT001"]),
    ("setup-in-place", {"setup.jsn": SETUP, "stdafx.h": HEADER},
     ["-makeSetup", "@setup.jsn", "@stdafx.h"]),
    ("setup-appended", {"setup.jsn": SETUP_NO_VERSION, "version.h": HEADER},
     ["-makeSetup", "@setup.jsn", "@version.h"]),
    ("setup-no-quote", {"setup.jsn": SETUP, "version.h": HEADER_NO_QUOTE},
     ["-makeSetup", "@setup.jsn", "@version.h"]),
    ("setup-header-missing", {"setup.jsn": SETUP},
     ["-makeSetup", "@setup.jsn", "@version.h"]),
    ("zip-in-place", {"db.jsn": CATALOGUE, "thumbs.zip": THUMBS},
     ["-makeZip", "@db.jsn", "@thumbs.zip"]),
    ("zip-appended", {"db.jsn": CATALOGUE_NO_ZIP, "thumbs.zip": THUMBS},
     ["-makeZip", "@db.jsn", "@thumbs.zip"]),
    ("zip-archive-missing", {"db.jsn": CATALOGUE},
     ["-makeZip", "@db.jsn", "@thumbs.zip"]),
    ("zip-not-an-object", {"db.jsn": b"[1, 2]", "thumbs.zip": THUMBS},
     ["-makeZip", "@db.jsn", "@thumbs.zip"]),
]


def expected_result(files, arguments):
    """(path of the stamped file, its expected bytes or None for a failure)."""
    def content(argument):
        if argument is None or argument[:1] not in ("@", "%", "="):
            return None
        return files.get(argument[1:])

    mode = arguments[0]
    argument = lambda i: arguments[i] if i < len(arguments) else None
    target = argument(1)[1:]
    if mode == "-makeApp":
        if argument(3) is None:
            return target, None
        source = argument(4)
        source_name = source[1:].replace("\\", "/").split("/")[-1] if source else None
        return target, oracle_make_app(content(argument(1)), content(argument(2)), argument(3),
                                       source_name, content(source) if source else None)
    if mode == "-makeSetup":
        return target, oracle_make_setup(content(argument(1)), content(argument(2)))
    return target, oracle_make_zip(content(argument(1)), content(argument(2)))


# --- The Wine side ----------------------------------------------------------------

class Wine:
    def __init__(self, options):
        self.options = options
        self.work = os.path.abspath(options.work)
        self.prefix = os.path.join(self.work, "prefix")
        self.env = dict(os.environ)
        self.env["WINEPREFIX"] = self.prefix
        self.server = None
        self.xvfb = None
        self.log = os.path.join(self.work, "requests.log")

    def run(self, command, **kw):
        return subprocess.run(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)

    def start_display(self):
        # A display of its own: the client brings itself to the front, which
        # on a shared display would take the focus from tests of the shared
        # prefix (their input lock is not seen from this wineserver).
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def start(self):
        os.makedirs(self.work, exist_ok=True)
        self.start_display()
        ready = os.path.join(self.prefix, ".kandrel-ready")
        if not os.path.exists(ready):
            shutil.rmtree(self.prefix, ignore_errors=True)
            self.run(["wineboot", "-i"])
            fonts = os.path.join(self.work, "fonts.reg")
            with open(fonts, "wb") as out:
                out.write(b'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
                          b'"Segoe UI"="Liberation Sans"\r\n"Consolas"="Liberation Mono"\r\n')
            self.run(["wine", "regedit", fonts])
            self.run(["wineserver", "-w"])
            open(ready, "w").close()
        self.run(["wineserver", "-p"])
        self.run(["wine", "cmd.exe", "/c", "exit"], stdin=subprocess.DEVNULL)
        # The test CA of the build, trusted in this prefix (the service's
        # certificate names localhost).
        script = ("build_dir=%s; KANDREL_TEST_SERVICE=0; source %s/tests/net/server-env.sh"
                  % (self.options.build, ROOT))
        subprocess.run(["bash", "-c", script], env=self.env, check=True, stdout=subprocess.DEVNULL)
        served = os.path.join(self.work, "served")
        shutil.rmtree(served, ignore_errors=True)
        os.makedirs(os.path.join(served, "download"))
        port_file = os.path.join(self.work, "port")
        for path in (port_file, self.log):
            if os.path.exists(path):
                os.remove(path)
        ca = os.path.join(self.options.build, "test-ca")
        self.server = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tests/net/https_server.py"), "--root", served,
             "--cert", os.path.join(ca, "server.pem"), "--key", os.path.join(ca, "server.key"),
             "--log", self.log, "--port-file", port_file])
        for _ in range(200):
            if os.path.exists(port_file) and os.path.getsize(port_file) > 0:
                break
            time.sleep(0.05)
        with open(port_file) as f:
            self.env["KANDREL_SERVICE_HOST"] = "localhost:" + f.read().strip()

    def stop(self):
        if self.server:
            self.server.terminate()
            self.server.wait()
        self.run(["wineserver", "-k"])
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    @staticmethod
    def windows_path(unix_path, prefix):
        relative = os.path.relpath(unix_path, os.path.join(prefix, "drive_c"))
        return "C:\\" + relative.replace("/", "\\")

    def kandrel(self, arguments, cwd=None, exe=None, env=None):
        return subprocess.Popen(["wine", exe or self.options.kandrel] + arguments, cwd=cwd,
                                env=env or self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def probe(self, *arguments, timeout=60):
        result = subprocess.run(["wine", self.options.window_probe] + list(arguments), env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout)
        return result.returncode, result.stdout.decode("latin-1").replace("\r", "")

    def windows(self, image="kandrel.exe"):
        """The visible top-level windows of the program: (class, owned, text)."""
        _, text = self.probe("windows", image)
        rows = [line.split("\t") for line in text.splitlines() if line]
        return [(row[1], row[2] == "1", row[3]) for row in rows if row[0] == "1"]

    def wait_window(self, text=CAPTION, ms=30000):
        return self.probe("wait", GUI_CLASS, text, str(ms))[0] == 0

    def catalogue_requests(self):
        if not os.path.exists(self.log):
            return 0
        with open(self.log, encoding="utf-8") as f:
            return sum(1 for line in f if line.strip() and json.loads(line).get("path") == CATALOGUE_PATH)

    def wait_requests(self, count, seconds=20):
        end = time.time() + seconds
        while time.time() < end:
            if self.catalogue_requests() >= count:
                return True
            time.sleep(0.1)
        return False


def wait_exit(process, seconds=30):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None


def close_main_window(wine, process, name):
    check(wine.probe("close", GUI_CLASS, CAPTION)[0] == 0, name + ": the main window takes WM_CLOSE")
    code = wait_exit(process)
    check(code == 0, "%s: the client ends with 0 after its window closed (got %r)" % (name, code))
    if code is None:
        process.kill()


def answer_error_box(wine, process, name):
    """Waits for the box of a failing mode, checks it is the run's only window, closes it."""
    if not check(wine.wait_window(), name + ": a failing mode shows its box"):
        process.kill()
        return
    shown = wine.windows()
    check(shown == [(GUI_CLASS, False, CAPTION)],
          "%s: the box (no parent or owner) is the only window of the run, got %r" % (name, shown))
    check(wait_exit(process, 1) is None, name + ": the program waits on its box")
    check(wine.probe("close", GUI_CLASS, CAPTION)[0] == 0, name + ": the box takes WM_CLOSE")
    code = wait_exit(process)
    check(code == 0, "%s: exit code 0 after the box (got %r)" % (name, code))
    if code is None:
        process.kill()


def make_case(wine, name, files):
    folder = wine.drive_c("kt", name)
    shutil.rmtree(folder, ignore_errors=True)
    for relative, data in files.items():
        path = os.path.join(folder, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    os.makedirs(folder, exist_ok=True)
    return folder


def case_arguments(wine, folder, arguments):
    result = []
    for argument in arguments:
        if argument.startswith("@"):
            result.append(Wine.windows_path(os.path.join(folder, argument[1:]), wine.prefix))
        elif argument.startswith("%"):
            path = Wine.windows_path(os.path.join(folder, argument[1:]), wine.prefix)
            result.append(path.replace("\\", "/"))
        elif argument.startswith("="):
            result.append(argument[1:].replace("/", "\\"))
        else:
            result.append(argument)
    return result


def snapshot(folder):
    result = {}
    for base, _, names in os.walk(folder):
        for file in names:
            path = os.path.join(base, file)
            with open(path, "rb") as f:
                result[os.path.relpath(path, folder)] = f.read()
    return result


def user_folders(wine):
    return glob.glob(wine.drive_c("users", "*", "AppData", "Roaming", "Tavrik"))


def registry_has_key(wine):
    return wine.run(["wine", "reg", "query", "HKCU\\Software\\Orlessan"]).returncode == 0


# --- Groups ---------------------------------------------------------------------------

def demo_cases(wine):
    """Cases on the files the demo's content generator publishes: stamping the
    digests they already carry must give back the very same bytes."""
    out = os.path.join(wine.work, "demo")
    shutil.rmtree(out, ignore_errors=True)
    subprocess.run([sys.executable, os.path.join(ROOT, "demo", "make_demo.py"), "--product-exe",
                    wine.options.stub_curl, out], check=True, stdout=subprocess.DEVNULL)
    served = os.path.join(out, "scenarios", "update", "download")
    read = lambda name: open(os.path.join(served, name), "rb").read()
    catalogue = read("Rb7qLmW2")
    product = json.loads(catalogue.decode("latin-1"))["apps"][0]["id"]
    check(oracle_make_zip(catalogue, read("Kx4pTn9D")) == catalogue and
          oracle_make_app(catalogue, read(product), product, None, None) == catalogue,
          "demo: the oracle gives back the published catalogue")
    return [
        ("demo-zip", {"db.jsn": catalogue, "thumbs.zip": read("Kx4pTn9D")},
         ["-makeZip", "@db.jsn", "@thumbs.zip"]),
        ("demo-app", {"db.jsn": catalogue, "product.zip": read(product)},
         ["-makeApp", "@db.jsn", "@product.zip", product]),
        ("demo-app-changelog", {"db.jsn": catalogue, "product.zip": read(product),
                                "changelog.txt": b"Changes\r\n\x95 1.2 faster start\r\n"},
         ["-makeApp", "@db.jsn", "@product.zip", product, "@changelog.txt"]),
    ], catalogue


def group_modes(wine):
    for folder in user_folders(wine):
        shutil.rmtree(folder)
    wine.run(["wine", "reg", "delete", "HKCU\\Software\\Orlessan", "/f"])
    demo, published = demo_cases(wine)
    for name, files, arguments in MODE_CASES + demo:
        print("case " + name, flush=True)
        folder = make_case(wine, name, files)
        before = snapshot(folder)
        target, expected = expected_result(files, arguments)
        relative = any(a.startswith("=") for a in arguments)
        process = wine.kandrel(case_arguments(wine, folder, arguments), cwd=folder if relative else None)
        if expected is None:
            answer_error_box(wine, process, name)
            check(snapshot(folder) == before, name + ": a failing mode leaves every file unchanged")
            continue
        code = wait_exit(process)
        if not check(code == 0, "%s: exit code 0 (got %r)" % (name, code)):
            process.kill()
            continue
        after = snapshot(folder)
        got = after.get(target)
        if not check(got == expected, "%s: stamped bytes\n  got      %r\n  expected %r" % (name, got, expected)):
            continue
        check(b"\n" not in got.replace(b"\r\n", b""), name + ": CRLF line ends only")
        check(not got.endswith(b"\n"), name + ": no final line end")
        if name in ("demo-zip", "demo-app"):
            check(got == published, name + ": the published catalogue comes back byte for byte")
        del after[target], before[target]
        check(after == before, name + ": no other file changed")
    check(not user_folders(wine), "the modes made no per-user folder")
    check(not registry_has_key(wine), "the modes wrote nothing to the registry")


def group_upload(wine):
    curl_folder = wine.drive_c("Program Files", "curl")
    os.makedirs(curl_folder, exist_ok=True)
    shutil.copyfile(wine.options.stub_curl, os.path.join(curl_folder, "curl.exe"))
    recorded = os.path.join(curl_folder, "args.txt")
    rows = [
        # (name, arguments, parameters curl gets or None for a failure)
        ("upload", ["C:\\My Files\\release 2.zip", "https://up.example/in?x=1", "me:se cret"], True),
        ("upload-plain", ["db.jsn", "https://up.example/db", "user:pass"], True),
        ("upload-no-credentials", ["db.jsn", "https://up.example/db"], False),
        ("upload-empty-address", ["db.jsn", "", "user:pass"], False),
    ]
    for name, arguments, succeeds in rows:
        if os.path.exists(recorded):
            os.remove(recorded)
        process = wine.kandrel(["-upload"] + arguments)
        if succeeds:
            code = wait_exit(process)
            check(code == 0, "%s: exit code 0 though curl failed (got %r)" % (name, code))
            got = open(recorded, "rb").read().decode("latin-1") if os.path.exists(recorded) else None
            check(got == oracle_upload_parameters(*arguments),
                  "%s: curl's parameters %r" % (name, got))
        else:
            answer_error_box(wine, process, name)
            check(not os.path.exists(recorded), name + ": curl is not run")
    os.remove(os.path.join(curl_folder, "curl.exe"))
    process = wine.kandrel(["-upload", "db.jsn", "https://up.example/db", "user:pass"])
    # No dialog of the shell's about the missing program comes first.
    answer_error_box(wine, process, "upload-no-curl")


def group_error_box(wine):
    folder = make_case(wine, "error-box", {"db.jsn": CATALOGUE})
    before = snapshot(folder)
    for name, arguments in [
        ("zip-archive-missing", ["-makeZip", "@db.jsn", "@thumbs.zip"]),
        ("upload-missing-argument", ["-upload", "@db.jsn"]),
    ]:
        out = os.path.join(wine.work, "probe.txt")
        if os.path.exists(out):
            os.remove(out)
        env = dict(wine.env, KANDREL_PROBE_OUT="Z:" + out.replace("/", "\\"))
        process = wine.kandrel(case_arguments(wine, folder, arguments), exe=wine.options.entry_probe, env=env)
        code = wait_exit(process)
        check(code == 0, "%s: exit code 0 once the box was answered (got %r)" % (name, code))
        seen = {}
        if os.path.exists(out):
            for line in open(out, encoding="latin-1").read().splitlines():
                key, _, value = line.partition("=")
                seen[key] = value
        check(seen == {"caption": CAPTION, "text": "Error", "owner": "0", "windows": "1", "icons": "1"},
              "%s: the box as seen from inside: %r" % (name, seen))
    check(snapshot(folder) == before, "error-box: files unchanged")


def start_client(wine, name, arguments=()):
    process = wine.kandrel(list(arguments))
    check(wine.wait_window(), name + ": the client shows its main window")
    return process


def group_instance(wine):
    first = start_client(wine, "instance")
    check(wine.wait_requests(1), "instance: the client asks for the catalogue")
    # Let the start-up worker end (the catalogue is not found).
    time.sleep(1.0)
    base = wine.catalogue_requests()

    # A second start brings the running client to the front and exits.
    foreground = subprocess.Popen(["wine", wine.options.window_probe, "foreground", "kandrel.exe", "20000"],
                                  env=wine.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready = foreground.stdout.readline().decode("latin-1").strip()
    check(ready == "ready", "instance: the probe took the foreground")
    second = wine.kandrel([])
    code = wait_exit(second, 15)
    check(code == 0, "instance: a second start exits with 0 (got %r)" % code)
    check(wait_exit(foreground, 30) == 0, "instance: the running client came to the front")
    check(wine.wait_requests(base + 1), "instance: the running client synchronises again")
    check(wine.windows().count((GUI_CLASS, False, CAPTION)) == 1, "instance: one main window")

    # A mode given while the client runs does nothing but activate it.
    folder = make_case(wine, "instance-mode", {"db.jsn": CATALOGUE, "thumbs.zip": THUMBS})
    before = snapshot(folder)
    time.sleep(1.0)
    base = wine.catalogue_requests()
    mode = wine.kandrel(case_arguments(wine, folder, ["-makeZip", "@db.jsn", "@thumbs.zip"]))
    code = wait_exit(mode, 15)
    check(code == 0, "instance: a mode while the client runs exits with 0 (got %r)" % code)
    check(snapshot(folder) == before, "instance: the mode left its file unchanged")
    check(wine.wait_requests(base + 1), "instance: the mode's start activated the client")
    close_main_window(wine, first, "instance")

    # Two quick starts: one client, the other start ends with 0.
    a = wine.kandrel([])
    b = wine.kandrel([])
    check(wine.wait_window(), "quick starts: a main window")
    end = time.time() + 20
    while time.time() < end and a.poll() is None and b.poll() is None:
        time.sleep(0.1)
    ended = [p for p in (a, b) if p.poll() is not None]
    running = [p for p in (a, b) if p.poll() is None]
    check(len(ended) == 1 and ended[0].returncode == 0 and len(running) == 1,
          "quick starts: one start ends with 0, the other runs (%r, %r)" % (a.poll(), b.poll()))
    time.sleep(1.0)
    check(wine.windows().count((GUI_CLASS, False, CAPTION)) == 1, "quick starts: one main window")
    for process in running:
        close_main_window(wine, process, "quick starts")


def group_arguments(wine):
    folder = make_case(wine, "arguments", {"db.jsn": CATALOGUE, "orbit.zip": ARCHIVE})
    before = snapshot(folder)
    for name, arguments in [
        ("letter case", ["-MAKEAPP", "@db.jsn", "@orbit.zip", "ORBIT001"]),
        ("second argument", ["open", "-makeZip", "@db.jsn", "@orbit.zip"]),
    ]:
        process = start_client(wine, name, case_arguments(wine, folder, arguments))
        check(snapshot(folder) == before, name + ": no mode ran")
        close_main_window(wine, process, name)


GROUPS = {
    "modes": group_modes,
    "upload": group_upload,
    "error-box": group_error_box,
    "instance": group_instance,
    "arguments": group_arguments,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=sorted(GROUPS))
    parser.add_argument("--kandrel", required=True)
    parser.add_argument("--entry-probe", required=True)
    parser.add_argument("--window-probe", required=True)
    parser.add_argument("--stub-curl", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--build", required=True)
    options = parser.parse_args()
    wine = Wine(options)
    try:
        wine.start()
        GROUPS[options.group](wine)
    finally:
        wine.stop()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
