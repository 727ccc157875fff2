"""What the game costs the phone, measured beside an empty page in the same run, so a slower
machine moves both figures together:
  - frames per second during a five-second drag on a 390x844 screen at a device-pixel
    ratio of 3, against an empty requestAnimationFrame page's; the canvas while the ring
    moves, and back at full device pixels (sharp labels) once it rests;
  - renderer CPU over 20 idle seconds in the menu, against the empty page's."""
import json
import os
import time
import urllib.parse

from browser_test import FIRST_FRAME, expect, inspect, open_page, tap_menu_play, touch, wait_playable
from devtools import WebSocket

WIDTH, HEIGHT, RATIO = 390, 844, 3
DRAG_SECONDS = 5.0
IDLE_SECONDS = 20.0
EMPTY_PAGE = "data:text/html," + urllib.parse.quote(
    "<!doctype html><title>empty</title><body style='margin:0;background:#000'><script>"
    "window.frames_ = 0; (function f() { window.frames_++; requestAnimationFrame(f); })();</script>")


class BrowserTarget:
    """The browser's own DevTools target, which answers for every process."""

    def __init__(self, browser):
        port, path = open(os.path.join(browser.profile, "DevToolsActivePort")).read().split()[:2]
        self.ws = WebSocket(f"ws://127.0.0.1:{port}{path}")
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            message = json.loads(self.ws.receive())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
        raise TimeoutError(method)

    def cpu(self):
        """Seconds of CPU so far: all renderer processes, and the GPU process."""
        info = self.call("SystemInfo.getProcessInfo")["processInfo"]
        renderer = sum(p["cpuTime"] for p in info if p["type"] == "renderer")
        gpu = sum(p["cpuTime"] for p in info if p["type"] == "GPU")
        return renderer, gpu

    def close(self):
        self.ws.close()


def frames_per_second(browser, counter, seconds):
    """The page's frame counter over `seconds`, timed by the page itself."""
    f0, t0 = browser.evaluate(f"[{counter}, performance.now()]")
    time.sleep(seconds)
    f1, t1 = browser.evaluate(f"[{counter}, performance.now()]")
    return (f1 - f0) / ((t1 - t0) / 1000)


def empty_page(browser):
    open_page(browser, EMPTY_PAGE, WIDTH, HEIGHT, RATIO)
    browser.wait_for("window.frames_ > 10", 20, "the empty page's frames")


def canvas_size(browser):
    return tuple(browser.evaluate("[Module.canvas.width, Module.canvas.height]"))


def open_regular_level(browser, service):
    """A fresh origin whose player has won the first two spheres: the eight-colour level,
    no tutorial holding the fingers back, started solved."""
    open_page(browser, service.url + "v1/health", WIDTH, HEIGHT, RATIO)
    browser.wait_for("document.readyState === 'complete'", 20, "the service's page")
    browser.evaluate("""localStorage.clear();
        for (const k of ['Tutorial0', 'Tutorial1', 'Regular0', 'Regular1']) localStorage.setItem('zorveks-sphere:' + k, 'i:1');
        localStorage.setItem('zorveks-sphere:LastAssembledType', 'i:2');""")
    open_page(browser, service.url + "?ads=0&scramble=0", WIDTH, HEIGHT, RATIO)
    browser.wait_for(FIRST_FRAME, 90, "the first frame at a device-pixel ratio of 3")
    tap_menu_play(browser, RATIO, HEIGHT, "at a device-pixel ratio of 3")
    wait_playable(browser, "at a device-pixel ratio of 3")


# A finger on the canvas that moves up and down once a frame for `ms` milliseconds; answers
# the frame counters and the clock at its start, the canvas halfway, and the same at its end.
DRAG = """new Promise(done => {
    const c = Module.canvas, x = %f, top = %f, bottom = %f, ms = %f;
    const finger = (type, y) => {
        const t = new Touch({identifier: 7, target: c, clientX: x, clientY: y, radiusX: 4, radiusY: 4, force: 1});
        const held = type === 'touchend' ? [] : [t];
        c.dispatchEvent(new TouchEvent(type, {touches: held, targetTouches: held, changedTouches: [t],
                                              bubbles: true, cancelable: true}));
    };
    finger('touchstart', bottom);
    const first = [Module.zsFrames, Module.zsFramesDrawn, performance.now()];
    let i = 0, halfway = null;
    const step = () => {
        const t = performance.now() - first[2];
        if (t >= ms) {
            const last = [Module.zsFrames, Module.zsFramesDrawn, performance.now()];
            finger('touchend', bottom);
            done(first.concat([halfway]).concat(last));
            return;
        }
        if (!halfway && t > ms / 2) halfway = [c.width, c.height];
        i++;
        const phase = (i %% 60) / 30, f = phase <= 1 ? phase : 2 - phase;
        finger('touchmove', bottom + (top - bottom) * f);
        requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
})"""


def run_drag_rate(browser, service):
    empty_page(browser)
    reference = frames_per_second(browser, "window.frames_", DRAG_SECONDS)

    open_regular_level(browser, service)
    full = (WIDTH * RATIO, HEIGHT * RATIO)
    # The tap on Play is a finger: what it set moving is drawn smaller until a moment after.
    browser.wait_for(f"Module.canvas.width === {full[0]} && Module.canvas.height === {full[1]}", 5,
                     "the level at rest at full device pixels")
    expect(canvas_size(browser) == full, f"a level at rest draws at full device pixels {canvas_size(browser)}")
    # Up and down the lower left of the sphere's front, a finger move every frame: the page
    # moves the finger itself, so no round trip to the test paces the moves.
    x, top, bottom = WIDTH * 0.30, HEIGHT * 0.45, HEIGHT * 0.66
    target = BrowserTarget(browser)
    busy0 = browser.evaluate("Module.zsDrawnMs || 0")
    r0, g0 = target.cpu()
    f0, d0, t0, moving, f1, d1, t1 = browser.evaluate(DRAG % (x, top, bottom, DRAG_SECONDS * 1000))
    r1, g1 = target.cpu()
    busy = browser.evaluate("Module.zsDrawnMs || 0") - busy0
    target.close()
    moving = tuple(moving)
    rate = (f1 - f0) / ((t1 - t0) / 1000)
    print(f"figure: during a {DRAG_SECONDS:.0f} s drag at a device-pixel ratio of 3 the game drew "
          f"{rate:.1f} frames per second ({d1 - d0} of {f1 - f0} frames drawn), an empty page "
          f"{reference:.1f}; the canvas was {moving[0]}x{moving[1]} while the ring moved, "
          f"{full[0]}x{full[1]} at rest; a drawn frame took {busy / max(1, d1 - d0):.2f} ms of the page's "
          f"time to update and draw, and {1000 * (g1 - g0) / max(1, d1 - d0):.2f} ms of the GPU process "
          f"(software WebGL), the renderer process {1000 * (r1 - r0) / max(1, f1 - f0):.2f} ms a frame in all")
    # A machine too slow for the frame rate even so must at least have had the picture
    # lowered as far as it goes: the canvas at half a device pixel per CSS pixel.
    floor = (round(WIDTH * 0.5), round(HEIGHT * 0.5))
    expect(rate >= 0.9 * reference or moving == floor,
           f"a drag at a device-pixel ratio of 3 holds the frame rate: {rate:.1f} frames per second, "
           f"at least 90% of an empty page's {reference:.1f}, or is drawn at the smallest size "
           f"({moving[0]}x{moving[1]}, the smallest {floor[0]}x{floor[1]})")
    browser.wait_for(f"Module.canvas.width === {full[0]} && Module.canvas.height === {full[1]}", 10,
                     "the canvas back at full device pixels once the ring rests")
    print(f"ok: at rest the canvas is back at full device pixels ({full[0]}x{full[1]}): labels are sharp")


def run_idle_cpu(browser, service):
    target = BrowserTarget(browser)
    try:
        empty_page(browser)
        time.sleep(1)
        r0, g0 = target.cpu()
        time.sleep(IDLE_SECONDS)
        r1, g1 = target.cpu()
        empty, empty_gpu = r1 - r0, g1 - g0

        open_page(browser, service.url + "?ads=0", WIDTH, HEIGHT, RATIO)
        browser.wait_for(FIRST_FRAME, 90, "the first frame of the menu")
        # The menu's panels come in, then nothing moves.
        try:
            browser.wait_for("Module.zsResting", 20, "the menu to come to rest")
        except TimeoutError:
            print("note: the menu's frames never came to rest")
        menu = any(inspect(browser, name, "activeInHierarchy") == "true"
                   for name in ("Start Button", "Play Button", "Continue Button"))
        f0 = browser.evaluate("Module.zsFrames")
        r0, g0 = target.cpu()
        time.sleep(IDLE_SECONDS)
        r1, g1 = target.cpu()
        f1 = browser.evaluate("Module.zsFrames")
        game, game_gpu = r1 - r0, g1 - g0
        print(f"figure: {IDLE_SECONDS:.0f} idle seconds in the menu took {game:.2f} s of renderer CPU "
              f"({100 * game / IDLE_SECONDS:.1f}% of a core; GPU process {game_gpu:.2f} s; {f1 - f0} frames run), "
              f"an empty requestAnimationFrame page {empty:.2f} s ({100 * empty / IDLE_SECONDS:.1f}%; GPU process "
              f"{empty_gpu:.2f} s)")
        expect(menu, "the idle page is the menu")
        expect(game <= empty, f"the idle menu costs no more than an empty page ({game:.2f} s against {empty:.2f} s)")
        # Resting is not frozen: a tap (on the menu's title, which does nothing) is seen at once,
        # and starts the sound, which plays on while the page rests again.
        frames = browser.evaluate("Module.zsFrames")
        touch(browser, "touchStart", [(WIDTH / 2, HEIGHT * 0.03)])
        touch(browser, "touchEnd", [])
        browser.wait_for(f"Module.zsFrames > {frames}", 5, "a frame for a tap on the resting menu")
        print("ok: a tap on the resting menu runs frames again")
        browser.wait_for("Module.zsAudio && Module.zsAudio.ctx.state === 'running' && Module.zsResting", 20,
                         "the sound to start and the menu to rest again")
        f0, a0 = browser.evaluate("[Module.zsFrames, Module.zsAudio.ctx.currentTime]")
        time.sleep(1.0)
        f1, a1, music = browser.evaluate("""[Module.zsFrames, Module.zsAudio.ctx.currentTime,
            Object.values(Module.zsAudio.voices).some(v => v.source && v.source.loop)]""")
        # The chosen level's sphere turns behind the menu in two steps a second (a page's
        # timer and its animation frame may take two or three frames a step); between them the
        # page rests.
        expect(f1 - f0 <= 3 * 4 and a1 - a0 > 0.5 and music,
               f"the music plays on while the page rests between the menu sphere's steps ({f1 - f0} frames, "
               f"{a1 - a0:.2f} s of sound, looping: {music})")
        # Turning the phone wakes a resting page: the canvas takes the new shape at once.
        browser.call("Emulation.setDeviceMetricsOverride", width=HEIGHT, height=WIDTH, deviceScaleFactor=RATIO,
                     mobile=True)
        browser.wait_for(f"Module.canvas.width === {HEIGHT * RATIO} && Module.canvas.height === {WIDTH * RATIO}", 10,
                         "the resting page to draw the turned screen")
        print("ok: turning the phone wakes the resting page, which draws the turned screen")
    finally:
        target.close()
