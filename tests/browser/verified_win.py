"""A regular win in the browser goes through the service's replay: a player past the
tutorials starts the two-colour level, which is scrambled from the service's ticket; a
finger's drags undo the scramble, and the service, having replayed every move, ranks the
player's time. Which drag turns which ring is learnt by dragging: each move the game makes
is read back from its record, and the moves still to undo are the scramble and every move
since, taken back in reverse."""
import json
import time

from browser_test import (FIRST_FRAME, Failure, drag, expect, inspect, open_page, page_errors, settle, tap_menu_play,
                          wait_playable)

WIDTH, HEIGHT, RATIO = 360, 640, 2
# The service writes no time shorter than this; the clock passes it before the last move.
LEAST_RANKED_TIME = 10.6


def ask(field):
    return f"Module.ccall('zs_inspect', 'string', ['string', 'string'], ['Game', '{field}'])"


def record(browser):
    return json.loads(inspect(browser, "Game", "record"))


def add(history, ring, quarters):
    """The moves so far with one more, a run of turns of one ring folded into one."""
    q = quarters
    if history and history[-1][0] == ring:
        q += history.pop()[1]
    q = (q + 1) % 4 - 1  # -1, 0, 1 or 2
    if q:
        history.append([ring, q])


def gestures():
    """Drags on the sphere's face (CSS pixels): from a point near the middle, 120 px up or right."""
    cx, cy = WIDTH / 2, HEIGHT / 2
    for dy in (40, -40, 0, 80, -80):
        for dx in (-70, 70, 0, -110, 110):
            for direction in ((0, -120), (120, 0)):
                yield (cx + dx, cy + dy), direction


def play(browser, gesture, sign):
    """One drag; the move it made, (ring, quarter turns), or None when nothing turned."""
    (x, y), (ux, uy) = gesture
    if sign < 0:
        x, y, ux, uy = x + ux, y + uy, -ux, -uy
    entries = len(record(browser)["moves"])
    drag(browser, (x, y), (x + ux, y + uy), 16)
    try:
        browser.wait_for(f"JSON.parse({ask('record')}).moves.length > {entries} && {ask('animating')} === 'false'",
                         5, "the drag to make a move")
    except TimeoutError:
        return None
    finally:
        settle(browser, "after a move")
    ring, quarters, _, undo = record(browser)["moves"][-1]
    if undo:
        raise Failure("a drag was taken for an undo")
    return ring, quarters


def run(browser, service):
    open_page(browser, service.url + "v1/health", WIDTH, HEIGHT, RATIO)
    browser.wait_for("document.readyState === 'complete' && location.pathname === '/v1/health'", 20,
                     "the service's page")
    # A player who has been through both tutorials and won nothing: the menu plays the first level.
    browser.evaluate("""localStorage.clear();
        for (const k of ['Tutorial0', 'Tutorial1']) localStorage.setItem('zorveks-sphere:' + k, 'i:1');""")
    open_page(browser, service.url + "?ads=0", WIDTH, HEIGHT, RATIO)
    browser.wait_for(FIRST_FRAME, 90, "the first frame of a regular game")
    tap_menu_play(browser, RATIO, HEIGHT, "for the two-colour level")
    wait_playable(browser, "in the two-colour level")
    kind = int(inspect(browser, "Game", "type"))
    expect(kind == 1, f"the menu plays the two-colour level (sphere {kind})")
    scramble = json.loads(inspect(browser, "Game", "scramble"))
    started = record(browser)
    expect(started["ticket"] and not started["local"] and not started["moves"] and len(scramble) >= 20,
           f"the level was scrambled from the service's ticket ({len(scramble)} turns)")

    # Two colours can come out whole before the scramble is wholly undone, so any move may
    # win: the clock first passes the least time the service ranks.
    browser.wait_for(f"+{ask('time')} > {LEAST_RANKED_TIME}", 30, "the clock to pass the least ranked time")
    history = []
    for ring, quarters in scramble:
        add(history, ring, quarters)
    known = {}  # (ring, quarter turn) -> (gesture, sign)
    untried = gestures()
    deadline = time.monotonic() + 120
    moves = 0
    while history and inspect(browser, "Game", "winStarted") != "true":
        if time.monotonic() > deadline or moves >= 150:
            raise Failure(f"the scramble was not undone in {moves} drags ({len(history)} turns left)")
        ring, quarters = history[-1]
        wanted = [(ring, -1), (ring, 1)] if quarters == 2 else [(ring, -quarters)]
        use = next((known[w] for w in wanted if w in known), None)
        if use is None:
            gesture = next(untried, None)
            if gesture is None:
                raise Failure(f"no drag tried turns ring {ring} ({sorted(known)} known)")
            use = (gesture, 1)
        made = play(browser, *use)
        moves += 1
        if made is None:
            continue
        known.setdefault(made, use)
        known.setdefault((made[0], -made[1]) if made[1] != 2 else made, (use[0], -use[1]))
        add(history, *made)

    browser.wait_for(f"{ask('winStarted')} === 'true'", 10, "the undone scramble to win the game")
    print(f"ok: {moves} drags solved the two-colour sphere")
    browser.wait_for(f"{ask('statisticsShown')} === 'true' && Module.ccall('zs_inspect', 'string', ['string', "
                     "'string'], ['Statistics', 'statisticsReceived']) === 'true'", 30,
                     "the win statistics with the service's figures")
    solved = record(browser)
    clock = float(inspect(browser, "Game", "time"))
    deadline = time.monotonic() + 10
    while True:
        ranked = [(r, s, u) for r, s, u in service.top("Two Color Sphere") if u != "bottomplayer"]
        if ranked or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    expect(len(ranked) == 1 and LEAST_RANKED_TIME - 0.5 <= 600000 - ranked[0][1] <= clock + 0.5,
           f"the service replayed the solve and ranked its time ({ranked}, {clock:.1f} s on the clock, "
           f"{len(solved['moves'])} moves in the record)")
    players = [u for _, _, u in service.top("Two Color Players") if u != "bottomplayer"]
    expect(players == [ranked[0][2]], f"and counted the player ({players})")
    expect(inspect(browser, "Result Not Sent", "activeInHierarchy") != "true",
           "the win's panel does not say the result stayed here")
    # The service's own pages have no icon: the browser's asking for one is not the game's.
    errors = [e for e in page_errors(browser) if "favicon.ico" not in e]
    expect(not errors, f"the verified win has no console errors {errors}")
