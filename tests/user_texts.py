"""The texts the user reads, byte for byte, for the tests that run the built program.

They come from tests/expected_texts.json, which pins them once for every test, and which the
build holds to the program's own; the tests never take a text from the program.
"""

import errno
import json
import pathlib
import re

_PINNED = json.loads((pathlib.Path(__file__).resolve().parent / "expected_texts.json")
                     .read_text(encoding="utf-8"))
_TEXTS = {name: text.encode() for name, text in _PINNED["texts"].items()}

FIRST = _TEXTS["first_prompt"]
NEXT = _TEXTS["next_prompt"]
CLOSE = _TEXTS["close_prompt"]
NOT_AN_INTEGER = (_TEXTS["not_an_integer_opening"], _TEXTS["not_an_integer_closing"])
OUT_OF_RANGE = (_TEXTS["out_of_range_opening"], _TEXTS["out_of_range_closing"])
READ_FAILURE = _TEXTS["read_failure_opening"]
WRITE_FAILURE = _TEXTS["write_failure_opening"]
MEMORY_OUT = (_TEXTS["memory_out_opening"], _TEXTS["memory_out_closing"])
# The reasons the program gives, by errno code, for the codes that this system has.
REASONS = {getattr(errno, reason["errno"]): reason["text"].encode()
           for reason in _PINNED["failure_reasons"] if hasattr(errno, reason["errno"])}


def not_an_integer(quoted):
    """The message for a refused word, `quoted` as the program quotes it, without a line end."""
    return NOT_AN_INTEGER[0] + quoted + NOT_AN_INTEGER[1]


def out_of_range(quoted):
    return OUT_OF_RANGE[0] + quoted + OUT_OF_RANGE[1]


def memory_out(count):
    return MEMORY_OUT[0] + str(count).encode() + MEMORY_OUT[1]


# The same, as a regular expression over bytes, with the count of values kept as a group.
MEMORY_OUT_PATTERN = re.escape(MEMORY_OUT[0]) + rb"(\d+)" + re.escape(MEMORY_OUT[1])
