// Every text the user reads, as tests/expected_texts.json pins it for every test, with the
// messages that the tests build from them. The tests and the fuzzer use these and never the
// program's own: a text changed in src/user_texts.hpp and not there fails to compile here, in
// one place, rather than in a test that waits in vain for it.

#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "pinned_texts.hpp"
#include "user_texts.hpp"

namespace cifre::test_support::expected {

// A message's whole line for a refused word, `quoted` as the program quotes it.
inline std::string not_an_integer(std::string_view quoted) {
  return std::string(not_an_integer_opening).append(quoted).append(not_an_integer_closing);
}
inline std::string out_of_range(std::string_view quoted) {
  return std::string(out_of_range_opening).append(quoted).append(out_of_range_closing);
}

static_assert(first_prompt == user_texts::first_prompt);
static_assert(next_prompt == user_texts::next_prompt);
static_assert(close_prompt == user_texts::close_prompt);
static_assert(not_an_integer_opening == user_texts::not_an_integer_opening);
static_assert(not_an_integer_closing == user_texts::not_an_integer_closing);
static_assert(out_of_range_opening == user_texts::out_of_range_opening);
static_assert(out_of_range_closing == user_texts::out_of_range_closing);
static_assert(read_failure_opening == user_texts::read_failure_opening);
static_assert(write_failure_opening == user_texts::write_failure_opening);
static_assert(memory_out_opening == user_texts::memory_out_opening);
static_assert(memory_out_closing == user_texts::memory_out_closing);
static_assert(code_opening == user_texts::code_opening);
static_assert(code_closing == user_texts::code_closing);
static_assert(unknown_failure == user_texts::unknown_failure);
static_assert(std::equal(failure_reasons.begin(), failure_reasons.end(),
                         user_texts::failure_reasons.begin(), user_texts::failure_reasons.end(),
                         [](const auto& pinned, const auto& program) {
                           return pinned.error == program.error && pinned.text == program.text;
                         }));

}  // namespace cifre::test_support::expected
