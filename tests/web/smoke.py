#!/usr/bin/env python3
"""The browser build in headless Chromium: serves SITE on 127.0.0.1, loads the page, plays from
the title into chapter one's first story line by touches, writes screenshots to SHOTS, and fails
on console errors, a missing first frame or music fetched before the title was on screen.
Then reloads the page and checks the stored progress came back from IndexedDB.

    tests/web/smoke.py SITE SHOTS        (Chromium driven over its DevTools pipe; stdlib only)
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# Canvas points (the page is 1920x1080, so the game's canvas maps 1:1) of what the run touches.
TITLE_START = (960, 900)
CHAPTER_ONE = (514, 376)
STORY_TOUCH = (960, 540)
PREFS_FILE = "/libsdl/Homestay/homestay/prefs.txt"


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/blank.html":   # a page of the site's origin without the game
            body = b"<!doctype html><title>blank</title><link rel=\"icon\" href=\"data:,\">"
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


class Chromium:
    """One headless Chromium, spoken to over --remote-debugging-pipe (fd 3 in, fd 4 out)."""

    def __init__(self, binary, profile):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()

        def wire():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        self.proc = subprocess.Popen(
            [binary, "--headless", "--no-sandbox", "--remote-debugging-pipe",
             "--user-data-dir=" + profile, "--window-size=1920,1080", "--enable-unsafe-swiftshader",
             "--use-angle=swiftshader", "--no-first-run", "--disable-gpu-sandbox", "about:blank"],
            preexec_fn=wire, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self.next_id = 0
        self.replies = {}
        self.events = []
        self.cond = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        buf = b""
        while True:
            chunk = os.read(self.from_child, 1 << 16)
            if not chunk:
                return
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                with self.cond:
                    if "id" in msg:
                        self.replies[msg["id"]] = msg
                    else:
                        self.events.append(msg)
                    self.cond.notify_all()

    def call(self, method, session=None, timeout=30, **params):
        with self.cond:
            self.next_id += 1
            mid = self.next_id
        msg = {"id": mid, "method": method, "params": params}
        if session:
            msg["sessionId"] = session
        os.write(self.to_child, json.dumps(msg).encode() + b"\0")
        with self.cond:
            if not self.cond.wait_for(lambda: mid in self.replies, timeout):
                raise RuntimeError(method + ": no answer from Chromium")
            reply = self.replies.pop(mid)
        if "error" in reply:
            raise RuntimeError(method + ": " + reply["error"].get("message", str(reply["error"])))
        return reply.get("result", {})

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Page:
    def __init__(self, browser):
        self.b = browser
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        self.s = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride", width=1920, height=1080, deviceScaleFactor=1,
                  mobile=False)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

    def call(self, method, **params):
        return self.b.call(method, session=self.s, **params)

    def js(self, expression, awaited=False):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=awaited)
        if "exceptionDetails" in r:
            raise RuntimeError("page script failed: " + json.dumps(r["exceptionDetails"])[:300])
        return r["result"].get("value")

    def wait_js(self, expression, seconds):
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            try:
                value = self.js(expression)
            except RuntimeError:   # the page is between two documents (a reload)
                value = None
            if value:
                return value
            time.sleep(0.05)
        return None

    def reload(self):
        """Reloads and waits for the new page's first frame (not the old page's)."""
        self.js("window.oldPage = true")
        self.call("Page.reload")
        return self.wait_js("!window.oldPage && window.Module && Module.firstFrameMs", 30)

    def touch(self, point):
        x, y = point
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        time.sleep(0.08)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def shot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        print("web smoke: screenshot " + path)

    def console(self):
        """Console lines and log entries so far, as (level, text)."""
        lines = []
        with self.b.cond:
            events = [e for e in self.b.events if e.get("sessionId") == self.s]
        for e in events:
            if e["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"])
                lines.append((e["params"]["type"], text))
            elif e["method"] == "Runtime.exceptionThrown":
                lines.append(("error", json.dumps(e["params"]["exceptionDetails"])[:400]))
            elif e["method"] == "Log.entryAdded":
                entry = e["params"]["entry"]
                lines.append((entry["level"], entry.get("text", "") + " " + entry.get("url", "")))
        return lines


# A stored file as the page's IndexedDB holds it (what a reload reads back), or null.
STORED = """new Promise(done => {
  const open = indexedDB.open('/libsdl');
  open.onerror = () => done(null);
  open.onsuccess = () => {
    try {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('%s');
      get.onsuccess = () => {
        const c = get.result && get.result.contents;
        done(c ? new TextDecoder().decode(Uint8Array.from(c)) : null);
      };
      get.onerror = () => done(null);
    } catch (e) { done(null); }
  };
})"""

# Overwrites the stored preferences with damaged bytes, as a broken disk or an old version might.
DAMAGE = """new Promise(done => {
  const open = indexedDB.open('/libsdl');
  open.onsuccess = () => {
    const t = open.result.transaction('FILE_DATA', 'readwrite');
    t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188,
        contents: new TextEncoder().encode('homestay-prefs 1\\ngarbage\\n')}, '%s');
    t.oncomplete = () => done(true);
    t.onerror = () => done(false);
  };
  open.onerror = () => done(false);
})""" % PREFS_FILE


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    site, shots = sys.argv[1], sys.argv[2]
    binary = shutil.which("chromium") or shutil.which("chromium-browser")
    if not binary or not os.path.isfile(os.path.join(site, "homestay.wasm")):
        print("web smoke: skipped (needs chromium and a site built by make web)")
        return 0
    os.makedirs(shots, exist_ok=True)
    server = Server(("127.0.0.1", 0), functools.partial(Handler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="homestay-web-")
    browser = Chromium(binary, profile)
    faults = []
    try:
        page = Page(browser)
        page.call("Page.navigate", url=url)
        first = page.wait_js("window.Module && Module.firstFrameMs", 30)
        if not first:
            faults.append("no first frame within 30 s")
            page.shot(os.path.join(shots, "web_stuck.png"))
            raise RuntimeError("stopped")
        print("web smoke: first frame %.0f ms after the page started loading (game code started at %.0f ms)"
              % (first, page.js("Module.runtimeReadyMs") or 0))
        page.shot(os.path.join(shots, "web_00_first_frame.png"))
        time.sleep(1.5)   # the title's pictures and fade
        page.shot(os.path.join(shots, "web_01_title.png"))

        audio = "window.Module && Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"
        print("web smoke: audio before the first touch: %s" % page.js(audio))
        page.touch(TITLE_START)
        time.sleep(1.5)
        page.shot(os.path.join(shots, "web_02_chapters.png"))
        if page.js(audio) != "running":   # the page may not sound until touched; then it must
            faults.append("audio not running after the first touch: %s" % page.js(audio))
        page.touch(CHAPTER_ONE)
        time.sleep(1.0)
        page.touch(STORY_TOUCH)
        time.sleep(2.5)
        page.shot(os.path.join(shots, "web_03_story.png"))
        # The phone's back key (a step back in the page's history) is the game's Escape: the
        # story's options come up, and the page stays.
        page.js("history.back()")
        time.sleep(1.0)
        if not page.js("location.pathname.endsWith('index.html') && !!window.Module"):
            faults.append("the back key left the page")
        page.shot(os.path.join(shots, "web_03b_back_key.png"))

        # Music comes from the site only once it plays, after the title is on screen.
        music = page.js("performance.getEntriesByType('resource').filter(e => e.name.includes('/music/'))"
                        ".map(e => [e.name.split('/').pop(), e.startTime])") or []
        if not music:
            faults.append("no music was fetched")
        if len(music) > 2:   # the title's track and chapter one's; the rest wait to be played
            faults.append("%d tracks fetched by chapter one's first line" % len(music))
        for name, start in music:
            print("web smoke: %s fetched at %.0f ms" % (name, start))
            if start < first:
                faults.append("%s fetched before the first frame (%.0f < %.0f ms)" % (name, start, first))
        sizes = page.js("performance.getEntriesByType('resource').filter(e => /homestay\\./.test(e.name))"
                        ".map(e => [e.name.split('/').pop(), e.responseEnd])")
        for name, end in sizes or []:
            print("web smoke: %s loaded by %.0f ms" % (name, end))

        # What was stored comes back over a reload.
        # Taken once the stored text stands still: a write still on its way to IndexedDB is not
        # what a reload is checked against.
        stored = page.js(STORED % PREFS_FILE, awaited=True)
        for _ in range(10):
            time.sleep(1.0)
            settled = page.js(STORED % PREFS_FILE, awaited=True)
            if settled == stored:
                break
            stored = settled
        if not stored or not stored.startswith("homestay-prefs 1"):
            faults.append("no stored preferences in IndexedDB after playing: %r" % (stored or "")[:80])
        else:
            print("web smoke: %d stored keys" % (stored.count("\n") - 2))
        if not page.reload():
            faults.append("no first frame after a reload")
        time.sleep(1.0)
        again = page.js(STORED % PREFS_FILE, awaited=True)
        # Nothing stored is lost or changed; the game may add keys of its own on the next start
        # (the volumes at their defaults, say).
        def records(text):
            return set(line for line in (text or "").split("\n")[1:] if line and not line.startswith("end "))
        if stored and not records(stored) <= records(again):
            faults.append("a stored value was lost or changed over a reload")
            print("web smoke: stored before the reload: %r" % stored)
            print("web smoke: stored after it: %r" % again)
        page.shot(os.path.join(shots, "web_04_reloaded.png"))

        # A damaged store: moved aside and replaced by a clean one, as on the desktop. It is
        # damaged while no game runs, so no write of the game's own comes in between.
        page.call("Page.navigate", url=url.replace("index.html", "blank.html"))
        if not page.wait_js("document.title == 'blank'", 30) or not page.js(DAMAGE, awaited=True):
            faults.append("the stored preferences could not be damaged")
        page.call("Page.navigate", url=url)
        if not page.wait_js("window.Module && Module.firstFrameMs", 30):
            faults.append("no first frame over a damaged store")
        time.sleep(1.0)
        aside = page.js(STORED % (PREFS_FILE + ".damaged-1"), awaited=True)
        clean = page.js(STORED % PREFS_FILE, awaited=True)
        if not aside or "garbage" not in aside:
            faults.append("the damaged store was not kept aside: %r" % (aside or "")[:80])
        if not clean or "garbage" in clean or not clean.rstrip().split("\n")[-1].startswith("end "):
            faults.append("no clean store after the damaged one: %r" % (clean or "")[:80])

        # A viewport of another shape (a tablet, a phone's browser bars): the same letterbox
        # as the desktop's window.
        page.call("Emulation.setDeviceMetricsOverride", width=1280, height=1000, deviceScaleFactor=1,
                  mobile=False)
        time.sleep(1.0)
        page.shot(os.path.join(shots, "web_05_other_shape.png"))

        for level, text in page.console():
            print("web smoke: console %s: %s" % (level, text))
            if level in ("error", "assert"):
                faults.append("console " + level + ": " + text)

    except RuntimeError as e:
        if str(e) != "stopped":
            faults.append(str(e))
        for level, text in page.console() if "page" in locals() else []:
            print("web smoke: console %s: %s" % (level, text))
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    for f in faults:
        print("web smoke: FAULT " + f)
    print("web smoke: " + ("failed" if faults else "passed"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
