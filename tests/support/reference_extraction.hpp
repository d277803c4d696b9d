// The entries of a text as the standard formatted extraction of a signed 32-bit integer reads
// them, with the reader's rule for a failed extraction added: the word it stopped in is
// discarded up to the next white space. Tests and the fuzzer hold EntryReader to this.

#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "entry_reader.hpp"

namespace cifre::test_support {

struct ReferenceEntry {
  Entry::Kind kind;
  std::int32_t value = 0;  // for Entry::Kind::value
  std::string word = {};   // for the rejected kinds: the whole discarded word

  bool operator==(const ReferenceEntry&) const = default;
};

// The entries of `text`, then the end of the input; with `starts`, where each entry starts.
inline std::vector<ReferenceEntry> reference_entries(const std::string& text,
                                                     std::vector<std::size_t>* starts = nullptr) {
  std::istringstream in(text);
  std::vector<ReferenceEntry> entries;
  for (;;) {
    in >> std::ws;
    if (in.eof()) break;
    const std::streampos word_start = in.tellg();
    if (starts != nullptr) starts->push_back(static_cast<std::size_t>(word_start));
    std::int32_t value = 0;
    if (in >> value) {
      entries.push_back({Entry::Kind::value, value});
      continue;
    }
    // A failed extraction stores 0 when no digits were found, the nearest bound when too many.
    const Entry::Kind kind = value == 0 ? Entry::Kind::not_an_integer : Entry::Kind::out_of_range;
    in.clear();
    in.seekg(word_start);
    std::string word;
    in >> word;
    entries.push_back({kind, 0, word});
  }
  entries.push_back({Entry::Kind::end_of_input});
  return entries;
}

}  // namespace cifre::test_support
