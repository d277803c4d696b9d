"""The texts the user reads, written out byte for byte for the tests that run the built program.

The tests use these and never the program's own. Importing this module checks that
src/user_texts.hpp says the same, so that a text changed in one place and not the other fails
at once, rather than when a test waits in vain for it.
"""

import errno
import pathlib
import re

FIRST = b"Prima cifra dopo la virgola (-1=fine): "
NEXT = b"Altra cifra (-1=fine): "
CLOSE = b"Premi Invio per chiudere la finestra..."
NOT_AN_INTEGER = (b"Valore non valido: ", b" (serve un numero intero)")
OUT_OF_RANGE = (b"Valore fuori intervallo: ", b" (ammessi da -2147483648 a 2147483647)")
READ_FAILURE = b"cifre: errore di lettura: "
WRITE_FAILURE = b"cifre: errore di scrittura: "
MEMORY_OUT = (b"cifre: memoria esaurita dopo ", b" valori: l'inserimento finisce qui")
# The reasons the program gives for the failures that these tests bring about, by errno code.
REASONS = {
    errno.EBADF: b"descrittore di file non valido",
    errno.EFBIG: b"file troppo grande",
    errno.EISDIR: b"si tratta di una directory",
    errno.ENOSPC: b"spazio esaurito sul dispositivo",
    errno.EPIPE: b"pipe chiusa da chi leggeva",
}


def not_an_integer(quoted):
    """The message for a refused word, `quoted` as the program quotes it, without a line end."""
    return NOT_AN_INTEGER[0] + quoted + NOT_AN_INTEGER[1]


def out_of_range(quoted):
    return OUT_OF_RANGE[0] + quoted + OUT_OF_RANGE[1]


def memory_out(count):
    return MEMORY_OUT[0] + str(count).encode() + MEMORY_OUT[1]


# The same, as a regular expression over bytes, with the count of values kept as a group.
MEMORY_OUT_PATTERN = re.escape(MEMORY_OUT[0]) + rb"(\d+)" + re.escape(MEMORY_OUT[1])


def _check_against_the_program():
    header = pathlib.Path(__file__).resolve().parent.parent / "src" / "user_texts.hpp"
    source = header.read_text(encoding="utf-8")
    texts = {name: value.encode() for name, value in re.findall(
        r'std::string_view (\w+) =\s*"([^"\\]*)";', source)}
    reasons = {getattr(errno, name): text.encode() for name, text in re.findall(
        r'FailureReason\{(E[A-Z]+), "([^"\\]*)"\}', source) if hasattr(errno, name)}
    pinned = {
        "first_prompt": FIRST, "next_prompt": NEXT, "close_prompt": CLOSE,
        "not_an_integer_opening": NOT_AN_INTEGER[0], "not_an_integer_closing": NOT_AN_INTEGER[1],
        "out_of_range_opening": OUT_OF_RANGE[0], "out_of_range_closing": OUT_OF_RANGE[1],
        "read_failure_opening": READ_FAILURE, "write_failure_opening": WRITE_FAILURE,
        "memory_out_opening": MEMORY_OUT[0], "memory_out_closing": MEMORY_OUT[1],
    }
    differ = [name for name, text in pinned.items() if texts.get(name) != text]
    differ += [errno.errorcode[code] for code, text in REASONS.items() if reasons.get(code) != text]
    if differ:
        raise SystemExit(f"{header} does not say what tests/user_texts.py pins: {differ}")


_check_against_the_program()
