#pragma once

#include <cstddef>

namespace cifre {

// The fast path for the usual shape of redirected input: whole numbers, each an optional sign
// and one to ten digits, within the signed 32-bit range and followed by white space. EntryReader
// takes every entry a byte at a time with the bookkeeping that words, refusals and reads need;
// this takes a run of plain values straight from the reader's buffer into the store's block, with
// nothing kept per entry but the value itself.
//
// It assumes only that `text` ends, at `text_end`, in a byte that is neither a digit nor white
// space (the reader's sentinel), and it hands over at the start of anything else: -1, a word with
// any other byte, too many digits, a value out of range, a number that `text_end` may cut short,
// or a block with too little room. So EntryReader keeps the one definition of a word, and the
// fuzzer holds the two to it.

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
