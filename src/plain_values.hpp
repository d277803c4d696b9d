// The fast path: runs of plain values taken straight from the reader's buffer into the store.

#pragma once

#include <cstddef>

namespace cifre {

// The fast path for the usual shape of redirected input: whole numbers, each an optional minus
// sign and one to ten digits, within the signed 32-bit range and between white space. EntryReader
// takes every entry a byte at a time with the bookkeeping that words, refusals and reads need;
// this takes a run of plain values straight from the reader's buffer into the store's block, with
// nothing kept per entry but the value itself.
//
// It assumes only that `text` ends, at `text_end`, in a byte that is neither a digit nor white
// space (the reader's sentinel), and it starts only at white space. It hands over at the start of
// anything else: -1, a plus sign, a word with any other byte, eleven digits or more, nine or ten
// with a leading zero that leave the value below 100,000,000, a value out of range, an entry in
// the last twelve bytes before `text_end` (which the next read may go on), or a block with too
// little room. So EntryReader keeps the one definition of a word, and the fuzzer holds the two to
// it.

struct PlainValuesTaken {
  const char* next;       // the first byte not taken
  unsigned char* cursor;  // just past the last value stored
  std::size_t count;      // of values taken
  bool room_ran_out;      // what stopped the run was the room left, not the text
};

// Takes plain values from `text` on, each stored as value_code encodes it from `cursor` on, as
// long as value_code::max_size bytes of room are left before `room_end`.
PlainValuesTaken take_plain_values(const char* text, const char* text_end, unsigned char* cursor,
                                   const unsigned char* room_end);

}  // namespace cifre
