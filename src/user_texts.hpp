// Every text of the program's own that the user reads, in one place: the prompts, what a
// refused word is told, the messages and the reasons they give, and the close prompt. Only the
// system's own words for a failure that the table below does not hold come from elsewhere.

#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "failure_reason.hpp"

namespace cifre::user_texts {

inline constexpr std::string_view first_prompt = "Prima cifra dopo la virgola (-1=fine): ";
inline constexpr std::string_view next_prompt = "Altra cifra (-1=fine): ";
// Shown where the console closes as the program ends.
inline constexpr std::string_view close_prompt = "Premi Invio per chiudere la finestra...";

// A refused word is quoted between an opening and a closing.
inline constexpr std::string_view not_an_integer_opening = "Valore non valido: ";
inline constexpr std::string_view not_an_integer_closing = " (serve un numero intero)";
inline constexpr std::string_view out_of_range_opening = "Valore fuori intervallo: ";
inline constexpr std::string_view out_of_range_closing = " (ammessi da -2147483648 a 2147483647)";

// Followed by the reason.
inline constexpr std::string_view read_failure_opening = "cifre: errore di lettura: ";
inline constexpr std::string_view write_failure_opening = "cifre: errore di scrittura: ";
// Around the count of the values kept.
inline constexpr std::string_view memory_out_opening = "cifre: memoria esaurita dopo ";
inline constexpr std::string_view memory_out_closing = " valori: l'inserimento finisce qui";

// The reasons for the failures that a read or a write can meet, by errno-style code, the same on
// every system.
struct FailureReason {
  ErrorCode error;
  std::string_view text;
};
inline constexpr std::array failure_reasons = {
    FailureReason{ENOSPC, "spazio esaurito sul dispositivo"},
    FailureReason{EPIPE, "pipe chiusa da chi leggeva"},
    FailureReason{EIO, "errore di input/output"},
    FailureReason{EISDIR, "si tratta di una directory"},
    FailureReason{EBADF, "descrittore di file non valido"},
    FailureReason{EFBIG, "file troppo grande"},
    FailureReason{disk_quota_exceeded, "quota del disco superata"},
    FailureReason{EINVAL, "argomento non valido"},
    FailureReason{EACCES, "permesso negato"},
    FailureReason{EROFS, "file system in sola lettura"},
};
// The reason for a failure that reading or writing can meet, from the table above; empty for a
// code the table does not hold.
constexpr std::string_view italian_reason(ErrorCode error) {
  const auto* const found =
      std::find_if(failure_reasons.begin(), failure_reasons.end(),
                   [&](const FailureReason& reason) { return reason.error == error; });
  return found != failure_reasons.end() ? found->text : std::string_view();
}
// After the system's own words for any other failure, around the code to look up.
inline constexpr std::string_view code_opening = " (codice ";
inline constexpr std::string_view code_closing = ")";
// Where the system has no words for it either.
inline constexpr std::string_view unknown_failure = "errore di sistema";

}  // namespace cifre::user_texts
