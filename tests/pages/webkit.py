#!/usr/bin/env python3
"""WebKit, as WebKitGTK (WebKit2 4.1 on GTK 3, through PyGObject), for the web page's test.

WebKitGTK has no headless mode, and its WebDriver drives a browser whose toolbar keeps its
window wider than a phone, so the test starts an X server of its own (Xvfb) and this file,
run as a program on it, shows one web view alone in a window of exactly the size asked for
and takes commands: one JSON line in on standard input, one JSON line out on standard
output. `WebKit` is the test's side of it.
"""

import json
import os
import subprocess
import sys

from browser import Browser

SCREEN = "3840x2160x24"  # the largest window the test asks for, and then some

# Sent to the page before its own scripts: what it reports as errors, passed to this program.
ERRORS = """(() => {
  const report = (text) => window.webkit.messageHandlers.pageErrors.postMessage(String(text));
  addEventListener('error', (event) => report(
    event.message || 'error loading ' + (event.target && event.target.src)), true);
  addEventListener('unhandledrejection', (event) => report('unhandled rejection: ' + event.reason));
  const error = console.error;
  console.error = function (...args) { report(args.join(' ')); return error.apply(this, args); };
})();"""


class WebKit(Browser):
    """WebKitGTK on an X server of its own: one page at a time, in a window of its own size."""

    engine = "webkit"
    # WebKitGTK emulates no touch screen, media features or slower processor, and gives its
    # accessibility tree to no embedder; with JavaScript turned off it evaluates none of the
    # test's scripts either, and a picture of the view would need cairo's Python bindings.
    touch_screen = False
    accessibility_tree = False
    screenshots = False
    reduced_motion = False
    slow_processor = False
    scripts_off = False

    def __init__(self, xvfb, python, profile):
        display_read, display_write = os.pipe()
        self.server = subprocess.Popen(
            [xvfb, "-displayfd", str(display_write), "-screen", "0", SCREEN, "-nolisten", "tcp"],
            pass_fds=(display_write,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(display_write)
        with os.fdopen(display_read) as told:
            display = told.readline().strip()  # written once the server takes clients
        if not display:
            self.server.wait()
            raise RuntimeError("Xvfb did not start")
        environment = dict(
            os.environ,
            DISPLAY=f":{display}",
            HOME=profile,
            XDG_CACHE_HOME=profile,
            XDG_DATA_HOME=profile,
            XDG_CONFIG_HOME=profile,
            XDG_RUNTIME_DIR=profile,
        )
        environment.pop("WAYLAND_DISPLAY", None)
        self.view = subprocess.Popen(
            [python, os.path.abspath(__file__)],
            env=environment,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
        )

    def send(self, **command):
        self.view.stdin.write(json.dumps(command).encode() + b"\n")
        self.view.stdin.flush()
        answer = self.view.stdout.readline()
        if not answer:
            raise RuntimeError("WebKit's window closed")
        answer = json.loads(answer)
        if "error" in answer:
            raise RuntimeError(answer["error"])
        return answer.get("value")

    def load(self, url, before, conditions):
        """A new page, at url, with scripts run before the page's own, in a window of the
        conditions' size."""
        self.size_window(conditions.width, conditions.height, conditions.phone)
        self.send(open=url, before=before)

    def evaluate_to_text(self, script):
        return self.send(evaluate=script)

    def size_window(self, width, height, phone):
        """The page's window, width by height CSS pixels. WebKitGTK has no emulation of a
        phone: a phone is its screen's size, at one device pixel to a CSS pixel."""
        self.send(size=[width, height])

    def press_space(self):
        self.send(key=" ")

    def close_page(self):
        """Closes the page; what it reported as errors."""
        return self.send(close=True)

    def close(self):
        for process in (self.view, self.server):
            process.kill()
            process.wait()


def serve():
    """Shows one web view in a window and carries out the test's commands on it."""
    import gi

    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    gi.require_version("WebKit2", "4.1")
    from gi.repository import GLib, Gdk, Gtk, WebKit2

    window = Gtk.Window()
    window.set_default_size(1280, 800)
    window.set_decorated(False)
    state = {"view": None, "errors": []}
    context = WebKit2.WebContext.new_ephemeral()
    context.set_cache_model(WebKit2.CacheModel.DOCUMENT_VIEWER)

    def answer(**reply):
        sys.stdout.write(json.dumps(reply) + "\n")
        sys.stdout.flush()

    def on_error(_manager, result):
        value = result.get_js_value() if hasattr(result, "get_js_value") else result
        state["errors"].append(value.to_string())

    def open_page(url, before):
        if state["view"]:
            window.remove(state["view"])
            state["view"].destroy()
        scripts = WebKit2.UserContentManager()
        scripts.connect("script-message-received::pageErrors", on_error)
        scripts.register_script_message_handler("pageErrors")
        for source in [ERRORS, *before]:
            scripts.add_script(
                WebKit2.UserScript.new(
                    source,
                    WebKit2.UserContentInjectedFrames.TOP_FRAME,
                    WebKit2.UserScriptInjectionTime.START,
                    None,
                    None,
                )
            )
        view = WebKit2.WebView(web_context=context, user_content_manager=scripts)
        view.get_settings().set_allow_file_access_from_file_urls(False)
        state["view"], state["errors"] = view, []
        window.add(view)
        window.show_all()

        def loading(view, event):  # answered once the new page is the view's, not the last one
            if event == WebKit2.LoadEvent.COMMITTED:
                view.disconnect(handlers[0])
                view.disconnect(handlers[1])
                answer()

        def failed(view, _event, uri, error):
            view.disconnect(handlers[0])
            view.disconnect(handlers[1])
            answer(error=f"{uri}: {error.message}")
            return True

        handlers = [view.connect("load-changed", loading), view.connect("load-failed", failed)]
        view.load_uri(url)

    def evaluate(script):
        def done(view, result):
            try:
                answer(value=view.evaluate_javascript_finish(result).to_string())
            except GLib.Error as error:
                answer(error=f"{script}: {error.message}")

        state["view"].evaluate_javascript(script, -1, None, None, None, done)

    def press(key):
        # A key press and release as the window system delivers them, to the focused view.
        view = state["view"]
        view.grab_focus()
        keyboard = Gdk.Display.get_default().get_default_seat().get_keyboard()
        keyval = Gdk.unicode_to_keyval(ord(key))
        code = (
            Gdk.Keymap.get_for_display(Gdk.Display.get_default())
            .get_entries_for_keyval(keyval)[1][0]
            .keycode
        )
        for kind in (Gdk.EventType.KEY_PRESS, Gdk.EventType.KEY_RELEASE):
            event = Gdk.Event.new(kind)
            event.key.window = view.get_window()
            event.key.keyval = keyval
            event.key.hardware_keycode = code
            event.key.time = Gtk.get_current_event_time()
            event.set_device(keyboard)
            Gtk.main_do_event(event)
        answer()

    def command(source, _condition):
        line = source.readline()
        if not line:
            Gtk.main_quit()
            return False
        request = json.loads(line)
        if "open" in request:
            open_page(request["open"], request["before"])
        elif "evaluate" in request:
            evaluate(request["evaluate"])
        elif "size" in request:
            window.resize(*request["size"])
            answer()
        elif "key" in request:
            press(request["key"])
        elif "close" in request:
            errors = state["errors"]
            if state["view"]:
                window.remove(state["view"])
                state["view"].destroy()
            state["view"], state["errors"] = None, []
            answer(value=errors)
        return True

    GLib.io_add_watch(sys.stdin, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, command)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    serve()
