"""The texts the user reads, pinned once for the tests that run the built program.

The prompts are pinned here byte for byte, as the program must show them; the other texts are
read from src/user_texts.hpp, where the program keeps them. Importing this module checks that the
header's prompts are these, so that a prompt changed in one place and not the other fails at
once, rather than when a test waits in vain for it.
"""

import pathlib
import re

FIRST = b"Prima cifra dopo la virgola (-1=fine): "
NEXT = b"Altra cifra (-1=fine): "

_HEADER = pathlib.Path(__file__).resolve().parent.parent / "src" / "user_texts.hpp"
_TEXTS = {name: value.encode() for name, value in re.findall(
    r'std::string_view (\w+) =\s*"([^"\\]*)";', _HEADER.read_text(encoding="utf-8"))}
for _name, _pinned in (("first_prompt", FIRST), ("next_prompt", NEXT)):
    if _TEXTS.get(_name) != _pinned:
        raise SystemExit(f"{_HEADER}: {_name} is {_TEXTS.get(_name)!r}, the tests expect {_pinned!r}")

CLOSE = _TEXTS["close_prompt"]
READ_FAILURE = _TEXTS["read_failure_opening"]
WRITE_FAILURE = _TEXTS["write_failure_opening"]
MEMORY_OUT = _TEXTS["memory_out_opening"]
MEMORY_OUT_CLOSING = _TEXTS["memory_out_closing"]


def not_an_integer(quoted):
    """The message for a refused word, `quoted` as the program quotes it, without a line end."""
    return _TEXTS["not_an_integer_opening"] + quoted + _TEXTS["not_an_integer_closing"]


def out_of_range(quoted):
    return _TEXTS["out_of_range_opening"] + quoted + _TEXTS["out_of_range_closing"]


def memory_out(count):
    return MEMORY_OUT + str(count).encode() + MEMORY_OUT_CLOSING


# The same, as regular expressions over bytes, with the count of values kept as a group.
MEMORY_OUT_PATTERN = re.escape(MEMORY_OUT) + rb"(\d+)" + re.escape(MEMORY_OUT_CLOSING)
