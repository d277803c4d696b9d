// The straightforward formulation of the dialogue, as the yardstick for cifre's speed: formatted
// extraction into a 32-bit integer, standard input tied to standard output so that every read
// flushes the pending prompt, and a growable array. Its prompts are the program's own.
#include <cstdint>
#include <iostream>
#include <vector>

#include "user_texts.hpp"

int main() {
  std::vector<std::int32_t> values;
  std::int32_t value = 0;
  std::cout << cifre::user_texts::first_prompt;
  // Input that ends, or that is not a number, ends the entry too, rather than storing the 0 that
  // a failed extraction leaves, for ever.
  while (std::cin >> value && value != -1) {
    values.push_back(value);
    std::cout << cifre::user_texts::next_prompt;
  }
  std::cout << "3.";
  for (std::size_t index = 0; index < values.size(); ++index) std::cout << values[index];
  std::cout << std::endl;
  return 0;
}
