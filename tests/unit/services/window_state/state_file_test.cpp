/*
 * Pins down the text format of saved window states: serialize_state_file gives exact bytes and
 * parse_state_file takes them back. The parser refuses at two levels. Text that is not one JSON
 * object gives no value at all, while a bad entry inside a good object is left out and its
 * neighbours stay. Many cases build on `sample` and on with_member, which spells the same entry
 * with one member changed.
 */
#include "window_state/state_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::window_state {
namespace {

// x and y differ from prev_x and prev_y, so a mix-up of the two pairs would show.
const WindowState sample{1440, 900, 120, -40, 0, 0, true, true, false, false};

TEST(StateFile, WritesTheTenMembersInOrderIndented) {
  const WindowStates states = {
      {"main", sample}, {"settings", {800, 600, -1920, 20, -1920, 20, false, false, true, true}}};
  EXPECT_EQ(serialize_state_file(states),
            R"({
  "main": {
    "width": 1440,
    "height": 900,
    "x": 120,
    "y": -40,
    "prev_x": 0,
    "prev_y": 0,
    "maximized": true,
    "visible": true,
    "decorated": false,
    "fullscreen": false
  },
  "settings": {
    "width": 800,
    "height": 600,
    "x": -1920,
    "y": 20,
    "prev_x": -1920,
    "prev_y": 20,
    "maximized": false,
    "visible": false,
    "decorated": true,
    "fullscreen": true
  }
}
)");
  EXPECT_EQ(serialize_state_file({}), "{}\n");
}

TEST(StateFile, RoundTripsEveryValue) {
  // The empty label, the ends of the 32-bit ranges and a label that needs escaping all have to
  // survive. The minimum is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
  const WindowStates states = {
      {"main", sample},
      {"", {0, 0, 0, 0, 0, 0, false, false, false, false}},
      {"limits",
       {4294967295u, 4294967295u, -2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647, true,
        true, true, true}},
      {"\"quoted\\label\"\n\xC3\xA9", sample},
  };
  EXPECT_EQ(parse_state_file(serialize_state_file(states)), states);
}

TEST(StateFile, NoSavedStateUnlessTheTextIsOneObject) {
  // The lone "x" joins the literal before it and makes trailing text after an object. The explicit
  // lengths keep the NUL in the last two; without them the string would end at "{}", which is
  // valid.
  const std::vector<std::string> cases = {
      "",
      "   \n",
      "null",
      "[]",
      R"([{"main": {}}])",
      "\"main\"",
      "42",
      "{",
      R"({"main": {"width": 1}})"
      "x",
      R"({"main": 1,})",
      "{\"m\xFF\": {}}",  // not UTF-8
      R"({"main": {"width": 1}} {"other": {}})",
      "// comment\n{}",
      std::string("{}\0", 3),
      std::string("{}\0{\"main\": 1}", 15),
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(parse_state_file(c).has_value());
  }
  // An empty object is a saved state with no entries, which differs from no value.
  EXPECT_EQ(parse_state_file("{}"), WindowStates{});
  EXPECT_EQ(parse_state_file(" \n{ }\n"), WindowStates{});
}

// One entry with one member replaced (or removed when `value` is empty).
std::string with_member(const std::string& key, const std::string& value) {
  const std::vector<std::pair<std::string, std::string>> members = {
      {"width", "1440"},      {"height", "900"},      {"x", "120"},          {"y", "-40"},
      {"prev_x", "0"},        {"prev_y", "0"},        {"maximized", "true"}, {"visible", "true"},
      {"decorated", "false"}, {"fullscreen", "false"}};
  std::string out = "{";
  for (const auto& [k, v] : members) {
    const std::string& use = k == key ? value : v;
    if (use.empty()) continue;
    // Looks at what is written so far, not at the place in the list: with width removed, height
    // comes first and gets no comma.
    if (out.size() > 1) out += ",";
    out += "\"" + k + "\":" + use;
  }
  return out + "}";
}

TEST(StateFile, AnEntryThatIsNotCompleteAndInRangeIsLeftOut) {
  struct Case {
    std::string key, value;
  };
  // One past a range fails: 4294967296 is 2^32. So does a whole number in another notation, such
  // as 1e3 or 900.0, and a flag given as 1: nothing is converted.
  const std::vector<Case> cases = {
      {"width", ""},
      {"fullscreen", ""},
      {"prev_y", ""},
      {"width", "-1"},
      {"width", "4294967296"},
      {"height", "1e3"},
      {"height", "900.0"},
      {"height", "900.5"},
      {"x", "2147483648"},
      {"x", "-2147483649"},
      {"y", "\"-40\""},
      {"prev_x", "null"},
      {"maximized", "1"},
      {"visible", "\"true\""},
      {"decorated", "null"},
      {"fullscreen", "[]"},
      {"x", "18446744073709551616"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.value);
    const std::string text =
        "{\"broken\":" + with_member(c.key, c.value) + ",\"main\":" + with_member("", "") + "}";
    const auto states = parse_state_file(text);
    ASSERT_TRUE(states.has_value());
    EXPECT_EQ(*states, (WindowStates{{"main", sample}}));
  }
  // Entries that are not objects at all.
  for (const std::string v : {"null", "[]", "1", "\"main\"", "true"}) {
    EXPECT_EQ(parse_state_file("{\"main\":" + v + "}"), WindowStates{}) << v;
  }
}

TEST(StateFile, ToleratesWhatItDoesNotNeed) {
  // Members in another order, extra members, and the limits of each range.
  const std::string text = R"({"main": {"fullscreen": false, "decorated": false, "visible": true,
      "maximized": true, "prev_y": 0, "prev_x": 0, "y": -40, "x": 120, "height": 900,
      "width": 1440, "zoom": 1.5, "monitor": {"name": "HDMI-1"}}})";
  EXPECT_EQ(parse_state_file(text), (WindowStates{{"main", sample}}));
  EXPECT_EQ(parse_state_file("\xEF\xBB\xBF{}"), WindowStates{});  // a byte-order mark
  // A label given twice: the later one counts, as JSON readers commonly do.
  const std::string twice =
      "{\"main\":" + with_member("width", "1") + ",\"main\":" + with_member("", "") + "}";
  // The first "main" is a complete entry of width 1 that would be accepted by itself, so 1440
  // shows that the second replaced it.
  EXPECT_EQ(parse_state_file(twice), (WindowStates{{"main", sample}}));
}

}  // namespace
}  // namespace shell::window_state
