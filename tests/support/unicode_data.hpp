#pragma once

// Unicode's own account of the characters that a quoted word shows escaped, read from the
// Unicode Character Database's files (Debian's unicode-data package), for the tests and the
// fuzzer to hold the program to: nothing here comes from the program.

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cifre::test_support {

inline constexpr char32_t code_points = 0x110000;

struct UnicodeEscapedSet {
  std::string version;        // as DerivedCoreProperties.txt names it, such as "15.0.0"
  std::vector<bool> escaped;  // by code point, U+0000 to U+10FFFF
};

namespace unicode_data_detail {

inline std::ifstream open(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path + " (Debian's unicode-data)");
  return file;
}

// The fields of a line, split at semicolons, trimmed, the comment dropped.
inline std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  const std::string data = line.substr(0, line.find('#'));
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = data.find(';', start);
    std::string field = data.substr(start, end == std::string::npos ? end : end - start);
    const std::size_t first = field.find_first_not_of(' ');
    const std::size_t last = field.find_last_not_of(' ');
    fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

inline void mark(std::vector<bool>& escaped, char32_t first, char32_t last) {
  for (char32_t code_point = first; code_point <= last; ++code_point) escaped[code_point] = true;
}

inline char32_t code_point_of(const std::string& hex) {
  return static_cast<char32_t>(std::stoul(hex, nullptr, 16));
}

}  // namespace unicode_data_detail

// The controls (Cc), the format characters (Cf), the space separators (Zs) but U+0020, the line
// and paragraph separators (Zl, Zp), and every Default_Ignorable_Code_Point, from the files in
// `folder`: UnicodeData.txt and DerivedCoreProperties.txt.
inline UnicodeEscapedSet read_escaped_set(const std::string& folder) {
  using namespace unicode_data_detail;
  UnicodeEscapedSet set{"", std::vector<bool>(code_points)};
  std::ifstream characters = open(folder + "/UnicodeData.txt");
  char32_t range_start = 0;
  for (std::string line; std::getline(characters, line);) {
    const std::vector<std::string> fields = fields_of(line);
    if (fields.size() < 3) continue;
    const char32_t code_point = code_point_of(fields[0]);
    const std::string& name = fields[1];
    const std::string& category = fields[2];
    // A range of like characters is given by its first and its last.
    if (name.ends_with(", First>")) {
      range_start = code_point;
      continue;
    }
    const char32_t first = name.ends_with(", Last>") ? range_start : code_point;
    if (category == "Cc" || category == "Cf" || category == "Zl" || category == "Zp" ||
        (category == "Zs" && code_point != U' ')) {
      mark(set.escaped, first, code_point);
    }
  }
  std::ifstream properties = open(folder + "/DerivedCoreProperties.txt");
  for (std::string line; std::getline(properties, line);) {
    const std::string version_opening = "# DerivedCoreProperties-";
    if (line.starts_with(version_opening)) {
      set.version = line.substr(version_opening.size(), line.find(".txt") - version_opening.size());
    }
    const std::vector<std::string> fields = fields_of(line);
    if (fields.size() < 2 || fields[1] != "Default_Ignorable_Code_Point") continue;
    const std::size_t dots = fields[0].find("..");
    const char32_t first = code_point_of(fields[0].substr(0, dots));
    mark(set.escaped, first,
         dots == std::string::npos ? first : code_point_of(fields[0].substr(dots + 2)));
  }
  return set;
}

}  // namespace cifre::test_support
