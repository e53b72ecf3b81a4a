"""A browser's print of our HTML pages, as a user prints one (no header or footer).

Starting headless Chromium costs most of a print, so one browser serves a whole run: started at
the first print, it prints each page through its DevTools pipe in a browser context of its own
(nothing cached from the page before) and is closed, with its profile, at exit. A browser that
hangs is killed and the print fails; the next print starts a new one.

  available()                     whether Chromium is installed
  print_pdf(html, pdf, timeout)   prints html to pdf, or raises PrintFailed
"""

import atexit
import base64
import fcntl
import json
import os
import pathlib
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time

# The one-shot print's options: the page's own @page size and margins, backgrounds drawn.
PRINT_OPTIONS = {"printBackground": True, "preferCSSPageSize": True,
                 "displayHeaderFooter": False}


class PrintFailed(RuntimeError):
    pass


def available():
    return shutil.which("chromium") is not None


class Browser:
    def __init__(self):
        self.process = None
        self.profile = None
        self.session = None
        self.inbox = bytearray()
        self.scanned = 0
        self.events = []
        self.next_id = 0

    def start(self):
        self.profile = tempfile.mkdtemp(prefix="lumetra-browser-")
        self.log = open(os.path.join(self.profile, "stderr.log"), "wb")
        # The protocol's pipe: the browser reads our commands from its fd 3, answers on fd 4.
        # Its ends lifted above 4 first, so that placing one cannot close the other. Not
        # pass_fds: the child makes those inheritable before placing them, and fails where this
        # process has no fd 3 or 4 open at that moment. Every other fd is close-on-exec.
        ends = os.pipe() + os.pipe()
        to_browser, commands, answers, from_browser = (
            fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10) for fd in ends)
        for fd in ends:
            os.close(fd)
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu",
             "--remote-debugging-pipe", f"--user-data-dir={self.profile}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.log,
            start_new_session=True, close_fds=False,
            preexec_fn=lambda: (os.dup2(to_browser, 3), os.dup2(from_browser, 4)))
        os.close(to_browser)
        os.close(from_browser)
        self.commands, self.answers = commands, answers
        self.session = None
        self.inbox = bytearray()
        self.scanned = 0
        self.events = []

    def running(self):
        return self.process is not None and self.process.poll() is None

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self.commands, data):]
        return self.next_id

    def receive(self, deadline):
        while True:
            end = self.inbox.find(b"\0", self.scanned)
            if end >= 0:
                break
            self.scanned = len(self.inbox)
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.answers], [], [], left)[0]:
                raise TimeoutError
            chunk = os.read(self.answers, 1 << 20)
            if not chunk:
                raise PrintFailed("chromium closed its DevTools pipe")
            self.inbox += chunk
        message = json.loads(self.inbox[:end])
        del self.inbox[:end + 1]
        self.scanned = 0
        if message.get("method") in ("Inspector.targetCrashed", "Target.detachedFromTarget"):
            raise PrintFailed(f"chromium's page went away ({message['method']})")
        return message

    def call(self, method, params, deadline, session=None):
        sent = self.send(method, params, session)
        while True:
            message = self.receive(deadline)
            if message.get("id") == sent:
                if "error" in message:
                    raise PrintFailed(f"chromium's {method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message["method"])

    def wait_event(self, method, deadline):
        while method not in self.events:
            message = self.receive(deadline)
            if "method" in message:
                self.events.append(message["method"])
        self.events.clear()

    def open_page(self, deadline):
        """The one tab every page is printed from, reading every file afresh: reusing it spares
        a renderer's start at each print."""
        target = self.call("Target.createTarget", {"url": "about:blank"}, deadline)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 deadline)["sessionId"]
        for method, params in (("Page.enable", {}), ("Network.enable", {}),
                               ("Network.setCacheDisabled", {"cacheDisabled": True})):
            self.call(method, params, deadline, self.session)

    def print_pdf(self, html, pdf, timeout):
        deadline = time.monotonic() + timeout
        if self.session is None:
            self.open_page(deadline)
        self.events.clear()
        opened = self.call("Page.navigate", {"url": pathlib.Path(html).absolute().as_uri()},
                           deadline, self.session)
        if opened.get("errorText"):
            raise PrintFailed(f"chromium could not open {html}: {opened['errorText']}")
        self.wait_event("Page.loadEventFired", deadline)
        data = self.call("Page.printToPDF", PRINT_OPTIONS, deadline, self.session)["data"]
        with open(pdf + ".part", "wb") as out:
            out.write(base64.b64decode(data))
        os.replace(pdf + ".part", pdf)

    def stop(self, grace=10):
        """Ends the browser and removes its profile; returns the end of what it logged."""
        if self.process is None:
            return ""
        if self.running():
            try:
                self.send("Browser.close")
                self.process.wait(grace)
            except (OSError, subprocess.TimeoutExpired):
                pass
        # Its helpers too, which a browser killed mid-print leaves behind.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        for fd in (self.commands, self.answers):
            os.close(fd)
        self.log.close()
        self.process = None
        with open(self.log.name, "rb") as log:
            # Less its complaints about the missing system bus, which every start makes.
            said = "\n".join(line for line in log.read().decode(errors="replace").splitlines()
                             if "dbus" not in line)[-2000:].strip()
        shutil.rmtree(self.profile, ignore_errors=True)
        return "\nchromium said:\n" + said if said else ""


_browser = Browser()
_lock = threading.Lock()
atexit.register(lambda: _browser.stop())


def print_pdf(html, pdf, timeout=120):
    """Chromium's print of html into pdf; PrintFailed tells why there is none."""
    with _lock:
        if not _browser.running():
            _browser.stop()
            _browser.start()
        try:
            _browser.print_pdf(html, pdf, timeout)
        except (TimeoutError, PrintFailed, OSError) as e:
            why = (f"chromium did not print {html} within {timeout} s"
                   if isinstance(e, TimeoutError) else str(e))
            raise PrintFailed(why + _browser.stop(grace=0)) from None
