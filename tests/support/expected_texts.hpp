#pragma once

// Every text the user reads, written out byte for byte for the tests and the fuzzer, which use
// these and never the program's own: a text changed in src/user_texts.hpp fails to compile here,
// in one place, rather than in a test that waits in vain for it.

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "user_texts.hpp"

namespace cifre::test_support::expected {

inline constexpr std::string_view first_prompt = "Prima cifra dopo la virgola (-1=fine): ";
inline constexpr std::string_view next_prompt = "Altra cifra (-1=fine): ";
inline constexpr std::string_view close_prompt = "Premi Invio per chiudere la finestra...";
inline constexpr std::string_view not_an_integer_opening = "Valore non valido: ";
inline constexpr std::string_view not_an_integer_closing = " (serve un numero intero)";
inline constexpr std::string_view out_of_range_opening = "Valore fuori intervallo: ";
inline constexpr std::string_view out_of_range_closing = " (ammessi da -2147483648 a 2147483647)";
inline constexpr std::string_view read_failure_opening = "cifre: errore di lettura: ";
inline constexpr std::string_view write_failure_opening = "cifre: errore di scrittura: ";
inline constexpr std::string_view memory_out_opening = "cifre: memoria esaurita dopo ";
inline constexpr std::string_view memory_out_closing = " valori: l'inserimento finisce qui";
inline constexpr std::string_view code_opening = " (codice ";
inline constexpr std::string_view code_closing = ")";
inline constexpr std::string_view unknown_failure = "errore di sistema";
inline constexpr std::string_view no_space = "spazio esaurito sul dispositivo";
inline constexpr std::string_view reader_left = "pipe chiusa da chi leggeva";
inline constexpr std::string_view input_output_error = "errore di input/output";
inline constexpr std::string_view directory = "si tratta di una directory";
inline constexpr std::string_view bad_descriptor = "descrittore di file non valido";
inline constexpr std::string_view file_too_large = "file troppo grande";
inline constexpr std::string_view disk_quota = "quota del disco superata";
inline constexpr std::string_view invalid_argument = "argomento non valido";
inline constexpr std::string_view permission_denied = "permesso negato";
inline constexpr std::string_view read_only_file_system = "file system in sola lettura";

inline constexpr std::array failure_reasons = {
    user_texts::FailureReason{ENOSPC, no_space},
    user_texts::FailureReason{EPIPE, reader_left},
    user_texts::FailureReason{EIO, input_output_error},
    user_texts::FailureReason{EISDIR, directory},
    user_texts::FailureReason{EBADF, bad_descriptor},
    user_texts::FailureReason{EFBIG, file_too_large},
#ifdef EDQUOT
    user_texts::FailureReason{EDQUOT, disk_quota},
#endif
    user_texts::FailureReason{EINVAL, invalid_argument},
    user_texts::FailureReason{EACCES, permission_denied},
    user_texts::FailureReason{EROFS, read_only_file_system},
};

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
