# Writes OUTPUT, a C++ header of the texts that tests/expected_texts.json pins, from INPUT; run
# by tests/support/CMakeLists.txt when it configures.
file(READ ${INPUT} json)

# A C++ string literal of `text`.
function(literal text variable)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${variable} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(header "// Made by tests/support/pinned_texts.cmake from tests/expected_texts.json.\n")
string(APPEND header "#pragma once\n\n")
string(APPEND header "#include <array>\n#include <cerrno>\n#include <string_view>\n\n")
string(APPEND header "#include \"user_texts.hpp\"\n\nnamespace cifre::test_support::expected {\n\n")
string(JSON count LENGTH "${json}" texts)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name MEMBER "${json}" texts ${index})
  string(JSON text GET "${json}" texts ${name})
  literal("${text}" value)
  string(APPEND header "inline constexpr std::string_view ${name} = ${value};\n")
endforeach()

string(JSON count LENGTH "${json}" failure_reasons)
math(EXPR last "${count} - 1")
set(reasons)
foreach(index RANGE ${last})
  string(JSON name GET "${json}" failure_reasons ${index} name)
  string(JSON code GET "${json}" failure_reasons ${index} errno)
  string(JSON text GET "${json}" failure_reasons ${index} text)
  literal("${text}" value)
  string(APPEND header "inline constexpr std::string_view ${name} = ${value};\n")
  # Each where the system has its code: not every system has every one.
  string(APPEND reasons
         "#ifdef ${code}\n    user_texts::FailureReason{${code}, ${name}},\n#endif\n")
endforeach()
string(APPEND header "\ninline constexpr std::array failure_reasons = {\n${reasons}};\n")
string(APPEND header "\n}  // namespace cifre::test_support::expected\n")
file(WRITE ${OUTPUT} "${header}")
