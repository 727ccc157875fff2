"""The menu's turning sphere in the page: it turns in a few steps a second, and a system that
asks for reduced motion stands it still, so the resting menu then runs no frames at all."""
import time

from browser_test import FIRST_FRAME, expect, inspect, open_page

WIDTH, HEIGHT, RATIO = 432, 960, 1


def _rest_in_menu(browser, service):
    open_page(browser, service.url + "?ads=0", WIDTH, HEIGHT, RATIO)
    browser.wait_for(FIRST_FRAME, 90, "the first frame of the menu")
    browser.wait_for("Module.zsResting", 20, "the menu to come to rest")


def _frames_over(browser, seconds):
    f0 = browser.evaluate("Module.zsFrames")
    time.sleep(seconds)
    return browser.evaluate("Module.zsFrames") - f0


def run_reduced_motion(browser, service):
    try:
        _rest_in_menu(browser, service)
        turning = inspect(browser, "Menu Sphere", "turning")
        a0 = inspect(browser, "Menu Sphere", "angle")
        turned = _frames_over(browser, 1.5)
        a1 = inspect(browser, "Menu Sphere", "angle")
        expect(turning == "true" and a1 != a0 and 0 < turned <= 3 * 2 * 2,
               f"the menu sphere turns in a few frames a second ({turning}, angle {a0} to {a1}, {turned} frames in 1.5 s)")

        browser.call("Emulation.setEmulatedMedia", features=[{"name": "prefers-reduced-motion", "value": "reduce"}])
        _rest_in_menu(browser, service)
        turning = inspect(browser, "Menu Sphere", "turning")
        a0 = inspect(browser, "Menu Sphere", "angle")
        still = _frames_over(browser, 1.5)
        a1 = inspect(browser, "Menu Sphere", "angle")
        expect(turning == "false" and a1 == a0 and still == 0,
               f"with reduced motion the menu sphere stands still and the page rests ({turning}, angle {a0} to {a1}, "
               f"{still} frames in 1.5 s)")
    finally:
        browser.call("Emulation.setEmulatedMedia", features=[])
