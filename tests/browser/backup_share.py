"""The phone's own ways in the browser build: a backup downloaded from the settings, the
storage wiped, the backup restored through the file picker and the same game going on; a
snap that buzzes through navigator.vibrate; the win's Share handing its sentence to
navigator.share where the page has one; and the browser asked, at the first touch, to
keep the saves."""
import json
import os
import time

from browser_test import (FIRST_FRAME, arrangement, close, drag, expect, inspect, leave, open_page, page_errors,
                          saves, tap_menu_play, tap_object, wait_active, wait_playable)

BACKUP_NAME = "Zorvek's Sphere backup.json"


def text_of(browser, name):
    return inspect(browser, name, "text")


def wait_text(browser, name, text, what):
    browser.wait_for(f"Module.ccall('zs_inspect', 'string', ['string', 'string'], ['{name}', 'text']) === "
                     f"{json.dumps(text)}", 20, what)


def console_lines(browser):
    lines = []
    for m in browser.events:
        if m["method"] == "Runtime.consoleAPICalled":
            lines.append(" ".join(str(a.get("value", "")) for a in m["params"].get("args", [])))
    return lines


def wait_download(folder, name, timeout=20):
    path = os.path.join(folder, name)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path):
            try:
                with open(path) as f:
                    return json.load(f)
            except ValueError:
                pass  # still being written
        time.sleep(0.1)
    raise TimeoutError(f"the backup download {path} (the folder holds {os.listdir(folder)})")


def run_backup_restore_share(browser, service, work):
    width, height, ratio = 360, 640, 2
    url = service.url + "?ads=0&dev=1"
    open_page(browser, service.url + "v1/health", width, height, ratio)
    browser.wait_for("document.readyState === 'complete'", 20, "the service's page")
    browser.evaluate("""localStorage.clear();
        for (const k of ['Tutorial0', 'Tutorial1', 'Regular0', 'Regular1']) localStorage.setItem('zorveks-sphere:' + k, 'i:1');
        localStorage.setItem('zorveks-sphere:LastAssembledType', 'i:2');
        localStorage.setItem('zorveks-sphere:UserID', 's:AAAAAAAAAAAAAAA');""")
    open_page(browser, url, width, height, ratio)
    browser.wait_for(FIRST_FRAME, 90, "the first frame of the game to back up")
    tap_menu_play(browser, ratio, height, "before the backup")
    wait_playable(browser, "before the backup")
    asked = [line for line in console_lines(browser) if "Persistent storage:" in line]
    expect(len(asked) == 1, f"the first touch asks the browser once to keep the saves ({asked})")

    # A snap buzzes where the device can.
    browser.evaluate("""Object.defineProperty(navigator, 'vibrate', {configurable: true,
        value: ms => { (window.zsBuzzes = window.zsBuzzes || []).push(ms); return true; }})""")
    before_moves = int(inspect(browser, "Game", "rotations"))
    drag(browser, (width * 220 / 720, height * (1280 - 580) / 1280), (width * 220 / 720, height * (1280 - 840) / 1280), 16)
    browser.wait_for(f"+Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'rotations']) > {before_moves}"
                     " && Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'animating']) === 'false'",
                     20, "the dragged ring to turn before the backup")
    buzzes = browser.evaluate("window.zsBuzzes || []")
    expect(len(buzzes) == 1 and 0 < buzzes[0] <= 20, f"the snap gives one short buzz through navigator.vibrate ({buzzes})")
    turned = arrangement(inspect(browser, "Game", "state"))
    moves = int(inspect(browser, "Game", "rotations"))

    # Back up from the pause menu's settings: the file arrives in the downloads.
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads, exist_ok=True)
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
    tap_object(browser, "Pause Button", ratio, height)
    wait_active(browser, "Pause Settings Button", "the pause menu's settings button")
    time.sleep(0.6)  # the pause menu slides in; a tap meets its buttons where they rest
    tap_object(browser, "Pause Settings Button", ratio, height)
    wait_active(browser, "Backup Button", "the settings' backup button")
    time.sleep(0.6)
    tap_object(browser, "Backup Button", ratio, height)
    backup = wait_download(downloads, BACKUP_NAME)
    expect(backup.get("format") == "zorveks-sphere-backup" and backup.get("checksum", "").startswith("sha256:"),
           f"Back up progress downloads {BACKUP_NAME!r}, a checked backup file")
    saved = backup["values"].get("SavedSphere3", "")
    expect(saved and close(arrangement(saved), turned) and "UserID" not in backup["values"],
           "the backup holds the game being played, and not the player's identity")
    message = text_of(browser, "Backup Message")
    expect(message.startswith("Progress backed up"), f"the settings say so ({message!r})")

    # Everything the browser kept is gone, as on a new phone or after clearing the site's data.
    open_page(browser, service.url + "v1/health", width, height, ratio)
    browser.wait_for("document.readyState === 'complete'", 20, "the service's page to wipe the storage")
    browser.evaluate("localStorage.clear()")
    open_page(browser, url, width, height, ratio)
    browser.wait_for(FIRST_FRAME, 90, "the first frame after the wipe")
    expect(inspect(browser, "Start Button", "activeInHierarchy") == "true" and not saves(browser).get(
        "zorveks-sphere:SavedSphere3"), "after the wipe the game starts as on a first run")

    # Restore: the file picker gets the downloaded file.
    browser.call("Page.setInterceptFileChooserDialog", enabled=True)
    browser.events.clear()
    wait_active(browser, "Menu Settings Button", "the menu's settings button")
    tap_object(browser, "Menu Settings Button", ratio, height)
    wait_active(browser, "Restore Button", "the settings' restore button")
    time.sleep(0.6)
    tap_object(browser, "Restore Button", ratio, height)
    browser.wait_for("1", 1)
    deadline = time.monotonic() + 20
    chooser = None
    while chooser is None:
        chooser = next((m for m in browser.events if m["method"] == "Page.fileChooserOpened"), None)
        if chooser is None:
            if time.monotonic() > deadline:
                raise TimeoutError("the restore button to open a file picker")
            browser.evaluate("1")  # lets the events arrive
            time.sleep(0.05)
    browser.call("DOM.setFileInputFiles", files=[os.path.join(downloads, BACKUP_NAME)],
                 backendNodeId=chooser["params"]["backendNodeId"])
    wait_text(browser, "Backup Message", "Progress restored.", "the backup to be restored")
    print("ok: Restore reads the chosen file back:", text_of(browser, "Backup Message"))
    stored = saves(browser)
    expect(stored.get("zorveks-sphere:LastAssembledType") == "i:2" and stored.get("zorveks-sphere:SavedSphere3"),
           "the restored progress and saved game are in the browser's storage")
    expect(inspect(browser, "Start Button", "activeInHierarchy") != "true",
           "the menu shows the restored progress at once (no first-run welcome)")
    browser.call("Page.setInterceptFileChooserDialog", enabled=False)

    tap_object(browser, "Settings Done", ratio, height)
    browser.wait_for("Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Settings PopUp', 'activeSelf'])"
                     " === 'false'", 10, "the settings to close")
    tap_menu_play(browser, ratio, height, "after the restore")
    wait_playable(browser, "the restored game")
    resumed = arrangement(inspect(browser, "Game", "state"))
    expect(int(inspect(browser, "Game", "type")) == 3 and close(resumed, turned)
           and int(inspect(browser, "Game", "rotations")) == moves,
           f"the restored game goes on: the same arrangement and {moves} move(s)")

    # The win's Share goes to the system's share sheet where there is one.
    browser.evaluate("""Object.defineProperty(navigator, 'share', {configurable: true,
        value: data => { window.zsShared = data; return Promise.resolve(); }});
        Object.defineProperty(navigator, 'canShare', {configurable: true, value: () => true});""")
    for kind in ("keyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", type=kind, key="F12", code="F12", windowsVirtualKeyCode=123,
                     nativeVirtualKeyCode=123)
    wait_active(browser, "Share Button", "the win's share button")
    time.sleep(0.6)
    tap_object(browser, "Share Button", ratio, height)
    shared = browser.wait_for("window.zsShared || null", 10, "the sentence to reach navigator.share")
    expect(str(shared.get("text", "")).startswith("I just solved Zorvek's Sphere, a unique complicated puzzle, in "),
           f"Share hands the sentence to navigator.share ({shared})")
    expect(inspect(browser, "Copied Note", "activeInHierarchy") != "true",
           "with a share sheet there is no copied note")
    expect(not page_errors(browser), f"backing up, restoring and sharing leave no console errors {page_errors(browser)}")
    leave(browser)
