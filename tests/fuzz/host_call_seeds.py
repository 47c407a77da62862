#!/usr/bin/env python3
# Writes the seed corpus of the host-call fuzzer: a few host sessions spelled as steps, encoded
# the way host_call_fuzz.cpp reads its input (numbers from the end, texts from the front).
import os
import struct
import sys

SEARCH_TEXTS = ["", "`", "about", "help", "`p", "`pref", "`c", "`t", "`start", "`stop", "`P", "`t ",
                " `c", "qv about", "HELP", "``", "`cc", "`s"]
KEYS = ["displayname", "versionstring", "releasedatestring", "author", "updateurl", "homepageurl",
        "shortdescription", "longdescription", "advconfigstring", "readmestring", "iconfilename",
        "regexstr", "regexfilterstr", "keywordstr", "scorestr", "aliasstr", "AliasStr", "aliasstr ",
        "notifysearchcallback", ""]
# The fuzzer's Unicode texts (UTF-8), in its order.
UNICODE_TEXTS = ["\u2192 A", "\u2190 A", "? A", "Z\u00fcrich \u2192 \u6771\u4eac \U0001F600 na\u00efve",
                 "Z\u00fcrich na\u00efve", "e\u0301 \u05e9\u05dc\u05d5\u05dd", "\ud800 lone",
                 "\u2713 before\0after", "`\u2014"]
YES, NO, OK = 0, 1, 2  # positions in the fuzzer's list of answers


class Session:
    def __init__(self):
        self.front = b""
        self.back = []  # numbers in the order they are read

    def number(self, value, low, high):
        """A number in [low, high], read as the fuzzer's ConsumeIntegralInRange reads it."""
        span = high - low
        raw = value - low
        width = 0
        while width < 8 and (span >> (8 * width)) > 0:
            width += 1
        self.back += list(raw.to_bytes(width, "big")) if width else []

    def text(self, value):
        self.front += value.replace(b"\\", b"\\\\") + b"\\ "

    def step(self, op):
        self.number(op, 0, 19)

    def any_number(self, value):
        if -3 <= value <= 1:
            self.number(2, 0, 4)
            self.number(value, -3, 1)
        else:
            self.number(0, 0, 4)
            self.number(value, -2**31, 2**31 - 1)

    def init(self):
        self.step(0)
        self.number(7, 0, 9)

    def search(self, text, how=0):
        self.step(3)
        if text in SEARCH_TEXTS:
            self.number(2, 0, 5)
            self.number(SEARCH_TEXTS.index(text), 0, len(SEARCH_TEXTS) - 1)
        else:
            self.number(1, 0, 5)
            self.text(text.encode("latin-1"))
        self.number(1, 0, 15)  # a real pointer
        self.number(how, 0, 2)
        if how == 0:
            self.number(1, 0, 255)  # run

    def copy(self, text):
        self.step(9)
        self.number(2, 0, 5)
        self.text(text)
        self.number(1, 0, 7)  # no marker

    def copy_of_length(self, length):
        self.step(9)
        self.number(0, 0, 5)
        self.number(length, 0, 12000)
        self.number(1, 0, 7)

    def copy_unicode(self, text):
        """Another program copies Unicode text: one of the fuzzer's, or any bytes."""
        self.step(9)
        if isinstance(text, str):
            self.number(4, 0, 5)
            self.number(UNICODE_TEXTS.index(text), 0, len(UNICODE_TEXTS) - 1)
        else:
            self.number(5, 0, 5)
            self.text(text)

    def answer(self, which):
        self.step(11)
        self.number(which, 0, 4)

    def fetch(self, number, bound, buffers=(1, 1, 1, 1)):
        self.step(6)
        self.any_number(number)
        self.number(0, 0, 3)
        self.number(bound, -2**31, 2**31 - 1)
        if bound <= 1 << 16:
            for real in buffers:
                self.number(1 if real else 0, 0, 7)
        self.number(1, 0, 7)

    def launch(self, row):
        self.step(8)
        self.any_number(1)
        self.number(1, 0, 7)
        self.any_number(row)

    def value(self, key):
        self.step(13)
        self.text(b"")
        self.number(1, 0, 7)
        self.number(0, 0, 255)
        self.number(KEYS.index(key), 0, len(KEYS) - 1)
        self.number(0, 0, 2)
        self.number(1, 0, 7)
        self.any_number(0)

    def bytes(self):
        return self.front + bytes(reversed(self.back))


def sessions():
    s = Session()
    s.init()
    for text in (b"first", b"http://example.org/", b"www.example.org"):
        s.copy(text)
    s.search("")
    for number in (0, 1, 2, 3, -1):
        s.fetch(number, 10)
    s.launch(0)
    s.step(1)  # shutdown
    s.step(2); s.number(0, 0, 255); s.number(7, 0, 9)  # a fresh start
    s.search("")
    s.fetch(0, 260)
    yield "launch_and_restart", s

    s = Session()
    s.init()
    s.copy(b"one")
    s.copy(b"two")
    s.answer(YES)
    s.search("`c")
    s.search("`c")
    s.answer(YES)
    s.search("`t")
    s.answer(NO)
    s.search("`start")
    s.search("about", how=1)
    s.search("`p")
    yield "commands", s

    s = Session()
    s.init()
    s.copy_of_length(12000)
    s.copy_of_length(130)
    s.step(3); s.number(0, 0, 5); s.number(ord("q"), 1, 255); s.number(1, 0, 15); s.number(1, 0, 2)
    s.fetch(0, 0)
    s.fetch(0, -1)
    s.fetch(0, 1, buffers=(1, 0, 1, 0))
    s.fetch(0, 2**31 - 1)
    s.launch(-2**31)
    s.launch(2**31 - 1)
    yield "long_texts_and_bounds", s

    s = Session()
    s.init()
    for key in ("longdescription", "updateurl", "AliasStr", "notifysearchcallback"):
        s.value(key)
    s.step(13); s.text(b"vorpapi"); s.number(1, 0, 7); s.number(1, 0, 255); s.number(2, 0, 2); s.any_number(0)
    s.step(13); s.text(b""); s.number(1, 0, 7); s.number(0, 0, 255); s.number(KEYS.index("notifysearchcallback"), 0, len(KEYS) - 1)
    s.number(1, 0, 2); s.number(1, 0, 255)
    s.search("")
    s.step(5)
    yield "descriptive_values", s

    s = Session()
    s.init()
    s.step(16)
    for pick in (0, 4, 3, 9, 10):
        s.number(pick, 0, 10)
    s.step(2); s.number(1, 0, 255); s.number(7, 0, 9)
    s.copy(b"after odd settings")
    s.copy(b"and another")
    s.search("`")
    yield "odd_settings", s

    s = Session()
    s.init()
    s.copy(b"kept")
    s.copy(b"moved")
    s.step(18); s.text(b"meanwhile"); s.number(0, 0, 2)
    s.answer(YES)
    s.search("`c")
    s.step(17); s.number(1, 0, 255)
    s.launch(0)
    s.step(17); s.number(0, 0, 255)
    s.step(14)
    yield "nested_box_and_locked_clipboard", s

    # A command followed by a NUL and more: the plugin reads the text up to the NUL, so this
    # shows the information page and publishes nothing.
    s = Session()
    s.init()
    s.copy(b"one")
    s.copy(b"two")
    s.search("`\x00tail")
    s.answer(NO)
    s.search("`t\x00")
    s.search("\x00`")
    yield "nul_after_command", s

    # Texts the code page lacks characters of: copies told apart by their exact texts, a
    # launch that puts the exact text back, and a shutdown and fresh start that keep them.
    s = Session()
    s.init()
    for text in UNICODE_TEXTS:
        s.copy_unicode(text)
    s.copy(b"? A")
    s.copy_unicode("\u2192 A")
    s.copy_unicode(b"\xff\xfe ill-formed \xe2\x86")
    s.search("")
    for number in (0, 1, 2, 3):
        s.fetch(number, 200)
    s.launch(0)
    s.launch(1)
    s.step(1)  # shutdown: the data file and the exact texts read back
    s.step(2); s.number(0, 0, 255); s.number(7, 0, 9)  # a fresh start
    s.launch(2)
    s.copy_unicode("\u2190 A")
    s.step(1)
    yield "unicode_copies", s

    # A second start-up in a folder without a data file makes one of the list in memory: its
    # exact texts go with it, and "→ A" stays apart from a code page copy of "? A".
    s = Session()
    s.init()
    s.copy_unicode("\u2192 A")
    s.copy(b"? A")
    s.step(0)
    s.number(1, 0, 9)
    yield "second_start_elsewhere", s


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "host_call")
    os.makedirs(folder, exist_ok=True)
    for name, session in sessions():
        with open(os.path.join(folder, name + ".bin"), "wb") as out:
            out.write(session.bytes())


if __name__ == "__main__":
    main()
