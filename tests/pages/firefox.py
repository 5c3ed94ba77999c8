"""Firefox, headless, spoken to in WebDriver BiDi over a WebSocket, for the web page's test.

Firefox serves WebDriver BiDi itself (Debian has no geckodriver), on a port it chooses and
names on its standard error. The WebSocket client here is the least one that talks to it:
text messages, masked as a client's must be, in frames of any length.
"""
import base64
import json
import os
import re
import socket
import struct
import subprocess
import threading

STARTUP_PATIENCE = 240  # seconds for Firefox to start listening, however loaded the machine


class WebSocket:
    """A WebSocket client's side of one connection: JSON messages out and in."""

    def __init__(self, host, port, path):
        self.socket = socket.create_connection((host, port), timeout=STARTUP_PATIENCE)
        self.socket.settimeout(None)
        key = base64.b64encode(os.urandom(16)).decode()
        self.socket.sendall(
            f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n"
            .encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.receive_some()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError(f"Firefox refused the WebSocket: {head.decode(errors='replace')}")

    def receive_some(self):
        chunk = self.socket.recv(65536)
        if not chunk:
            raise RuntimeError("Firefox closed its WebSocket")
        return chunk

    def take(self, count):
        while len(self.buffer) < count:
            self.buffer += self.receive_some()
        taken, self.buffer = self.buffer[:count], self.buffer[count:]
        return taken

    def send(self, message):
        data = json.dumps(message).encode()
        if len(data) < 126:
            length = bytes([0x80 | len(data)])
        elif len(data) < 1 << 16:
            length = bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            length = bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        masked = bytes(byte ^ mask[i % 4] for i, byte in enumerate(data))
        self.socket.sendall(bytes([0x81]) + length + mask + masked)  # one final text frame

    def receive(self):
        message = b""
        while True:
            first, second = self.take(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self.take(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self.take(8))[0]
            payload = self.take(length)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise RuntimeError("Firefox closed its WebSocket")
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if first & 0x80:
                    return json.loads(message)

    def close(self):
        self.socket.close()


class Firefox:
    """Headless Firefox: one tab at a time, its viewport and device pixels emulated."""
    engine = "firefox"

    def __init__(self, firefox, profile):
        self.process = subprocess.Popen(
            [firefox, "--headless", "--no-remote", "--profile", profile,
             "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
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
        self.socket = WebSocket(*address, "/session")
        self.next_id = 0
        self.events = []
        self.context = None
        self.preloads = []
        self.send("session.new", {"capabilities": {}})
        self.send("session.subscribe", {"events": ["log.entryAdded"]})

    def send(self, method, params=None):
        self.next_id += 1
        self.socket.send({"id": self.next_id, "method": method, "params": params or {}})
        while True:
            answer = self.socket.receive()
            if answer.get("id") == self.next_id:
                if answer.get("type") == "error":
                    raise RuntimeError(f"{method}: {answer.get('error')}: {answer.get('message')}")
                return answer["result"]
            if answer.get("type") == "event":
                self.events.append(answer)

    def open(self, url, before=()):
        """A new tab, at url, with scripts run before the page's own."""
        self.context = self.send("browsingContext.create", {"type": "tab"})["context"]
        self.preloads = [
            self.send("script.addPreloadScript",
                      {"functionDeclaration": f"() => {{ {source} }}", "contexts": [self.context]})
            ["script"] for source in before]
        self.size_window(1280, 800, False)
        self.send("browsingContext.navigate",
                  {"context": self.context, "url": url, "wait": "interactive"})

    def evaluate(self, expression):
        result = self.send("script.evaluate", {
            "expression": f"(() => {{ const text = JSON.stringify((\n{expression}\n)); "
                          "return text === undefined ? 'null' : text; })()",
            "target": {"context": self.context}, "awaitPromise": False})
        if result["type"] == "exception":
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return json.loads(result["result"]["value"])

    def size_window(self, width, height, phone):
        """The tab's viewport, width by height CSS pixels; on a phone, three device pixels to
        a CSS pixel. (Firefox has no emulation of a phone's browser beyond that.)"""
        self.send("browsingContext.setViewport",
                  {"context": self.context, "viewport": {"width": width, "height": height},
                   "devicePixelRatio": 3 if phone else 1})

    def emulate_touch(self, enabled):
        return False  # Firefox's WebDriver BiDi has no touch screen to offer

    def press_space(self):
        self.send("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard",
             "actions": [{"type": "keyDown", "value": " "}, {"type": "keyUp", "value": " "}]}]})

    def accessible_names(self):
        return None  # WebDriver BiDi gives no accessibility tree

    def screenshot(self):
        return base64.b64decode(
            self.send("browsingContext.captureScreenshot", {"context": self.context})["data"])

    def close_page(self):
        """Closes the tab; what its page reported as errors."""
        context, self.context = self.context, None
        for script in self.preloads:
            self.send("script.removePreloadScript", {"script": script})
        self.send("browsingContext.close", {"context": context})
        return [event["params"].get("text") or str(event["params"])
                for event in self.events
                if event["method"] == "log.entryAdded" and event["params"].get("level") == "error"
                and event["params"].get("source", {}).get("context") == context]

    def close(self):
        self.socket.close()
        self.process.kill()
        self.process.wait()
