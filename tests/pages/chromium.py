"""Chromium, headless, spoken to over the DevTools protocol on a pipe, for the web page's test."""

import base64
import fcntl
import json
import os
import signal
import subprocess

from browser import Browser


class Chromium(Browser):
    """Headless Chromium: one tab at a time, a phone's screen and browser emulated."""

    engine = "chromium"
    touch_screen = True
    accessibility_tree = True
    screenshots = True
    reduced_motion = True
    slow_processor = True
    scripts_off = True

    def __init__(self, chromium, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        # Above 4, so that moving them to 3 and 4 in the child overwrites nothing of theirs.
        ends = [
            fcntl.fcntl(end, fcntl.F_DUPFD_CLOEXEC, 10)
            for end in (to_browser_read, from_browser_write)
        ]
        os.close(to_browser_read)
        os.close(from_browser_write)

        def give_pipes():  # the browser reads commands on fd 3 and answers on fd 4
            os.dup2(ends[0], 3)
            os.dup2(ends[1], 4)

        self.process = subprocess.Popen(
            [
                chromium,
                "--headless",
                "--no-sandbox",
                "--disable-gpu",
                "--no-first-run",
                "--remote-debugging-pipe",
                f"--user-data-dir={profile}",
                "about:blank",
            ],
            pass_fds=(3, 4),
            preexec_fn=give_pipes,
            # A process group of its own, which close() ends with every process of the browser.
            start_new_session=True,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        for end in ends:
            os.close(end)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        self.target = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self.receive()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]
            self.events.append(answer)

    def receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def load(self, url, before, conditions):
        """A new tab, at url, with scripts run before the page's own, in the conditions."""
        self.session = None
        self.target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.send(
            "Target.attachToTarget", {"targetId": self.target, "flatten": True}
        )["sessionId"]
        for domain in ("Runtime", "Log", "Page"):
            self.send(f"{domain}.enable")
        self.size_window(conditions.width, conditions.height, conditions.phone)
        if conditions.slowdown != 1:
            self.send("Emulation.setCPUThrottlingRate", {"rate": conditions.slowdown})
        if conditions.reduced_motion:
            self.send(
                "Emulation.setEmulatedMedia",
                {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]},
            )
        if not conditions.scripts:
            self.send("Emulation.setScriptExecutionDisabled", {"value": True})
        for source in before:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        self.send("Page.navigate", {"url": url})

    def evaluate_to_text(self, script):
        result = self.send("Runtime.evaluate", {"expression": script, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{script}: {result['exceptionDetails']}")
        return result["result"]["value"]

    def size_window(self, width, height, phone):
        """The tab's viewport, width by height CSS pixels; on a phone, a phone's browser with
        three device pixels to a CSS pixel."""
        self.send(
            "Emulation.setDeviceMetricsOverride",
            {
                "width": width,
                "height": height,
                "deviceScaleFactor": 3 if phone else 1,
                "mobile": phone,
            },
        )

    def emulate_touch(self, enabled):
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": enabled, "maxTouchPoints": 5})

    def press_space(self):
        for kind in ("keyDown", "keyUp"):
            self.send(
                "Input.dispatchKeyEvent",
                {
                    "type": kind,
                    "key": " ",
                    "code": "Space",
                    "windowsVirtualKeyCode": 32,
                    "text": " ",
                },
            )

    def accessible_names(self):
        """What assistive technology meets on the page: (role, name) pairs."""
        nodes = [
            node
            for node in self.send("Accessibility.getFullAXTree")["nodes"]
            if not node.get("ignored")
        ]
        return [
            (node["role"].get("value"), str(node.get("name", {}).get("value", "")))
            for node in nodes
        ]

    def screenshot(self):
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])

    def close_page(self):
        """Closes the tab; what its page reported as errors."""
        session = self.session
        self.session = None
        self.send("Target.closeTarget", {"targetId": self.target})
        return errors_among(event for event in self.events if event.get("sessionId") == session)

    def close(self):
        """Ends the browser and every process it started (its process group)."""
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()


def errors_among(events):
    """What the page's console and log reported as errors."""
    found = []
    for event in events:
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "assert"):
            found.append(
                " ".join(str(arg.get("value", arg.get("description"))) for arg in params["args"])
            )
        elif method == "Runtime.exceptionThrown":
            found.append(
                params["exceptionDetails"].get("exception", {}).get("description", "exception")
            )
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            found.append(params["entry"]["text"])
    return found
