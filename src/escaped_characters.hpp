// The characters that a quoted word shows escaped, by Unicode's classes.

#pragma once

#include <string_view>

namespace cifre {

// The version of Unicode whose classes the escaped set follows.
inline constexpr std::string_view escaped_set_unicode_version = "15.0.0";

// Whether a quoted word shows `code_point` escaped rather than as it is: what would drive the
// terminal, reorder the line or not be seen at all, as Unicode classes it. That is the controls
// (Cc), the format characters (Cf), the surrogates (Cs), the private-use characters (Co), the
// unassigned code points (Cn, the noncharacters among them), the space separators (Zs) other
// than U+0020, the line and paragraph separators (Zl, Zp), and every default-ignorable code
// point (Default_Ignorable_Code_Point: the variation selectors, the combining grapheme joiner,
// the Hangul fillers, the tags and the code points kept for more of them).
bool is_shown_escaped(char32_t code_point);

// Whether `code_point` joins the character before it on the screen (Grapheme_Extend: the
// combining marks and the like), and so would sit on a quote or on an escape's last character.
bool extends_grapheme(char32_t code_point);

}  // namespace cifre
