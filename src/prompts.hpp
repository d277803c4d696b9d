#pragma once

#include <string_view>

namespace cifre {

inline constexpr std::string_view first_prompt = "Prima cifra dopo la virgola (-1=fine): ";
inline constexpr std::string_view next_prompt = "Altra cifra (-1=fine): ";
// Shown where the console closes as the program ends.
inline constexpr std::string_view close_prompt = "Premi Invio per chiudere la finestra...";

}  // namespace cifre
