#!/usr/bin/env python3
"""Walks the client through its main job against the local demo service and
checks each step from outside: files under the prefix, the registry, the
service's request log, processes, window state and pixels.

    journey.py --build BUILD_WIN --demo-build DIR JOURNEY... [--tour OUTDIR]

Runs inside scripts/wine-env.sh (a display, the Wine prefix, a live
wineserver). JOURNEY is one or more of:

  main          first start, install, launch, tray, update, uninstall, placement
  client        a newer client is announced: its page opens, installs are refused
  service-down  the service is down: the cached grid shows, installs are refused;
                back up and a second start: installs work again

The service, the served scenario, the per-user folder and the second start go
through scripts/demo.sh with KANDREL_BUILD_DIR=DIR, as a person would use them.
With --tour every step of "main" saves a screenshot cropped to the client's
window in OUTDIR and prints one line. Exit code 0 when every check held.
Beside the demo's files the run leaves journey-JOURNEYS.log (every driver
command with its answer, every demo.sh command and wait) and the output of
each client it started (client-JOURNEYS-N.out).
"""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEMO_SH = os.path.join(ROOT, "scripts", "demo.sh")
LAYOUT = os.path.join(ROOT, "app", "res", "main_layout.json")
CATALOGUE_PATH = "/download/Rb7qLmW2?api=1"
THUMBNAILS_PATH = "/download/Kx4pTn9D?api=1"
ORBIT = "ORBIT001"
UPDATE_LABEL_RGB = (0x41, 0x54, 0x38)  # the highlight colour 0x385441 as a COLORREF


class JourneyFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise JourneyFailed(message)


class Client:
    """The demo folder, the driver and the client program."""

    def __init__(self, args):
        self.build = os.path.abspath(args.build)
        self.demo_build = os.path.abspath(args.demo_build)
        self.demo = os.path.join(self.demo_build, "win", "demo")
        self.driver = os.path.join(self.build, "tests", "e2e", "kandrel_driver.exe")
        self.exe = args.client or find_client(self.build)
        self.tour = os.path.abspath(args.tour) if args.tour else None
        # Screenshots: the tour's folder, else one beside the demo's files.
        self.shots = self.tour or os.path.join(self.demo, "journey-shots")
        # A tour's folder shows this run only.
        if self.tour and os.path.isdir(self.tour):
            for name in os.listdir(self.tour):
                if name.endswith(".png"):
                    os.remove(os.path.join(self.tour, name))
        self.processes = []
        self.clients_started = 0
        self.user_folder = None
        self.step_number = 0
        # What the journey did and saw, one line each, for a failure's reader.
        self.tag = "-".join(args.journeys)
        self.log_path = os.path.join(self.demo, "journey-%s.log" % self.tag)
        self.log_file = open(self.log_path, "w")

    def log(self, text):
        self.log_file.write("%s %s\n" % (time.strftime("%H:%M:%S"), text))
        self.log_file.flush()

    # --- tools ----------------------------------------------------------------

    def demo_sh(self, *command):
        environment = dict(os.environ, KANDREL_BUILD_DIR=self.demo_build, KANDREL_DEMO_DISPLAY=os.environ["DISPLAY"],
                           KANDREL_CLIENT_EXE=self.exe)
        with tempfile.TemporaryFile("w+") as out:
            result = subprocess.run(["bash", DEMO_SH] + list(command), env=environment, stdout=out,
                                    stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=120)
            out.seek(0)
            text = out.read()
        self.log("demo.sh %s -> exit %s: %s" % (" ".join(command), result.returncode, text.strip()))
        check(result.returncode == 0, "demo.sh %s failed: %s" % (" ".join(command), text))
        return text

    def drive(self, *command, expect_ok=True):
        # The answer goes through a file: a Wine process that the driver's
        # start brings up (the desktop, the tray) would keep a pipe open.
        started = time.monotonic()
        with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as errors:
            result = subprocess.run(["wine", self.driver] + [str(c) for c in command], stdout=out,
                                    stderr=errors, stdin=subprocess.DEVNULL, timeout=120)
            out.seek(0)
            text = out.read()
            errors.seek(0)
            error_text = errors.read()
        lines = [line for line in text.splitlines() if line.startswith("{")]
        answer = json.loads(lines[-1]) if lines else {"error": "no answer (exit %s): %s%s" % (
            result.returncode, text, error_text.strip())}
        self.log("driver %s -> exit %s after %.1fs: %s%s" % (
            " ".join(map(str, command)), result.returncode, time.monotonic() - started, text.strip(),
            ("\n    stderr: " + error_text.strip().replace("\n", "\n    ")) if error_text.strip() else ""))
        if expect_ok:
            check(result.returncode == 0, "driver %s: %s" % (" ".join(map(str, command)), answer.get("error", answer)))
        return answer

    def port(self):
        with open(os.path.join(self.demo, "service.port")) as f:
            return f.read().strip()

    def start_client(self):
        environment = dict(os.environ, KANDREL_SERVICE_HOST="localhost:" + self.port())
        # Its output (Wine's report of a crash among it) goes to a file of its own.
        self.clients_started += 1
        output = os.path.join(self.demo, "client-%s-%d.out" % (self.tag, self.clients_started))
        with open(output, "w") as output_file:
            process = subprocess.Popen(["wine", self.exe], env=environment, cwd=self.demo, stdout=output_file,
                                       stderr=subprocess.STDOUT)
        self.processes.append(process)
        self.log("client started (pid %s), its output in %s" % (process.pid, output))
        return process

    def stop_clients(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        self.processes = []

    def unix(self, windows_path):
        with tempfile.TemporaryFile("w+") as out:
            subprocess.run(["winepath", "-u", windows_path], stdout=out, stderr=subprocess.DEVNULL,
                           stdin=subprocess.DEVNULL, timeout=60)
            out.seek(0)
            return out.read().strip()

    def folder(self):
        if self.user_folder is None:
            self.user_folder = self.unix(self.drive("user-folder")["path"]).rstrip("/")
        return self.user_folder

    def path(self, *parts):
        return os.path.join(self.folder(), *parts)

    def requests(self):
        entries = []
        try:
            with open(os.path.join(self.demo, "requests.log")) as f:
                for line in f:
                    if line.strip():
                        entries.append(json.loads(line))
        except FileNotFoundError:
            pass
        return entries

    def wait(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                self.log("%s after %.1fs" % (what, timeout - (deadline - time.monotonic())))
                return
            time.sleep(0.1)
        raise JourneyFailed("timed out after %ss waiting for %s" % (timeout, what))

    def wait_synchronised(self, since, timeout=30):
        """The start-up worker fetched the catalogue after request number since;
        its reports reach the window right after."""
        self.wait(lambda: any(r["path"] == CATALOGUE_PATH for r in self.requests()[since:]), timeout,
                  "the catalogue request")
        # The thumbnails may follow; then the reports reach the window.
        count = -1
        while count != len(self.requests()):
            count = len(self.requests())
            time.sleep(1.5)

    def user_list(self):
        with open(self.path("user.jsn"), "rb") as f:
            data = f.read()
        return data, json.loads(data.decode("cp1252"))

    def installed_version(self, product_id):
        _, entries = self.user_list()
        for entry in entries:
            if isinstance(entry, dict) and entry.get("id") == product_id:
                return entry.get("version")
        return None

    def read(self, *parts):
        with open(self.path(*parts), "rb") as f:
            return f.read()

    # --- screen -----------------------------------------------------------------

    def shot(self, name, rect=None):
        """The screen cropped to the client's window (or rect) as PNG; returns the pixels."""
        if rect is None:
            rect = self.drive("state")["rect"]
        width, height, rows = grab_screen()
        x0, y0 = max(0, rect[0]), max(0, rect[1])
        x1, y1 = min(width, rect[0] + rect[2]), min(height, rect[1] + rect[3])
        image = Image([row[x0 * 3:x1 * 3] for row in rows[y0:y1]])
        if name:
            os.makedirs(self.shots, exist_ok=True)
            image.save_png(os.path.join(self.shots, name))
        return image, (x0, y0)

    def step(self, name, text, rect=None):
        self.step_number += 1
        self.shot(name, rect)
        self.log("step %d: %s" % (self.step_number, text))
        print("%2d. %s  [%s]" % (self.step_number, text, os.path.join(self.shots, name)), flush=True)


def find_client(build):
    for candidate in (os.path.join(build, "app", "kandrel.exe"), os.path.join(build, "kandrel.exe")):
        if os.path.isfile(candidate):
            return candidate
    raise JourneyFailed("kandrel.exe is not built in %s" % build)


# --- XWD screenshots, PNG files -------------------------------------------------------

def grab_screen():
    """The root window as (width, height, rows of RGB bytes)."""
    result = subprocess.run(["xwd", "-root", "-silent", "-display", os.environ["DISPLAY"]], capture_output=True)
    check(result.returncode == 0, "xwd on %s failed (exit %s): %s" % (
        os.environ["DISPLAY"], result.returncode, result.stderr.decode("latin-1").strip()))
    data = result.stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    check(bits_per_pixel in (24, 32) and masks == (0xFF0000, 0xFF00, 0xFF),
          "xwd gave %d bits per pixel, masks %s" % (bits_per_pixel, masks))
    step = bits_per_pixel // 8
    start = header_size + fields[19] * 12
    # Least significant byte first: blue, green, red(, unused).
    blue, green, red = (0, 1, 2) if byte_order == 0 else (step - 1, step - 2, step - 3)
    rows = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        rgb = bytearray(width * 3)
        rgb[0::3] = row[red::step]
        rgb[1::3] = row[green::step]
        rgb[2::3] = row[blue::step]
        rows.append(bytes(rgb))
    return width, height, rows


class Image:
    def __init__(self, rows):
        self.rows = rows
        self.width = len(rows[0]) // 3 if rows else 0
        self.height = len(rows)

    def at(self, x, y):
        row = self.rows[y]
        return tuple(row[x * 3:x * 3 + 3])

    def save_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        raw = b"".join(b"\x00" + row for row in self.rows)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) +
                    chunk(b"IEND", b""))


def near(colour, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


# --- journeys ---------------------------------------------------------------------

def start_fresh(c, scenario_command=None):
    """The served scenario back to v1 (then another one), no per-user folder, no
    placement, the client started; returns the request count before it."""
    c.demo_sh("reset")
    if scenario_command:
        c.demo_sh(scenario_command)
    since = len(c.requests())
    c.start_client()
    c.drive("wait-window", 30000)
    c.drive("wait-state", "visible=1", 15000)
    return since


def toolbar_fill(c, name):
    """The colour in the toolbar button's corner, inside its cell."""
    controls = {ctrl["name"]: ctrl for ctrl in c.drive("controls", LAYOUT)["controls"]}
    x, y, w, h = controls[name]["queried"]
    image, origin = c.shot(None, [x, y, w, h])
    return image.at(3, 3)


def show_from_tray(c):
    """Clicks the tray icon until the client shows: Wine's own tray window
    may take the first click for itself, as a person then clicks again."""
    for _ in range(3):
        c.drive("tray-click", 10000)
        if "error" not in c.drive("wait-state", "visible=1", 4000, expect_ok=False):
            return
    raise JourneyFailed("the client did not show after three clicks on its tray icon")


def product_window(c):
    """The sample product's window rectangle (the client is hidden then)."""
    for window in c.drive("windows")["windows"]:
        if window["class"] == "KandrelSampleProduct":
            return window["rect"]
    raise JourneyFailed("the product shows no window")


def install_selected(c, version, shot_name=None, text=None):
    """Clicks Install for the selected product, waits out the busy dialog and
    until user.jsn records the version."""
    # The toolkit disables a window under a modal dialog itself: input is
    # ignored and the window is drawn dimmed (Win32 still calls it enabled).
    normal = toolbar_fill(c, "TOOL_LOCATION")
    c.drive("click", "TOOL_INSTALL", LAYOUT)
    c.drive("wait-state", "box=1", 10000)
    time.sleep(0.5)
    dimmed = toolbar_fill(c, "TOOL_LOCATION")
    check(sum(dimmed) < sum(normal), "the main window is not drawn disabled under the busy dialog (%s, before %s)" %
          (dimmed, normal))
    if shot_name:
        time.sleep(0.5)
        c.step(shot_name, text)
    c.drive("wait-state", "box=0", 60000)

    def recorded():
        try:
            return c.installed_version(ORBIT) == version
        except (OSError, ValueError):
            return False

    c.wait(recorded, 15, "user.jsn to record Orbit %s" % version)
    time.sleep(0.5)


def temp_files(c):
    # The user's temporary folder sits beside AppData: users/NAME/Temp.
    temp = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(c.folder()))), "Temp")
    try:
        return [name for name in os.listdir(temp) if name.lower().startswith("tmp")]
    except FileNotFoundError:
        return []


def journey_main(c):
    since = start_fresh(c)
    c.wait_synchronised(since)
    check(os.path.isfile(c.path("db.jsn")) and os.path.isfile(c.path("db.zip")), "db.jsn and db.zip were not stored")
    check(not os.path.exists(c.path("user.jsn")), "user.jsn exists before any install")
    for request in c.requests()[since:]:
        check(request["path"].endswith("?api=1"), "a request without ?api=1: %s" % request["path"])
        agent = request["headers"].get("User-Agent", "")
        check("Firefox/91.0" in agent, "user agent %r" % agent)
    confirmed = c.drive("controls", LAYOUT)
    check(confirmed["confirmed"], "the layout's controls are not where the window has them")
    c.step("01-first-start.png", "first start on v1: AVAILABLE PRODUCTS only; catalogue and thumbnails in %s" %
           c.folder())

    disabled_fill = toolbar_fill(c, "TOOL_INSTALL")
    c.drive("click-product", ORBIT, LAYOUT)
    time.sleep(0.3)
    enabled_fill = toolbar_fill(c, "TOOL_INSTALL")
    check(disabled_fill != enabled_fill, "the install button looks the same disabled and enabled (%s)" %
          (enabled_fill,))
    before_temp = set(temp_files(c))
    install_selected(c, "1.0", "02-installing.png", "Orbit selected, Install: the busy dialog shows the download's progress")
    check(c.installed_version(ORBIT) == "1.0", "user.jsn does not hold Orbit 1.0")
    raw, _ = c.user_list()
    check(b"\t" in raw and b"\r\n" in raw, "user.jsn is not written with TABs and CR LF")
    orbit = c.path("Orbit")
    for name in ("Orbit.exe", "product.txt", "readme-1.0.txt", "assets.dat", os.path.join("data", "levels.txt")):
        check(os.path.isfile(os.path.join(orbit, name)), "Orbit/%s missing after the install" % name)
    check(sorted(os.listdir(c.folder())) == ["Orbit", "db.jsn", "db.zip", "user.jsn"],
          "the per-user folder holds more than expected: %s" % sorted(os.listdir(c.folder())))
    check(set(temp_files(c)) <= before_temp, "a temporary file was left behind: %s" % (set(temp_files(c)) - before_temp))
    tile = c.drive("product-tile", ORBIT, LAYOUT)["tile"]
    image, origin = c.shot(None, tile)
    plain_corner = image.at(tile[2] - 20, tile[3] - 20)
    c.step("03-installed.png", "Orbit installed: under INSTALLED, user.jsn says 1.0 (%s)" % c.path("user.jsn"))

    c.drive("click-product", ORBIT, LAYOUT)
    c.drive("click", "TOOL_PLAY", LAYOUT)
    c.drive("wait-state", "visible=0", 10000)
    c.wait(lambda: os.path.isfile(os.path.join(orbit, "launches.log")), 10, "launches.log")
    with open(os.path.join(orbit, "launches.log"), "rb") as f:
        launches = f.read().decode("cp1252")
    last = launches.strip().splitlines()[-1]
    check(last.startswith("launched 1.0 cwd="), "launches.log: %r" % launches)
    product_folder = c.drive("user-folder")["path"] + "Orbit"
    check(last.split("cwd=", 1)[1].rstrip("\\").lower() == product_folder.lower(),
          "the product did not run in its own folder %s: %r" % (product_folder, last))
    check(c.drive("processes", "Orbit.exe")["pids"], "Orbit.exe does not run")
    c.step("04-launched.png", "Launch: Orbit runs in its own folder (launches.log), the client hid itself",
           product_window(c))

    show_from_tray(c)
    c.step("05-tray.png", "a click on the tray icon shows the client again")

    c.drive("close-class", "KandrelSampleProduct")
    c.drive("wait-no-process", "Orbit.exe", 10000)
    progress = c.read("Orbit", "progress.sav")
    c.demo_sh("publish-update")
    since = len(c.requests())
    second = c.start_client()
    started = time.monotonic()
    second.wait(15)
    check(second.returncode == 0, "the second start exited with %s" % second.returncode)
    check(time.monotonic() - started < 10, "the second start took %.1fs" % (time.monotonic() - started))
    c.wait_synchronised(since)
    c.drive("wait-state", "visible=1", 5000)
    fetched = [r["path"] for r in c.requests()[since:]]
    check(THUMBNAILS_PATH not in fetched, "db.zip was fetched again though its digest did not change: %s" % fetched)
    tile = c.drive("product-tile", ORBIT, LAYOUT)["tile"]
    image, origin = c.shot(None, [tile[0], tile[1], tile[2], tile[3] + 50])
    check(near(image.at(2, tile[3] + 25), UPDATE_LABEL_RGB), "Orbit's label is not in the update colour: %s" %
          (image.at(2, tile[3] + 25),))
    check(image.at(tile[2] - 20, tile[3] - 20) != plain_corner, "Orbit's thumbnail shows no badge")
    c.step("06-update-available.png", "publish-update and a second start: the client resyncs, Orbit shows "
           "\"1.0 (1.1 is available)\" with the badge")

    c.drive("click-product", ORBIT, LAYOUT)
    install_selected(c, "1.1")
    check(c.installed_version(ORBIT) == "1.1", "user.jsn does not hold Orbit 1.1")
    check(c.read("Orbit", "progress.sav") == progress, "progress.sav was not kept: %r" % c.read("Orbit", "progress.sav"))
    check(not os.path.exists(os.path.join(orbit, "settings.ini")), "settings.ini survived the update")
    check(not os.path.exists(os.path.join(orbit, "readme-1.0.txt")), "readme-1.0.txt survived the update")
    check(os.path.isfile(os.path.join(orbit, "readme-1.1.txt")), "readme-1.1.txt missing after the update")
    c.step("07-updated.png", "Update: Orbit 1.1, progress.sav kept (%s), settings.ini and readme-1.0.txt gone" %
           progress.strip().decode("ascii", "replace"))

    c.drive("click-product", ORBIT, LAYOUT)
    c.drive("click", "TOOL_PLAY", LAYOUT)
    c.drive("wait-state", "visible=0", 10000)
    check(c.drive("processes", "Orbit.exe")["pids"], "Orbit.exe does not run")
    show_from_tray(c)
    c.step("08-running.png", "Orbit launched again and still running; the client shown from the tray")

    c.drive("click-product", ORBIT, LAYOUT)
    c.drive("click", "TOOL_UNINSTALL", LAYOUT)
    c.drive("wait-state", "box=1", 10000)
    c.drive("answer", "enter", 15000)
    c.drive("wait-no-process", "Orbit.exe", 10000)
    c.wait(lambda: not os.path.exists(orbit), 10, "the Orbit folder to go")
    # The folder goes first, then user.jsn is rewritten.
    c.wait(lambda: c.installed_version(ORBIT) == "", 10, "user.jsn to hold Orbit with an empty version")
    time.sleep(0.5)
    c.step("09-uninstalled.png", "Uninstall while it runs, Yes: Orbit ended, its folder gone, user.jsn "
           "\"version\" \"\"")

    before = c.drive("state")["rect"]
    rect = c.drive("drag-caption", -120, 60)["rect"]
    check(rect != before, "the window did not move when dragged by its caption")
    c.drive("close")
    c.drive("wait-state", "found=0", 15000)
    for process in c.processes:
        process.wait(15)
    placement = c.drive("placement")
    check(placement["stored"], "no placement stored in HKCU\\Software\\Orlessan\\Kandrel DlgApp")
    c.start_client()
    c.drive("wait-window", 30000)
    c.drive("wait-state", "visible=1", 15000)
    check(c.drive("state")["rect"] == rect, "the window came back at another place")
    print("    closed and started again: the same rectangle %s (DlgApp %s)" % (rect, placement["value"]), flush=True)
    c.drive("close")
    c.drive("wait-state", "found=0", 15000)


def journey_client(c):
    opened = os.path.join(c.demo, "opened-urls.log")
    if os.path.exists(opened):
        os.remove(opened)
    since = start_fresh(c, "client-update")
    c.wait_synchronised(since)
    c.drive("click", "TOOL_DOWNLOAD", LAYOUT)
    c.wait(lambda: os.path.isfile(opened), 10, "the newest client's page to open")
    with open(opened) as f:
        urls = f.read()
    check("/download/kandrel" in urls, "opened: %r" % urls)
    c.drive("click-product", ORBIT, LAYOUT)
    c.drive("click", "TOOL_DETAILS", LAYOUT)
    c.wait(lambda: "/store/" + ORBIT in open(opened).read(), 10, "Orbit's page to open")
    c.drive("click", "TOOL_HIDE", LAYOUT)
    c.drive("wait-state", "visible=0", 10000)
    show_from_tray(c)
    c.drive("click-product", ORBIT, LAYOUT)
    c.drive("click", "TOOL_INSTALL", LAYOUT)
    c.drive("wait-state", "box=1", 10000)
    c.shot("client-refused.png")
    c.drive("answer", "enter", 10000)
    check(not os.path.exists(c.path("Orbit")), "Orbit was installed against a newer client")
    with open(opened) as f:
        urls = " ".join(f.read().split())
    print("    newer client: its page and Orbit's opened (%s); hidden and shown from the tray; the install "
          "refused" % urls, flush=True)
    c.drive("close")
    c.drive("wait-state", "found=0", 15000)


def journey_service_down(c):
    since = start_fresh(c)
    c.wait_synchronised(since)
    c.drive("close")
    c.drive("wait-state", "found=0", 15000)
    c.demo_sh("service-down")
    try:
        c.start_client()
        c.drive("wait-window", 30000)
        c.drive("wait-state", "visible=1", 15000)
        time.sleep(2)
        image, _ = c.shot("service-down.png")
        c.drive("click-product", ORBIT, LAYOUT)
        c.drive("click", "TOOL_INSTALL", LAYOUT)
        c.drive("wait-state", "box=1", 10000)
        c.drive("answer", "enter", 10000)
        check(not os.path.exists(c.path("Orbit")), "Orbit was installed with the service down")
    finally:
        c.demo_sh("service-up")
    since = len(c.requests())
    c.demo_sh("refresh")
    c.wait_synchronised(since)
    c.drive("click-product", ORBIT, LAYOUT)
    install_selected(c, "1.0")
    check(c.installed_version(ORBIT) == "1.0", "the install after service-up and refresh did not work")
    print("    service down: the cached grid showed, the install was refused; up again and refreshed: installed",
          flush=True)
    c.drive("close")
    c.drive("wait-state", "found=0", 15000)


JOURNEYS = {"main": journey_main, "client": journey_client, "service-down": journey_service_down}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the Windows build folder (build/win)")
    parser.add_argument("--demo-build", required=True, help="KANDREL_BUILD_DIR for scripts/demo.sh")
    parser.add_argument("--client", help="kandrel.exe (default: the build's)")
    parser.add_argument("--tour", help="save the main journey's screenshots here")
    parser.add_argument("journeys", nargs="+", choices=sorted(JOURNEYS))
    args = parser.parse_args(argv)
    started = time.monotonic()
    try:
        client = Client(args)
    except JourneyFailed as failure:
        print("journey: %s" % failure, file=sys.stderr)
        return 1
    status = 0
    for name in args.journeys:
        try:
            client.log("journey %s started" % name)
            JOURNEYS[name](client)
            client.log("journey %s passed" % name)
            print("journey %s: passed" % name, flush=True)
        except Exception as failure:  # every failure is the journey's, reported with a screenshot
            client.log("journey %s FAILED: %s" % (name, failure))
            print("journey %s: FAILED: %s (what it did and saw: %s)" % (name, failure, client.log_path),
                  file=sys.stderr, flush=True)
            try:
                client.shot("failed-%s.png" % name)
            except Exception:  # the screenshot is only a help
                pass
            status = 1
        finally:
            client.stop_clients()
    print("journeys took %.0f s" % (time.monotonic() - started), flush=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
