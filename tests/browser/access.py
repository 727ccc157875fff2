"""The accessibility switches in the browser build: the page's own prefers-reduced-motion
asks for less motion until the player chooses; markings and large text switched on in
the settings are kept in the page's storage and hold after a reload."""
from browser_test import FIRST_FRAME, expect, inspect, open_page, saves, tap_object, wait_active, wait_frames

KEY = "zorveks-sphere:"


def open_access(browser, ratio, height):
    tap_object(browser, "Menu Settings Button", ratio, height)
    wait_active(browser, "Access Button", "the settings to open")
    wait_frames(browser, 30)
    tap_object(browser, "Access Button", ratio, height)
    wait_active(browser, "Access Done", "the accessibility switches to open")
    wait_frames(browser, 30)


def run(browser, service):
    width, height, ratio = 360, 640, 2
    url = service.url + "?ads=0"
    browser.call("Emulation.setEmulatedMedia", features=[{"name": "prefers-reduced-motion", "value": "reduce"}])
    try:
        open_page(browser, url, width, height, ratio)
        browser.wait_for(FIRST_FRAME, 90, "the first frame with less motion asked for")
        expect(inspect(browser, "Game", "ReducedMotion") == "true", "the browser's reduced motion is the default")
        expect(KEY + "ReducedMotion" not in saves(browser), "the system's wish is not stored as the player's")
        open_access(browser, ratio, height)
        expect(inspect(browser, "Motion Toggle", "isOn") == "true", "the reduced-motion switch shows it on")
        for name in ("Markings Toggle", "Text Size Toggle", "Motion Toggle"):
            tap_object(browser, name, ratio, height)
            wait_frames(browser, 5)
        stored = saves(browser)
        expect(stored.get(KEY + "MarkingsOn") == "i:1" and stored.get(KEY + "LargeTextOn") == "i:1" and
               stored.get(KEY + "ReducedMotion") == "i:0", f"the switches are stored under their own keys {stored}")
        expect(inspect(browser, "Mark Dot", "activeSelf") == "true", "the marks show")
        expect(inspect(browser, "Settings Title", "fontSize") == "65", "the texts grow")
        expect(inspect(browser, "Game", "ReducedMotion") == "false", "the player's choice turns the motion back on")

        open_page(browser, url, width, height, ratio)
        browser.wait_for(FIRST_FRAME, 90, "the first frame after the reload")
        expect(inspect(browser, "Mark Dot", "activeSelf") == "true" and
               inspect(browser, "Settings Title", "fontSize") == "65", "markings and large text hold after a reload")
        expect(inspect(browser, "Game", "ReducedMotion") == "false",
               "the player's choice wins over the browser's after a reload")
    finally:
        browser.call("Emulation.setEmulatedMedia", features=[])
