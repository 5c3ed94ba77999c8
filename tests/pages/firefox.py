"""Firefox, headless, spoken to in WebDriver BiDi over a WebSocket, for the web page's test.

Firefox serves WebDriver BiDi itself (Debian has no geckodriver), on a port it chooses and
names on its standard error; websocket-client (Debian's python3-websocket) talks to it.
"""

import base64
import json
import re
import subprocess
import threading

import websocket

from browser import Browser

STARTUP_PATIENCE = 240  # seconds for Firefox to start listening, however loaded the machine


class Firefox(Browser):
    """Headless Firefox: one tab at a time, its viewport and device pixels emulated."""

    engine = "firefox"
    screenshots = True
    # Firefox ESR's WebDriver BiDi offers no touch screen, accessibility tree, media features,
    # slower processor or scripts turned off.
    touch_screen = False
    accessibility_tree = False
    reduced_motion = False
    slow_processor = False
    scripts_off = False

    def __init__(self, firefox, profile):
        self.process = subprocess.Popen(
            [
                firefox,
                "--headless",
                "--no-remote",
                "--profile",
                profile,
                "--remote-debugging-port=0",
                "about:blank",
            ],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
        )
        address = None
        for line in self.process.stderr:
            found = re.search(rb"WebDriver BiDi listening on ws://([\d.]+):(\d+)", line)
            if found:
                address = found.group(1).decode(), int(found.group(2))
                break
        if not address:
            self.process.wait()
            raise RuntimeError("Firefox did not start WebDriver BiDi")
        # What Firefox says later is not read, but must not fill its pipe.
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        # No Origin header: Firefox refuses a WebSocket from any origin it was not told of.
        self.socket = websocket.create_connection(
            f"ws://{address[0]}:{address[1]}/session",
            timeout=STARTUP_PATIENCE,
            suppress_origin=True,
            http_no_proxy=[address[0]],
        )
        self.socket.settimeout(None)
        self.next_id = 0
        self.events = []
        self.context = None
        self.preloads = []
        self.send("session.new", {"capabilities": {}})
        self.send("session.subscribe", {"events": ["log.entryAdded"]})

    def send(self, method, params=None):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params or {}}))
        while True:
            answer = self.receive()
            if answer.get("id") == self.next_id:
                if answer.get("type") == "error":
                    raise RuntimeError(f"{method}: {answer.get('error')}: {answer.get('message')}")
                return answer["result"]
            if answer.get("type") == "event":
                self.events.append(answer)

    def receive(self):
        """The next message from Firefox."""
        text = self.socket.recv()
        if not text:  # what websocket-client returns for a close frame
            raise RuntimeError("Firefox closed its WebSocket")
        return json.loads(text)

    def load(self, url, before, conditions):
        """A new tab, at url, with scripts run before the page's own, in a window of the
        conditions' size."""
        self.context = self.send("browsingContext.create", {"type": "tab"})["context"]
        self.preloads = [
            self.send(
                "script.addPreloadScript",
                {"functionDeclaration": f"() => {{ {source} }}", "contexts": [self.context]},
            )["script"]
            for source in before
        ]
        self.size_window(conditions.width, conditions.height, conditions.phone)
        self.send(
            "browsingContext.navigate", {"context": self.context, "url": url, "wait": "interactive"}
        )

    def evaluate_to_text(self, script):
        result = self.send(
            "script.evaluate",
            {"expression": script, "target": {"context": self.context}, "awaitPromise": False},
        )
        if result["type"] == "exception":
            raise RuntimeError(f"{script}: {result['exceptionDetails'].get('text')}")
        return result["result"]["value"]

    def size_window(self, width, height, phone):
        """The tab's viewport, width by height CSS pixels; on a phone, three device pixels to
        a CSS pixel. (Firefox has no emulation of a phone's browser beyond that.)"""
        self.send(
            "browsingContext.setViewport",
            {
                "context": self.context,
                "viewport": {"width": width, "height": height},
                "devicePixelRatio": 3 if phone else 1,
            },
        )

    def press_space(self):
        self.send(
            "input.performActions",
            {
                "context": self.context,
                "actions": [
                    {
                        "type": "key",
                        "id": "keyboard",
                        "actions": [
                            {"type": "keyDown", "value": " "},
                            {"type": "keyUp", "value": " "},
                        ],
                    }
                ],
            },
        )

    def screenshot(self):
        return base64.b64decode(
            self.send("browsingContext.captureScreenshot", {"context": self.context})["data"]
        )

    def close_page(self):
        """Closes the tab; what its page reported as errors."""
        context, self.context = self.context, None
        for script in self.preloads:
            self.send("script.removePreloadScript", {"script": script})
        self.send("browsingContext.close", {"context": context})
        return [
            event["params"].get("text") or str(event["params"])
            for event in self.events
            if event["method"] == "log.entryAdded"
            and event["params"].get("level") == "error"
            and event["params"].get("source", {}).get("context") == context
        ]

    def close(self):
        self.socket.close()
        self.process.kill()
        self.process.wait()
