"""The browser game as an installed app: what its files cost on the wire (compressed on a
first visit, a 304 or the browser's cache on the next), that Chromium finds it installable,
and that after one visit it starts and plays with no network at all (the service worker's
copy), with the service that served it stopped."""
import json
import os
import re
import shutil
import time

from browser_test import (FIRST_FRAME, drag, expect, inspect, leave, open_page, settle, tap_object, wait_active,
                          wait_playable)

WIDTH, HEIGHT, RATIO = 360, 640, 2
GAME_FILES = (".js", ".wasm", ".data")


class NetworkLog:
    """The page's requests from the Network domain's events since the events were last
    cleared (open_page clears them): what came back, and how many bytes it took on the wire."""

    def __init__(self, browser):
        self.browser = browser

    def requests(self):
        by_id = {}
        for m in self.browser.events:
            p = m.get("params", {})
            rid = p.get("requestId")
            if m["method"] == "Network.requestWillBeSent":
                by_id.setdefault(rid, {"bytes": 0, "cached": False})["url"] = p["request"]["url"]
            elif m["method"] == "Network.responseReceived" and rid in by_id:
                r = p["response"]
                by_id[rid].update(status=r["status"], headers={k.lower(): v for k, v in r["headers"].items()},
                                  cached=by_id[rid]["cached"] or r.get("fromDiskCache") or r.get("fromPrefetchCache")
                                  or False, worker=r.get("fromServiceWorker", False))
            elif m["method"] == "Network.responseReceivedExtraInfo":
                # The status line as it came over the wire: 304 for a revalidated copy, which
                # responseReceived reports with the kept copy's 200.
                by_id.setdefault(rid, {"url": "", "bytes": 0, "cached": False})["wire_status"] = p.get("statusCode")
            elif m["method"] == "Network.requestServedFromCache" and rid in by_id:
                by_id[rid]["cached"] = True
            elif m["method"] == "Network.loadingFinished" and rid in by_id:
                by_id[rid]["bytes"] = p["encodedDataLength"]
                by_id[rid]["done"] = True
        return list(by_id.values())

    def wire_bytes(self):
        return sum(r["bytes"] for r in self.requests())

    def find(self, ending):
        return [r for r in self.requests() if r["url"].split("?")[0].endswith(ending)]


def site_file(site, url):
    return os.path.join(site, url.split("?")[0].rsplit("/", 1)[-1])


def first_frame(browser, url, what):
    open_page(browser, url, WIDTH, HEIGHT, RATIO)
    return browser.wait_for(FIRST_FRAME, 90, what)


def settled_requests(browser, log, what):
    """Waits until every request the page made has finished (the game's files and the
    worker's registration), bounded."""
    deadline = time.monotonic() + 20
    while any("done" not in r and "status" in r for r in log.requests()):
        if time.monotonic() > deadline:
            raise TimeoutError("the page's requests to finish " + what)
        browser.evaluate("new Promise(r => setTimeout(() => r(1), 100))")
    return log.requests()


def run_wire(browser, service, site, figures):
    url = service.url + "?ads=0"
    browser.call("Network.enable")
    # The HTTP answers themselves, not the worker's copies.
    browser.call("Network.setBypassServiceWorker", bypass=True)
    browser.call("Network.clearBrowserCache")
    first = NetworkLog(browser)
    first_frame(browser, url, "the first frame of a first visit")
    requests = settled_requests(browser, first, "on a first visit")
    raw_total = 0
    for ending in GAME_FILES:
        found = [r for r in requests if r["url"].endswith(ending)]
        expect(len(found) == 1 and found[0]["status"] == 200, f"the game's {ending} file is loaded once by its hashed name "
               f"({[r['url'].rsplit('/', 1)[-1] for r in found]})")
        r = found[0]
        size = os.path.getsize(site_file(site, r["url"]))
        raw_total += size
        encoding = r["headers"].get("content-encoding", "")
        expect(encoding in ("br", "gzip") and 0 < r["bytes"] < size * 0.6,
               f"{ending} comes {encoding or 'uncompressed'}: {r['bytes']} bytes on the wire for {size}")
        expect(r["headers"].get("cache-control") == "public, max-age=31536000, immutable" and r["headers"].get("etag"),
               f"{ending} may be kept a year under its hashed name, with an ETag")
    page = [r for r in requests if r["url"].split("?")[0] == service.url][0]
    expect(page["headers"].get("cache-control") == "no-cache" and page["headers"].get("etag"),
           "the page itself is checked again at every visit (no-cache, an ETag)")
    first_bytes = first.wire_bytes()
    print(f"figure: first visit: {first_bytes / 1024:.1f} KiB on the wire for {len(requests)} requests; the game's "
          f"files are {raw_total / 1024:.1f} KiB as they are "
          f"({', '.join(r['headers'].get('content-encoding', 'identity') for r in requests if r['url'].endswith(GAME_FILES))})")

    second = NetworkLog(browser)
    first_frame(browser, url, "the first frame of a second visit")
    requests = settled_requests(browser, second, "on a second visit")
    page = [r for r in requests if r["url"].split("?")[0] == service.url]
    expect(page and page[0].get("wire_status") == 304 and page[0]["bytes"] < 1024,
           f"a second visit gets a 304 for the page ({[(r.get('wire_status'), r['bytes']) for r in page]})")
    for ending in GAME_FILES:
        found = [r for r in requests if r["url"].endswith(ending)]
        expect(found and all(r["cached"] or r.get("wire_status") == 304 for r in found),
               f"a second visit takes the {ending} file from the browser's cache")
    second_bytes = second.wire_bytes()
    expect(second_bytes < first_bytes * 0.05, f"a second visit costs {second_bytes} bytes on the wire, "
           f"beside {first_bytes} for the first")
    print(f"figure: second visit: {second_bytes / 1024:.1f} KiB on the wire ({len(requests)} requests, the game's "
          f"files from the cache, the page a 304)")

    errors = browser.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    expect(not errors, f"Chromium finds the game installable ({errors})")
    manifest = browser.call("Page.getAppManifest")
    parsed = json.loads(manifest.get("data") or "{}")
    expect(parsed.get("name") == "Zorvek's Sphere" and parsed.get("display") == "standalone"
           and not manifest.get("errors"), f"the manifest names the game and opens it standalone ({manifest.get('errors')})")

    if figures:
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.call("Network.emulateNetworkConditions", offline=False, latency=150, downloadThroughput=200000,
                     uploadThroughput=200000)
        try:
            shown = {}
            for label, headers in (("compressed", {}), ("compression refused", {"Accept-Encoding": "identity"})):
                browser.call("Network.setExtraHTTPHeaders", headers=headers)
                log = NetworkLog(browser)
                shown[label] = first_frame(browser, url, f"the first frame on a slow line, {label}")
                settled_requests(browser, log, "on a slow line")
                shown[label + " bytes"] = log.wire_bytes()
            print(f"figure: first frame on a 1.6 Mbit/s line with 150 ms round trips: {shown['compressed']:.0f} ms "
                  f"({shown['compressed bytes'] / 1024:.0f} KiB), beside {shown['compression refused']:.0f} ms with "
                  f"compression refused ({shown['compression refused bytes'] / 1024:.0f} KiB)")
        finally:
            browser.call("Network.setExtraHTTPHeaders", headers={})
            browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                         uploadThroughput=-1)
            browser.call("Network.setCacheDisabled", cacheDisabled=False)
    browser.call("Network.setBypassServiceWorker", bypass=False)


CACHES = """(async () => {
    const out = {};
    for (const name of await caches.keys())
        out[name] = (await (await caches.open(name)).keys()).map(r => r.url);
    return JSON.stringify(out);
})()"""


def run_offline(browser, service, site_copy):
    """`service` serves `site_copy`, a copy of the site that this test rebuilds."""
    url = service.url + "?ads=0"
    browser.call("Network.enable")
    first_frame(browser, url, "the first frame before going offline")
    browser.wait_for("navigator.serviceWorker.ready.then(r => !!r.active && r.active.state === 'activated')", 30,
                     "the service worker to keep the game's files")
    print("ok: the service worker is active after one visit")
    # A call to the service through the worker, as the game's leaderboard calls go.
    health = browser.evaluate("fetch('v1/health').then(r => r.status)")
    expect(health == 200, f"the service's API answers through the worker ({health})")
    kept = json.loads(browser.evaluate(CACHES))
    urls = [u for v in kept.values() for u in v]
    expect(len(kept) == 1 and all(any(re.search(r"/zorveks-sphere\.[0-9a-f]{8}" + re.escape(e) + "$", u) for u in urls) for e in GAME_FILES)
           and not any("/v1/" in u for u in urls), f"one cache keeps the game's files and none of the service's "
           f"answers ({sorted(kept)}: {sorted(u.rsplit('/', 1)[-1] for u in urls)})")

    # A new build: a new worker, whose cache replaces the old one.
    (old,) = kept
    worker = os.path.join(site_copy, "sw.js")
    text = open(worker).read()
    assert old in text
    with open(worker + ".new", "w") as f:
        f.write(text.replace(old, old + "next"))
    os.replace(worker + ".new", worker)
    browser.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => 1)")
    browser.wait_for(f"caches.keys().then(k => k.length === 1 && k[0] === {json.dumps(old + 'next')})", 30,
                     "the new build's cache to replace the old one")
    print("ok: a new build's worker keeps its own cache and deletes the old one")
    # No network at all: the service that served the game is gone, and the browser is offline.
    service.stop()
    browser.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    try:
        leave(browser)
        browser.events.clear()
        log = NetworkLog(browser)
        browser.call("Page.reload")
        browser.wait_for(FIRST_FRAME, 90, "the first frame with no network")
        page = [r for r in log.requests() if r["url"].split("?")[0] == service.url]
        expect(page and page[0].get("worker"), "with no network the page comes from the service worker")
        expect(browser.evaluate("navigator.onLine") is False, "the browser is offline")
        wait_active(browser, "Start Button", "the menu's Start button offline")
        tap_object(browser, "Start Button", RATIO, HEIGHT)
        wait_playable(browser, "offline, after Start")
        before = inspect(browser, "Game", "state")
        drag(browser, (WIDTH * 220 / 720, HEIGHT * (1280 - 580) / 1280), (WIDTH * 220 / 720, HEIGHT * (1280 - 840) / 1280), 16)
        browser.wait_for(f"Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'state']) !== {json.dumps(before)}"
                         " && Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', 'animating']) === 'false'",
                         20, "the dragged ring to turn offline")
        settle(browser, "after the turn offline")
        expect(inspect(browser, "Game", "state") != before, "offline, a finger's drag turns a ring")
        thrown = [m for m in browser.events if m["method"] == "Runtime.exceptionThrown"]
        expect(not thrown, f"the game runs offline without exceptions ({thrown[:1]})")
    finally:
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)


def run_webapp(browser, new_service, site, work, figures):
    """`new_service(folder)` starts a service of the game's files in `folder` on a port of
    its own: another origin, with storage, cache entries and a service worker of its own."""
    run_wire(browser, new_service(site), site, figures)
    copy = os.path.join(work, "site-copy")
    shutil.copytree(site, copy)
    run_offline(browser, new_service(copy), copy)
