#pragma once

#include <string_view>

// Every text the user reads from the dialogue, in one place: the prompts, what a refused word is
// told, the openings of the messages and the close prompt. The system's own reasons for a failure
// are in failure_reason.cpp.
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

}  // namespace cifre::user_texts
