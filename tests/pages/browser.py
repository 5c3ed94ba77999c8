"""What the web page's test asks of a browser: the calls every engine answers, and what
only some engines can do, which each engine's driver declares.

A driver is a subclass of `Browser`. It answers every abstract method and states each
capability (`CAPABILITIES`) as True or False; where it states True, it implements the
method or the condition that the capability is. The test asks the capability, never which
engine it is.
"""

import abc
import dataclasses
import json

# What only some engines let a test emulate or read: each capability, and the method that
# uses it, or None where the capability is a condition a page is opened in (`Conditions`).
CAPABILITIES = {
    "touch_screen": "emulate_touch",
    "accessibility_tree": "accessible_names",
    "screenshots": "screenshot",
    "reduced_motion": None,
    "slow_processor": None,
    "scripts_off": None,
}


@dataclasses.dataclass(frozen=True)
class Conditions:
    """What a page is opened in, from before its first script: a window of width x height
    CSS pixels, a phone's or not (what each engine makes of a phone, `Browser.size_window`
    says); and, where the engine can emulate them, reduced motion asked for, a processor
    slowed down that many times, and JavaScript on or off."""

    width: int = 1280
    height: int = 800
    phone: bool = False
    reduced_motion: bool = False
    slowdown: int = 1
    scripts: bool = True

    def needs(self):
        """The capabilities a browser must have to open a page in these conditions."""
        asked = {
            "reduced_motion": self.reduced_motion,
            "slow_processor": self.slowdown != 1,
            "scripts_off": not self.scripts,
        }
        return [capability for capability, wanted in asked.items() if wanted]


def returning_json(expression):
    """A script whose value is the value of a JavaScript expression as JSON text, 'null'
    where it is undefined: what every engine hands back alike."""
    return (
        f"(() => {{ const text = JSON.stringify((\n{expression}\n)); "
        "return text === undefined ? 'null' : text; })()"
    )


class Browser(abc.ABC):
    """A browser of one engine showing one page at a time."""

    engine: str  # the engine's name, as the test's messages give it
    touch_screen: bool  # emulate_touch: a touch screen without a keyboard, or none
    accessibility_tree: bool  # accessible_names: what assistive technology meets
    screenshots: bool  # screenshot: a picture of the page as shown
    reduced_motion: bool  # Conditions.reduced_motion: a system that asks for reduced motion
    slow_processor: bool  # Conditions.slowdown: a processor that many times slower
    scripts_off: bool  # Conditions.scripts: JavaScript turned off

    def __init_subclass__(cls, **options):
        """Refuses a driver that leaves a capability unstated, or states one whose method it
        does not implement."""
        super().__init_subclass__(**options)
        unstated = [name for name in ["engine", *CAPABILITIES] if not hasattr(cls, name)]
        if unstated:
            raise TypeError(f"{cls.__name__} does not state {', '.join(unstated)}")
        for capability, method in CAPABILITIES.items():
            if (
                method
                and getattr(cls, capability)
                and getattr(cls, method) is getattr(Browser, method)
            ):
                raise TypeError(f"{cls.__name__} states {capability} but has no {method}")

    def open(self, url, before=(), conditions=Conditions()):
        """A new page at url, with scripts run before the page's own, in the conditions."""
        lacking = [capability for capability in conditions.needs() if not getattr(self, capability)]
        if lacking:
            raise NotImplementedError(f"{self.engine} cannot emulate {', '.join(lacking)}")
        self.load(url, list(before), conditions)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page, as JSON carries it (None where
        it is undefined)."""
        return json.loads(self.evaluate_to_text(returning_json(expression)))

    @abc.abstractmethod
    def load(self, url, before, conditions):
        """Opens a new page at url, the scripts before run before its own, in conditions
        that this engine can emulate."""

    @abc.abstractmethod
    def evaluate_to_text(self, script):
        """The value of a script whose value is a string, evaluated in the page; a
        RuntimeError where it throws."""

    @abc.abstractmethod
    def size_window(self, width, height, phone):
        """The page's window, width by height CSS pixels, a phone's or not."""

    @abc.abstractmethod
    def press_space(self):
        """The space bar pressed and let go, as the keyboard delivers it to the page."""

    @abc.abstractmethod
    def close_page(self):
        """Closes the page; what it reported as errors."""

    @abc.abstractmethod
    def close(self):
        """Ends the browser; the test ends whatever processes of it are left."""

    def emulate_touch(self, enabled):
        """A touch screen without a keyboard, or none (where touch_screen)."""
        raise NotImplementedError(f"{self.engine} emulates no touch screen")

    def accessible_names(self):
        """What assistive technology meets on the page: (role, name) pairs (where
        accessibility_tree)."""
        raise NotImplementedError(f"{self.engine} shows no accessibility tree")

    def screenshot(self):
        """A PNG picture of the page as shown (where screenshots)."""
        raise NotImplementedError(f"{self.engine} takes no picture of a page")
