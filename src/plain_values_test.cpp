// Tests of the fast path: what it takes, and what it leaves to the general reader.

#include "plain_values.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "value_code.hpp"

namespace cifre {
namespace {

using namespace std::string_literals;

// What the fast path took from a text, and what it left for the general reader.
struct Taken {
  std::vector<std::int32_t> values;
  std::string rest;
  bool room_ran_out = false;
};

// Runs the fast path on `text`, followed by white space and a word, so that every entry of the
// text itself is far enough from the end to be looked at, then the sentinel; with `room` bytes of
// room for the values. Checks that the values stored are what value_code::encode() makes of
// them, so that the fast path and the general reader keep values alike.
Taken take(const std::string& text, std::size_t room = 64) {
  const std::string padding(16, ' ');
  const std::string whole = text + padding + "x";
  const std::string with_sentinel = whole + '\0';
  std::vector<unsigned char> stored(room);
  const PlainValuesTaken taken =
      take_plain_values(with_sentinel.data(), with_sentinel.data() + whole.size(), stored.data(),
                        stored.data() + stored.size());

  Taken result;
  const unsigned char* next = stored.data();
  std::vector<unsigned char> expected_bytes;
  while (next != taken.cursor) {
    result.values.push_back(value_code::decode(next));
    std::array<unsigned char, value_code::max_size> bytes{};
    unsigned char* const end = value_code::encode(result.values.back(), bytes.data());
    expected_bytes.insert(expected_bytes.end(), bytes.data(), end);
  }
  EXPECT_EQ(std::vector<unsigned char>(stored.data(), taken.cursor), expected_bytes);
  EXPECT_EQ(taken.count, result.values.size());
  // What was left, less the padding: nothing where the whole text was taken.
  const std::string rest(taken.next, with_sentinel.data() + whole.size());
  result.rest =
      rest.size() > padding.size() + 1 ? rest.substr(0, rest.size() - padding.size() - 1) : "";
  result.room_ran_out = taken.room_ran_out;
  return result;
}

TEST(PlainValues, TakesPlainValuesAndLeavesTheRestToTheGeneralReader) {
  struct Case {
    std::string text;
    std::vector<std::int32_t> values;
    std::string rest;
  };
  const Case cases[] = {
      {" 1 2 3", {1, 2, 3}, ""},
      {"\r\n7\r\n8\t\t9\v0\f5", {7, 8, 9, 0, 5}, ""},
      // Lines that end in CR LF, as on Windows, and a digit run that another entry breaks.
      {"\r\n1\r\n2\r\n3\r\n45\r\n6\r\n-7\r\n8\n9\r\n", {1, 2, 3, 45, 6, -7, 8, 9}, ""},
      {"\r\n1\r\n2\r\nx\r\n3", {1, 2}, "\nx\r\n3"},
      {"\r\n1\r\n2\r\n-1\r\n3", {1, 2}, "\n-1\r\n3"},
      {" -5 -0 63 -64 64 2047 -2049 524288", {-5, 0, 63, -64, 64, 2047, -2049, 524288}, ""},
      {" 12345678 -87654321 99999999 00000007", {12345678, -87654321, 99999999, 7}, ""},
      {" 123456789 -123456789 1000000000 2147483647 -2147483648 2100000000",
       {123456789, -123456789, 1000000000, 2147483647, -2147483648, 2100000000},
       ""},
      // A leading zero is fine as long as the value has nine digits without it.
      {" 0123456789 -0100000000", {123456789, -100000000}, ""},
      {" 012345678", {}, " 012345678"},
      {" 1 0012345678", {1}, " 0012345678"},
      // Out of range, too long, the end marker, a sign alone or a plus: the general reader's.
      {" 2147483648", {}, " 2147483648"},
      {" -2147483649", {}, " -2147483649"},
      {" 9999999999", {}, " 9999999999"},
      {" 12345678901", {}, " 12345678901"},
      {" 5 -1 6", {5}, " -1 6"},
      {" -01", {}, " -01"},
      {" - 5", {}, " - 5"},
      {" +6", {}, " +6"},
      // A number that runs into anything but white space is part of a word.
      {" 4x", {}, " 4x"},
      {" 8 -7x", {8}, " -7x"},
      {" 12345678x", {}, " 12345678x"},
      {" 123456789x", {}, " 123456789x"},
      {" 1234567890x", {}, " 1234567890x"},
      {" 3 2147483647-", {3}, " 2147483647-"},
      // It starts only at white space.
      {"x 1", {}, "x 1"},
      {"1 2", {}, "1 2"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.text);
    const Taken taken = take(each.text);
    EXPECT_EQ(taken.values, each.values);
    EXPECT_EQ(taken.rest, each.rest);
    EXPECT_FALSE(taken.room_ran_out);
  }
}

TEST(PlainValues, StopsWhereTheRoomForAnotherValueRunsOut) {
  struct Case {
    std::string text;
    std::size_t room;
    std::vector<std::int32_t> values;
    std::string rest;
  };
  const Case cases[] = {
      {" 1 2 3 4 5 6", value_code::max_size, {1}, " 2 3 4 5 6"},
      {" 1 2 3 4 5 6", value_code::max_size + 3, {1, 2, 3, 4}, " 5 6"},
      {" 2147483647 1 1", value_code::max_size + 1, {2147483647}, " 1 1"},
      {" 1 -2147483648 1", 2 * value_code::max_size, {1, -2147483648}, " 1"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.text + " in " + std::to_string(each.room));
    const Taken taken = take(each.text, each.room);
    EXPECT_EQ(taken.values, each.values);
    EXPECT_EQ(taken.rest, each.rest);
    EXPECT_TRUE(taken.room_ran_out);
  }
}

TEST(PlainValues, LeavesTheLastBytesBeforeTheSentinelToTheGeneralReader) {
  // A value there may go on in the next read.
  const std::string text = " 1 2 3 4 5\0"s;
  std::array<unsigned char, 64> stored{};
  const PlainValuesTaken taken = take_plain_values(text.data(), text.data() + text.size() - 1,
                                                   stored.data(), stored.data() + stored.size());
  EXPECT_EQ(taken.next, text.data());
  EXPECT_EQ(taken.count, 0U);
}

}  // namespace
}  // namespace cifre
