// Unicode's own account of the characters that a quoted word shows escaped, read from the
// Unicode Character Database's files (Debian's unicode-data package), for the tests and the
// fuzzer to hold the program to: nothing here comes from the program.

#pragma once

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cifre::test_support {

inline constexpr char32_t code_points = 0x110000;

// By code point, U+0000 to U+10FFFF.
struct UnicodeEscapedSet {
  std::string version;  // of the files, as DerivedCoreProperties.txt names it, such as "16.0.0"
  std::vector<bool> escaped;
  std::vector<bool> grapheme_extend;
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

// major * 100 + minor of a version such as "15.0.0" or "15.0".
inline unsigned age_of(const std::string& version) {
  const std::size_t dot = version.find('.');
  return static_cast<unsigned>(std::stoul(version.substr(0, dot)) * 100 +
                               std::stoul(version.substr(dot + 1)));
}

// The characters of Unicode 15.0 whose Grapheme_Extend Unicode 16.0 turned over: spacing marks
// that it made Grapheme_Extend, and U+1171E, which became a spacing mark. The list is what ICU 78
// (Unicode 17.0) says against the files of 15.0.
struct CodePointRange {
  char32_t first;
  char32_t last;
};
inline constexpr CodePointRange grapheme_extend_turned_in_16_0[] = {
    {0x0cc0, 0x0cc0},   {0x0cc7, 0x0cc8},   {0x0cca, 0x0ccb},   {0x1715, 0x1715},
    {0x1734, 0x1734},   {0x1b3b, 0x1b3b},   {0x1b3d, 0x1b3d},   {0x1b43, 0x1b44},
    {0x1baa, 0x1baa},   {0x1bf2, 0x1bf3},   {0xa953, 0xa953},   {0xa9c0, 0xa9c0},
    {0x111c0, 0x111c0}, {0x11235, 0x11235}, {0x1134d, 0x1134d}, {0x116b6, 0x116b6},
    {0x1171e, 0x1171e}, {0x1193d, 0x1193d}, {0x11f41, 0x11f41}, {0x16ff0, 0x16ff1},
    {0x1d166, 0x1d166}, {0x1d16d, 0x1d16d},
};

inline void mark(std::vector<bool>& escaped, char32_t first, char32_t last) {
  for (char32_t code_point = first; code_point <= last; ++code_point) escaped[code_point] = true;
}

inline char32_t code_point_of(const std::string& hex) {
  return static_cast<char32_t>(std::stoul(hex, nullptr, 16));
}

// Calls `each(first, last, value)` for every line of `file` that gives a code point or a range
// (FIRST..LAST) and a value.
template <typename Each>
void for_each_range(std::ifstream& file, Each each) {
  for (std::string line; std::getline(file, line);) {
    const std::vector<std::string> fields = fields_of(line);
    if (fields.size() < 2 || fields[0].empty()) continue;
    const std::size_t dots = fields[0].find("..");
    const char32_t first = code_point_of(fields[0].substr(0, dots));
    each(first, dots == std::string::npos ? first : code_point_of(fields[0].substr(dots + 2)),
         fields[1]);
  }
}

}  // namespace unicode_data_detail

// The escaped set: the general categories Cc, Cf, Cs, Co and Cn (every code point that
// UnicodeData.txt does not list), Zs but U+0020, Zl and Zp, and every
// Default_Ignorable_Code_Point; and Grapheme_Extend. From the files in `folder`: UnicodeData.txt,
// DerivedCoreProperties.txt and DerivedAge.txt, as they stood in Unicode `as_of` (such as
// "15.0.0"): from files of a later version, a code point assigned since then is taken as
// unassigned, escaped and joining nothing, and one whose Grapheme_Extend 16.0 turned over as it
// was. Files of an earlier version are refused.
inline UnicodeEscapedSet read_escaped_set(const std::string& folder, const std::string& as_of) {
  using namespace unicode_data_detail;
  UnicodeEscapedSet set{"", std::vector<bool>(code_points, true), std::vector<bool>(code_points)};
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
    const bool escaped = category == "Cc" || category == "Cf" || category == "Cs" ||
                         category == "Co" || category == "Zl" || category == "Zp" ||
                         (category == "Zs" && code_point != U' ');
    for (char32_t each = first; each <= code_point; ++each) set.escaped[each] = escaped;
  }
  std::ifstream properties = open(folder + "/DerivedCoreProperties.txt");
  const std::string version_opening = "# DerivedCoreProperties-";
  std::string first_line;
  std::getline(properties, first_line);
  if (first_line.starts_with(version_opening)) {
    set.version =
        first_line.substr(version_opening.size(), first_line.find(".txt") - version_opening.size());
  }
  for_each_range(properties, [&](char32_t first, char32_t last, const std::string& property) {
    if (property == "Default_Ignorable_Code_Point") mark(set.escaped, first, last);
    if (property == "Grapheme_Extend") mark(set.grapheme_extend, first, last);
  });
  if (age_of(set.version) < age_of(as_of)) {
    throw std::runtime_error("the files in " + folder + " are of Unicode " + set.version +
                             ", older than " + as_of);
  }
  std::vector<bool> assigned(code_points);
  std::ifstream ages = open(folder + "/DerivedAge.txt");
  for_each_range(ages, [&](char32_t first, char32_t last, const std::string& age) {
    if (age_of(age) <= age_of(as_of)) mark(assigned, first, last);
  });
  for (char32_t code_point = 0; code_point < code_points; ++code_point) {
    if (assigned[code_point]) continue;
    set.escaped[code_point] = true;
    set.grapheme_extend[code_point] = false;
  }
  if (age_of(as_of) < 1600 && age_of(set.version) >= 1600) {
    for (const CodePointRange& turned : grapheme_extend_turned_in_16_0) {
      for (char32_t each = turned.first; each <= turned.last; ++each) {
        set.grapheme_extend[each] = !set.grapheme_extend[each];
      }
    }
  }
  return set;
}

}  // namespace cifre::test_support
