#!/usr/bin/env python3
"""The browser build in headless Chromium, served by zs-leaderboard serve --web, driven
over the DevTools protocol:
  1. the preferences store and the leaderboard transport in the page (web/checks): writes
     kept in localStorage over a reload, damaged values read as defaults, a signed score
     saved to and read back from the service that served the page;
  2. the game (build/web/site) on a phone-sized touch screen: loads without console
     errors, the first frame shows the sphere, a finger's drag turns a ring, it plays on
     after a reload and in landscape;
  3. the eight-colour level in a fresh origin whose player has won the first two: a turn
     saved when the tab hides is the same arrangement and move count after a reload, and
     a win by the developer key (F12) is never sent: the service ranks only solves it has
     replayed; the win statistics show the service's figures and say the result stayed here.
  4. what drawing and resting cost beside an empty page (drawing_and_idle.py).
     whose figures the win statistics show;
  4. the phone turned and the tab hidden after a blur (turning.py).
  5. the accessibility switches and the browser's reduced motion (access.py).
Exits 77 (skipped) when Chromium or the browser build is missing.
--figures also prints the download sizes, the time to the first frame and the frame rate
during a drag."""
import argparse
import base64
import glob
import gzip
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, find_chromium  # noqa: E402
from png import pixel, read_png  # noqa: E402

# Modules of more browser cases import their helpers from here: run as a script, this is
# the module they find, so they raise the Failure that main() catches.
sys.modules.setdefault("browser_test", sys.modules[__name__])

SKIP = 77


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Service:
    def __init__(self, binary, web_dir, work):
        self.work = work
        self.binary = binary
        keys = os.path.join(work, "keys.json")
        db = self.db = os.path.join(work, "lb.sqlite")
        if not os.path.exists(keys):
            subprocess.run([binary, "keygen", "--keys-file", keys], check=True, stdout=subprocess.DEVNULL)
            subprocess.run([binary, "setup", "--sqlite", db], check=True, stdout=subprocess.DEVNULL)
        self.port = free_port()
        self.log = open(os.path.join(work, "service.log"), "ab")
        self.process = subprocess.Popen(
            [binary, "serve", "--sqlite", db, "--keys-file", keys, "--port", str(self.port), "--web", web_dir],
            stdout=self.log, stderr=subprocess.STDOUT)
        self.url = f"http://127.0.0.1:{self.port}/"
        deadline = time.monotonic() + 20
        while True:
            try:
                urllib.request.urlopen(self.url + "v1/health", timeout=2).read()
                return
            except OSError:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("the leaderboard service did not start")
                time.sleep(0.05)

    def top(self, game):
        """The service's store: (rank, score, user) of a game's entries."""
        out = subprocess.run([self.binary, "top", game, "--count", "1000", "--sqlite", self.db], check=True,
                             capture_output=True, text=True).stdout
        return [(int(r), float(sc), u) for r, sc, u in (line.split("\t") for line in out.splitlines() if line)]

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.log.close()


def page_errors(browser):
    errors = []
    for m in browser.events:
        p = m.get("params", {})
        if m["method"] == "Runtime.exceptionThrown":
            errors.append(json.dumps(p.get("exceptionDetails", {}))[:400])
        elif m["method"] == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
            errors.append(" ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        elif m["method"] == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
            errors.append(p["entry"].get("text", "") + " " + p["entry"].get("url", ""))
    return errors


FIRST_FRAME = "!window.zsLeft && window.Module && Module.zsFirstFrameMs || 0"


def leave(browser):
    """Marks the page, so a wait after a navigation cannot be answered by the old one."""
    try:
        browser.evaluate("window.zsLeft = true")
    except RuntimeError:
        pass


def open_page(browser, url, width, height, ratio):
    leave(browser)
    browser.events.clear()
    browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                 mobile=True)
    browser.call("Page.navigate", url=url)


def screenshot(browser):
    return read_png(base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"]))


def colourful_share(image, cx, cy, half):
    """Share of strongly coloured pixels in a square around (cx, cy): the sphere's sides."""
    hits = total = 0
    for y in range(cy - half, cy + half, 3):
        for x in range(cx - half, cx + half, 3):
            r, g, b = pixel(image, x, y)
            total += 1
            hits += max(r, g, b) - min(r, g, b) > 70
    return hits / total


def inspect(browser, name, field):
    return browser.evaluate(f"Module.ccall('zs_inspect', 'string', ['string', 'string'], ['{name}', '{field}'])")


def wait_frames(browser, n):
    """Waits for n more frames, or for the page to rest: a resting game asks for none, as
    nothing in it moves."""
    done = browser.evaluate("Module.zsFrames")
    browser.wait_for(f"Module.zsFrames >= {done + n} || Module.zsResting", 10, f"{n} frames, or the game at rest")


def settle(browser, what):
    """Waits for the camera to come to rest, so a drag meets the pieces where they are drawn."""
    deadline = time.monotonic() + 30
    while True:
        a = inspect(browser, "Camera Rotation Anchor", "rotation")
        wait_frames(browser, 10)
        if inspect(browser, "Camera Rotation Anchor", "rotation") == a:
            return
        if time.monotonic() > deadline:
            raise TimeoutError("the camera to come to rest " + what)


def touch(browser, kind, points):
    browser.call("Input.dispatchTouchEvent", type=kind,
                 touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                              for i, (x, y) in enumerate(points)])


def drag(browser, start, end, steps):
    touch(browser, "touchStart", [start])
    for i in range(1, steps + 1):
        f = i / steps
        touch(browser, "touchMove", [(start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f)])
        browser.evaluate("new Promise(r => requestAnimationFrame(() => r(1)))")
    touch(browser, "touchEnd", [])


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)
    print("ok:", what)


def run_checks(browser, url):
    for phase in ("", "?phase=reload"):
        open_page(browser, url + phase, 400, 300, 1)
        browser.wait_for("!window.zsLeft && window.zsChecks && window.zsChecks.done", 60, "the browser checks to finish")
        results = browser.evaluate("JSON.stringify(window.zsChecks.results)")
        for name, r in json.loads(results).items():
            expect(r["ok"], f"checks{phase or ''}: {name} {r['detail']}".strip())
        expect(not page_errors(browser), f"checks page without console errors {page_errors(browser)}")


def tap_object(browser, name, ratio, css_height):
    """A finger's tap on the middle of a user-interface object."""
    centre = inspect(browser, name, "screenCenter")
    x, y = (float(v) for v in re.findall(r"-?[0-9.]+(?:e[-+]?[0-9]+)?", centre)[:2])
    point = (x / ratio, css_height - y / ratio)
    touch(browser, "touchStart", [point])
    browser.evaluate("new Promise(r => requestAnimationFrame(() => r(1)))")
    touch(browser, "touchEnd", [])


def wait_active(browser, name, what):
    browser.wait_for(f"Module.ccall('zs_inspect', 'string', ['string', 'string'], ['{name}', 'activeInHierarchy'])"
                     " === 'true'", 30, what)


def wait_playable(browser, what):
    # "animations" spans the whole start animation (scramble, then settle); a finger counts
    # only after it.
    browser.wait_for("Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'animations']) === 'false' && "
                     "+Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'type']) > 0", 60, what)
    settle(browser, what)


def different_share(image, cx, cy, half):
    """Share of pixels around (cx, cy) far from the background colour in the corner."""
    bg = pixel(image, 2, 2)
    hits = total = 0
    for y in range(cy - half, cy + half, 3):
        for x in range(cx - half, cx + half, 3):
            total += 1
            hits += sum(abs(a - b) for a, b in zip(pixel(image, x, y), bg)) > 60
    return hits / total


def saves(browser):
    return json.loads(browser.evaluate("JSON.stringify(Object.assign({}, localStorage))"))


def run_game(browser, url, figures):
    width, height, ratio = 360, 640, 2
    url += "?ads=0"  # an ad arrives when its thread is ready: the test would play differently
    start = time.monotonic()
    open_page(browser, url, width, height, ratio)
    first = browser.wait_for(FIRST_FRAME, 90, "the first frame")
    if figures:
        main_start, scene = browser.evaluate("[Module.zsMainStartMs, Module.zsSceneMs]")
        print(f"figure: first frame {first:.0f} ms after the page started loading "
              f"({(time.monotonic() - start) * 1000:.0f} ms from the navigation command): the game's code "
              f"started at {main_start:.0f} ms, its scene took {scene:.0f} ms (the sounds are made after "
              f"the first frame)")
    image = screenshot(browser)
    expect(image[0] == width * ratio and image[1] == height * ratio,
           f"the canvas fills the phone's screen in device pixels ({image[0]}x{image[1]})")
    expect(not page_errors(browser), f"the game loads without console errors {page_errors(browser)}")

    # A fresh install opens on the menu's welcome: a finger on Start plays level 1.
    wait_active(browser, "Start Button", "the menu's Start button")
    tap_object(browser, "Start Button", ratio, height)
    wait_playable(browser, "after Start")
    image = screenshot(browser)
    cx, cy = image[0] // 2, image[1] // 2
    expect(different_share(image, cx, cy, image[0] // 8) > 0.5, "the sphere is in the middle of the screen")
    before_state = inspect(browser, "Game", "state")
    before_saves = {}
    # An upward drag on the lower left of the sphere's front turns a ring (CSS pixels).
    drag(browser, (width * 220 / 720, height * (1280 - 580) / 1280), (width * 220 / 720, height * (1280 - 840) / 1280), 16)
    browser.wait_for(f"Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'state']) !== {json.dumps(before_state)}"
                     " && Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'animating']) === 'false'",
                     20, "the dragged ring to turn")
    settle(browser, "after the turn")
    turned = inspect(browser, "Game", "state")
    expect(turned != before_state, "a finger's drag turned a ring")
    # Browsers hold sound back until the player's first touch; after it the game is heard.
    browser.wait_for("Module.zsAudio && Module.zsAudio.ctx.state === 'running'", 20, "the sound to start after a touch")
    print("ok: the first touch starts the sound")

    # A hidden tab gets no frames: the game hears it lost focus at once, inside the event.
    hide = """(() => {
        Object.defineProperty(document, 'hidden', {value: %s, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
        return Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Engine', 'focus']);
    })()"""
    expect(browser.evaluate(hide % ("true", "hidden")) == "false", "a hidden tab is a lost focus, at once")
    browser.evaluate(hide % ("false", "visible"))
    browser.wait_for("Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Engine', 'focus']) === 'true'",
                     10, "the focus to come back with the tab")
    print("ok: and a shown tab has it back")
    gone = browser.evaluate("""(() => {
        window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false}));
        return Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Engine', 'stopped']);
    })()""")
    expect(gone == "true", "a closed tab quits the game before the page goes")
    kept = saves(browser)
    changed = sorted(k for k in kept if kept.get(k) != before_saves.get(k))
    expect(any(k.startswith("zorveks-sphere:") for k in changed), f"what the game keeps is in the browser's storage ({changed})")

    leave(browser)
    browser.call("Page.reload")
    browser.events.clear()
    browser.wait_for(FIRST_FRAME, 90, "the first frame after a reload")
    expect(not page_errors(browser), f"the reloaded game has no console errors {page_errors(browser)}")
    after = saves(browser)
    expect(all(after.get(k) == kept[k] for k in kept), "a reload keeps every value the game stored")

    if figures:
        for name in ("Start Button", "Play Button", "Continue Button"):
            if inspect(browser, name, "activeInHierarchy") == "true":
                tap_object(browser, name, ratio, height)
                break
        wait_playable(browser, "for the figures")
        frames0 = browser.evaluate("Module.zsFrames")
        drawn0 = browser.evaluate("Module.zsFramesDrawn")
        busy0 = browser.evaluate("Module.zsDrawnMs")
        t0 = browser.evaluate("performance.now()")
        for _ in range(4):
            drag(browser, (width * 0.30, height * 0.40), (width * 0.30, height * 0.64), 30)
            drag(browser, (width * 0.30, height * 0.64), (width * 0.30, height * 0.40), 30)
        t1 = browser.evaluate("performance.now()")
        frames = browser.evaluate("Module.zsFrames") - frames0
        drawn = browser.evaluate("Module.zsFramesDrawn") - drawn0
        busy = browser.evaluate("Module.zsDrawnMs") - busy0
        print(f"figure: during drags {frames / ((t1 - t0) / 1000):.1f} frames per second "
              f"({drawn} of {frames} frames drawn) at {width * ratio}x{height * ratio} pixels, the browser's "
              f"frame pacing; a drawn frame took {busy / max(1, drawn):.2f} ms to update and draw "
              f"(the GPU's share of a software WebGL frame is not in it)")

    open_page(browser, url, height, width, ratio)
    browser.wait_for(FIRST_FRAME, 90, "the first frame in landscape")
    land = screenshot(browser)
    expect(land[0] == height * ratio, f"landscape fills the screen ({land[0]}x{land[1]})")
    expect(not page_errors(browser), f"no console errors {page_errors(browser)}")


def tap_menu_play(browser, ratio, height, what):
    """Taps whichever of the menu's buttons starts the preselected level, once it stands still."""
    deadline = time.monotonic() + 30
    last = None
    while True:
        for name in ("Continue Button", "Play Button", "Start Button"):
            if inspect(browser, name, "activeInHierarchy") == "true":
                centre = inspect(browser, name, "screenCenter")
                if centre == last:
                    tap_object(browser, name, ratio, height)
                    return name
                last = centre
                break
        if time.monotonic() > deadline:
            raise TimeoutError("a menu button to start the level " + what)
        wait_frames(browser, 10)


def arrangement(state_json):
    """A saved sphere without its clock, which runs on: the pieces and the move count."""
    state = json.loads(state_json)
    state.pop("TimeElapsed", None)
    return state


def close(a, b):
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(close(a[k], b[k]) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, float) or isinstance(b, float):
        return abs(a - b) < 1e-4
    return a == b


SPHERE_GAMES = {1: ("Two Color Players", "Two Color Sphere"), 2: ("Four Color Players", "Four Color Sphere"),
                3: ("Zorveks Sphere Players", "Zorveks Sphere")}


def run_regular_game(browser, service):
    width, height, ratio = 360, 640, 2
    url = service.url + "?ads=0&dev=1"  # F12, the developer key, wins below
    # A fresh origin's storage, written as the game writes it: both tutorials done and the
    # first two spheres won, so the menu plays the eight-colour level. (One drag can solve
    # a scrambled two-colour sphere; it cannot solve this one.)
    open_page(browser, service.url + "v1/health", width, height, ratio)
    browser.wait_for("document.readyState === 'complete'", 20, "the service's page")
    browser.evaluate("""localStorage.clear();
        for (const k of ['Tutorial0', 'Tutorial1', 'Regular0', 'Regular1']) localStorage.setItem('zorveks-sphere:' + k, 'i:1');
        localStorage.setItem('zorveks-sphere:LastAssembledType', 'i:2');""")
    open_page(browser, url, width, height, ratio)
    browser.wait_for(FIRST_FRAME, 90, "the first frame of a regular game")
    tap_menu_play(browser, ratio, height, "with the tutorials done")
    wait_playable(browser, "in a regular game")
    kind = int(inspect(browser, "Game", "type"))
    # Only a regular level's win is sent: the win below tells it was not a tutorial.
    expect(kind == 3, f"with the first two spheres won the menu plays the eight-colour level (sphere {kind})")
    # A regular game's clock is in its state: the move count tells the turn.
    before_moves = int(inspect(browser, "Game", "rotations"))
    drag(browser, (width * 220 / 720, height * (1280 - 580) / 1280), (width * 220 / 720, height * (1280 - 840) / 1280), 16)
    browser.wait_for(f"+Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'rotations']) > {before_moves}"
                     " && Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'animating']) === 'false'",
                     20, "the dragged ring to turn in a regular game")
    settle(browser, "after the turn in a regular game")
    turned = arrangement(inspect(browser, "Game", "state"))
    moves = int(inspect(browser, "Game", "rotations"))
    expect(moves >= 1 and turned["Rotations"] == moves, f"a drag in a regular game is a move ({moves})")

    # A hidden tab is the app losing focus, which saves the game.
    browser.evaluate("""(() => {
        Object.defineProperty(document, 'hidden', {value: true, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
    })()""")
    stored = {k: v for k, v in saves(browser).items() if k.startswith("zorveks-sphere:SavedSphere")}
    expect(len(stored) == 1 and close(arrangement(next(iter(stored.values()))[2:]), turned),
           f"a hidden tab saves the turned sphere in the browser's storage ({sorted(stored)})")

    leave(browser)
    browser.call("Page.reload")
    browser.events.clear()
    browser.wait_for(FIRST_FRAME, 90, "the first frame after reloading a saved game")
    tap_menu_play(browser, ratio, height, "after a reload")
    # The saved game skips the start animation: playable at once, not scrambled anew.
    wait_playable(browser, "the saved game after a reload")
    resumed = arrangement(inspect(browser, "Game", "state"))
    expect(int(inspect(browser, "Game", "type")) == kind and close(resumed, turned)
           and int(inspect(browser, "Game", "rotations")) == moves,
           f"a reload continues the same game: the same arrangement and {moves} move(s)")
    expect(not page_errors(browser), f"the resumed game has no console errors {page_errors(browser)}")

    # A win under the service's least time (10.4 s) is not sent: the game plays that long.
    browser.wait_for("+Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'time']) > 10.6", 30,
                     "the game's clock to pass the service's least time")
    # F12, the developer key, marks the sphere solved as a last turn would; such a win is
    # never sent, since only a solve the service has replayed is ranked.
    for kind_ in ("keyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", type=kind_, key="F12", code="F12", windowsVirtualKeyCode=123,
                     nativeVirtualKeyCode=123)
    browser.wait_for("Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'winStarted']) === 'true'",
                     10, "the developer key to win the game")
    print("ok: F12 wins the game in the browser")
    try:
        browser.wait_for("Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'statisticsShown']) === 'true'"
                         " && Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Statistics', 'statisticsReceived'])"
                         " === 'true'", 30, "the win statistics with the service's figures")
    except TimeoutError as e:
        raise TimeoutError(f"{e} (shown {inspect(browser, 'Game', 'statisticsShown')}, "
                           f"received {inspect(browser, 'Statistics', 'statisticsReceived')})") from None
    shown = {f: int(inspect(browser, "Statistics", f)) for f in ("totalPlayers", "successfulPlayers")}
    players_game, time_game = SPHERE_GAMES[kind]
    # The store may take a moment to write what the service answered from.
    deadline = time.monotonic() + 10
    while True:
        players, winners = service.top(players_game), service.top(time_game)
        bottom = {g: next((r for r, _, u in entries if u == "bottomplayer"), 0)
                  for g, entries in (("players", players), ("winners", winners))}
        counted = {"players": bottom["players"] - 1, "winners": bottom["winners"] - 1}
        # The panel shows the winners as a share of the players, in whole percent.
        percent = 100 * counted["winners"] / max(1, counted["players"])
        same = (shown["totalPlayers"] == counted["players"]
                and int(percent) <= shown["successfulPlayers"] <= int(percent) + 1)
        if same or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    expect(shown["totalPlayers"] >= 1 and same,
           f"the win's figures are the service's: {shown} for {counted} in its store")
    expect(all(u == "bottomplayer" for _, _, u in winners), f"the developer's win did not reach the service ({winners})")
    expect(inspect(browser, "Result Not Sent", "activeInHierarchy") == "true",
           "the win's panel says the result was not sent")
    print("ok: the developer's win stays in the browser:", inspect(browser, "Result Not Sent Text", "text"))
    browser.wait_for(f"Module.ccall('zs_inspect', 'string', ['string', 'string'], ['NumberOfPlayersText', 'text'])"
                     f".includes('{shown['totalPlayers']}')", 20, "the statistics panel to show the players' figure")
    print("ok: the statistics panel shows it:", inspect(browser, "NumberOfPlayersText", "text"))

    # Share puts the sentence on the clipboard and says so.
    browser.call("Browser.grantPermissions", origin=service.url.rstrip("/"),
                 permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
    browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
    wait_active(browser, "Share Button", "the win's share button")
    tap_object(browser, "Share Button", ratio, height)
    browser.wait_for("Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Copied Note', 'activeInHierarchy'])"
                     " === 'true'", 10, "the note that the sentence was copied")
    copied = browser.evaluate("navigator.clipboard.readText()")
    expect(copied.startswith("I just solved Zorvek's Sphere, a unique complicated puzzle, in "),
           f"share puts the sentence on the browser's clipboard ({copied!r})")
    expect(not page_errors(browser), f"the won game has no console errors {page_errors(browser)}")


def sizes(site):
    total_raw = total_gz = 0
    for name in sorted(n for n in os.listdir(site) if not n.endswith((".gz", ".br", ".png"))):
        data = open(os.path.join(site, name), "rb").read()
        gz = len(gzip.compress(data, 9))
        total_raw += len(data)
        total_gz += gz
        print(f"figure: {name}: {len(data) / 1024:.1f} KiB, gzip {gz / 1024:.1f} KiB")
    print(f"figure: a phone downloads {total_raw / 1024:.1f} KiB, gzip {total_gz / 1024:.1f} KiB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True, help="the zs-leaderboard binary")
    parser.add_argument("--web-build", required=True, help="the browser build folder (build/web)")
    parser.add_argument("--figures", action="store_true")
    a = parser.parse_args()
    site, checks = os.path.join(a.web_build, "site"), os.path.join(a.web_build, "checks")
    if not find_chromium():
        print("skipped: Chromium is not installed (scripts/deps.sh test installs it)")
        return SKIP
    if not glob.glob(os.path.join(site, "zorveks-sphere.*.wasm")) or not os.path.exists(
            os.path.join(checks, "browser-checks.wasm")):
        print(f"skipped: no browser build in {a.web_build} (scripts/web.sh --build-only makes it)")
        return SKIP
    if a.figures:
        sizes(site)
    work = tempfile.mkdtemp(prefix="zs-browser-test-")
    services, browser = [], None
    try:
        os.makedirs(os.path.join(work, "profile"))
        browser = Browser(os.path.join(work, "profile"))
        browser.call("Runtime.enable")
        browser.call("Log.enable")
        browser.call("Page.enable")
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        services.append(Service(a.server, checks, work))
        run_checks(browser, services[-1].url)
        services.append(Service(a.server, site, work))
        run_game(browser, services[-1].url, a.figures)
        # Another port is another origin: storage of its own, as a fresh install has.
        services.append(Service(a.server, site, work))
        run_regular_game(browser, services[-1])
        from webapp import run_webapp

        def new_service(folder):
            services.append(Service(a.server, folder, work))
            return services[-1]
        run_webapp(browser, new_service, site, work, a.figures)
        from backup_share import run_backup_restore_share
        services.append(Service(a.server, site, work))
        run_backup_restore_share(browser, services[-1], work)
        # What drawing and resting cost, each in an origin of its own.
        import drawing_and_idle
        services.append(Service(a.server, site, work))
        drawing_and_idle.run_drag_rate(browser, services[-1])
        services.append(Service(a.server, site, work))
        drawing_and_idle.run_idle_cpu(browser, services[-1])
        import menu_sphere  # noqa: E402 (it uses this module's helpers)
        services.append(Service(a.server, site, work))
        menu_sphere.run_reduced_motion(browser, services[-1])
        import turning  # noqa: E402 (it uses this module's helpers)
        services.append(Service(a.server, site, work))
        turning.run(browser, services[-1])
        import access  # noqa: E402 (it uses this module's helpers)
        services.append(Service(a.server, site, work))
        access.run(browser, services[-1])
        import verified_win  # noqa: E402 (it uses this module's helpers)
        services.append(Service(a.server, site, work))
        verified_win.run(browser, services[-1])
        return 0
    except (Failure, TimeoutError) as e:
        print("FAILED:", e)
        if browser:
            # What the page showed, kept outside the work folder that goes below.
            try:
                shot = os.path.join(tempfile.gettempdir(), "zs-browser-test-failure.png")
                with open(shot, "wb") as f:
                    f.write(base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"]))
                print("the page at the failure:", shot)
            except (RuntimeError, OSError, TimeoutError):
                pass
        for s in services:
            if not s.log.closed:
                s.log.flush()
        log = os.path.join(work, "service.log")
        if os.path.exists(log):
            print("service log:\n" + open(log, errors="replace").read()[-3000:])
        return 1
    finally:
        if browser:
            browser.close()
        for s in services:
            s.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
