// The straightforward formulation of the dialogue, as the yardstick for cifre's speed: formatted
// extraction into a 32-bit integer, standard input tied to standard output so that every read
// flushes the pending prompt, and a growable array.
#include <cstdint>
#include <iostream>
#include <vector>

int main() {
  std::vector<std::int32_t> values;
  std::int32_t value = 0;
  std::cout << "Prima cifra dopo la virgola (-1=fine): ";
  std::cin >> value;
  while (value != -1) {
    values.push_back(value);
    std::cout << "Altra cifra (-1=fine): ";
    std::cin >> value;
  }
  std::cout << "3.";
  for (std::size_t index = 0; index < values.size(); ++index) std::cout << values[index];
  std::cout << std::endl;
  return 0;
}
