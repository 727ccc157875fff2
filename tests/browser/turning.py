"""The phone turned and the tab hidden, in the browser build:
  - a phone (390x844 CSS pixels at a device-pixel ratio of 3) turned in the menu, under an
    interstitial and in play, and its address bar taking height: every control the
    moment shows lies wholly on the new screen, and the rate star, the interstitial's x,
    the pause menu, the corner buttons and the sphere each answer a finger;
  - the tab hidden right after the window lost its focus (a blur, then visibilitychange
    before any frame could run): the game is paused and saved inside the event, its saved
    clock the one at hiding."""
import json
import re

from browser_test import (drag, expect, inspect, saves, tap_menu_play, tap_object, wait_active, wait_frames,
                          wait_playable)

PHONE = (390, 844, 3)


def numbers(text):
    return [float(v) for v in re.findall(r"-?[0-9.]+(?:e[-+]?[0-9]+)?", text)]


def frames(browser, n=10):
    wait_frames(browser, n)


def turn(browser, width, height, ratio):
    """The screen changes size under the running game, as turning a phone does."""
    browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                 mobile=True)
    browser.wait_for(f"Module.canvas.width === {width * ratio} && Module.canvas.height === {height * ratio}", 10,
                     f"the canvas to take {width}x{height}")
    frames(browser, 20)  # panels that were moving come to rest


def on_screen(browser, names, width, height, ratio, where):
    for name in names:
        box = numbers(inspect(browser, name, "screenRect"))
        expect(len(box) == 4 and box[0] >= -0.5 and box[1] >= -0.5 and box[2] <= width * ratio + 0.5
               and box[3] <= height * ratio + 0.5,
               f"{where}: {name} lies wholly on the {width}x{height} screen ({box})")


def wait_inactive(browser, name, what):
    browser.wait_for(f"Module.ccall('zs_inspect', 'string', ['string', 'string'], ['{name}', 'activeInHierarchy'])"
                     " !== 'true'", 20, what)


def key(browser, name, code):
    for kind in ("keyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", type=kind, key=name, code=name, windowsVirtualKeyCode=code,
                     nativeVirtualKeyCode=code)


def turn_sphere(browser, width, height, what):
    """An upward drag on the lower left of the sphere, which fills a share of the narrower side."""
    narrow = min(width, height)
    x, y = width / 2 - 140 * narrow / 720, height / 2 + 60 * narrow / 720
    before = int(inspect(browser, "Game", "rotations"))
    drag(browser, (x, y), (x, y - 260 * narrow / 720), 16)
    browser.wait_for(f"+Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'rotations']) > {before}"
                     " && Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'animating']) === 'false'",
                     20, f"the sphere to turn under a finger {what}")
    print(f"ok: a finger turns the sphere {what}")


def run_turning(browser, service):
    """The origin is a player's who won the first two spheres and may rate the game; ads are on."""
    w, h, r = PHONE
    browser.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=r, mobile=True)
    browser.call("Page.navigate", url=service.url + "v1/health")
    browser.wait_for("document.readyState === 'complete' && location.pathname === '/v1/health'", 20,
                     "the service's page")
    browser.evaluate("""localStorage.clear();
        for (const k of ['Tutorial0', 'Tutorial1', 'Regular0', 'Regular1', 'LevelsCompleted'])
            localStorage.setItem('zorveks-sphere:' + k, 'i:1');
        localStorage.setItem('zorveks-sphere:LastAssembledType', 'i:2');""")
    browser.events.clear()
    browser.call("Page.navigate", url=service.url + "?dev=1")
    browser.wait_for("!window.zsLeft && window.Module && Module.zsFirstFrameMs || 0", 90, "the first frame")
    wait_active(browser, "RateMeButton", "the menu's rate star")
    corners = ["Menu Settings Button", "Menu Statistics Button", "RateMeButton"]

    # In the menu: turned to landscape, the corners and the rate star are on the screen and answer.
    turn(browser, h, w, r)
    on_screen(browser, corners + ["Play Button"], h, w, r, "the menu turned to landscape")
    tap_object(browser, "RateMeButton", r, w)
    wait_active(browser, "RateMeWindow", "the rate window from the star after turning")
    print("ok: the rate star answers a finger after turning")
    key(browser, "Escape", 27)
    wait_inactive(browser, "RateMeWindow", "the rate window to close")

    # Back to portrait; the level starts under an interstitial, and the phone turns under it.
    turn(browser, w, h, r)
    tap_menu_play(browser, r, h, "in portrait after turning")
    wait_active(browser, "Ad Interstitial Close", "the interstitial at the level's start")
    turn(browser, h, w, r)
    on_screen(browser, ["Ad Interstitial Close"], h, w, r, "the interstitial turned to landscape")
    tap_object(browser, "Ad Interstitial Close", r, w)
    wait_inactive(browser, "Ad Interstitial", "the interstitial to close from its x after turning")
    print("ok: the interstitial's x answers a finger after turning")
    wait_active(browser, "Resume Button", "the pause menu the game waits on after the ad")
    on_screen(browser, ["Resume Button", "Menu Button", "Pause Settings Button"], h, w, r,
              "the pause menu after the ad in landscape")
    tap_object(browser, "Resume Button", r, w)
    wait_playable(browser, "after the ad in landscape")

    # In play, turned, then the address bar takes height: the corners answer, so does the sphere.
    on_screen(browser, ["Pause Button", "Help Button"], h, w, r, "play in landscape")
    turn_sphere(browser, h, w, "in landscape")
    turn(browser, w, h, r)
    bar = 760
    turn(browser, w, bar, r)
    on_screen(browser, ["Pause Button", "Help Button"], w, bar, r, "play with the address bar shown")
    tap_object(browser, "Help Button", r, bar)
    wait_active(browser, "Help Close Button", "the help overlay from its corner button")
    frames(browser, 40)
    on_screen(browser, ["Help Close Button"], w, bar, r, "the help overlay with the address bar shown")
    tap_object(browser, "Help Close Button", r, bar)
    wait_inactive(browser, "Help", "the help overlay to close")
    tap_object(browser, "Pause Button", r, bar)
    wait_active(browser, "Resume Button", "the pause menu from its corner button with the address bar shown")
    frames(browser, 30)
    on_screen(browser, ["Resume Button", "Restart Button", "Menu Button"], w, bar, r,
              "the pause menu with the address bar shown")
    tap_object(browser, "Resume Button", r, bar)
    browser.wait_for("Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Pause', 'paused']) === 'false'",
                     20, "the game to resume")
    frames(browser, 40)
    turn_sphere(browser, w, bar, "with the address bar shown")


def run_hiding(browser):
    """In play: the window loses its focus and the tab is hidden before another frame."""
    key_name = "zorveks-sphere:SavedSphere3"
    saved = json.loads(saves(browser)[key_name][2:])
    # The clock runs on past the last move's save.
    browser.wait_for(f"+Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'time']) > "
                     f"{saved['TimeElapsed'] + 1.5}", 20, "the clock to run on after the last move")
    seen = json.loads(browser.evaluate("""(() => {
        const ask = (n, f) => Module.ccall('zs_inspect', 'string', ['string', 'string'], [n, f]);
        const clock = +ask('Game', 'time');
        window.dispatchEvent(new FocusEvent('blur'));
        Object.defineProperty(document, 'hidden', {value: true, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
        return JSON.stringify({clock,
            saved: localStorage.getItem('%s'), focus: ask('Engine', 'focus'), paused: ask('Pause', 'paused')});
    })()""" % key_name))
    kept = json.loads(seen["saved"][2:])
    expect(seen["focus"] == "false" and seen["paused"] == "true",
           f"a tab hidden after a blur pauses the game at once ({seen['focus']}, {seen['paused']})")
    expect(kept["TimeElapsed"] >= seen["clock"] - 0.1 and kept["TimeElapsed"] > saved["TimeElapsed"] + 1.0,
           f"and saves it: the saved clock is the one at hiding ({kept['TimeElapsed']:.2f} s, "
           f"{seen['clock']:.2f} s at the blur, {saved['TimeElapsed']:.2f} s at the last move)")
    browser.evaluate("""(() => {
        Object.defineProperty(document, 'hidden', {value: false, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: 'visible', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
        window.dispatchEvent(new FocusEvent('focus'));
    })()""")
    browser.wait_for("Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Engine', 'focus']) === 'true'",
                     10, "the focus to come back with the tab")
    wait_active(browser, "Resume Button", "the pause menu waiting when the tab comes back")


def run(browser, service):
    run_turning(browser, service)
    run_hiding(browser)
