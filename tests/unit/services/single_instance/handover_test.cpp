/*
 * Pins the byte formats that carry one launch's working directory, arguments and optional
 * activation token to another, and what the decoders do with bytes that do not fit. Expected
 * messages are put together by hand from `u32le` and `field`, so a mistake shared by an encoder
 * and its decoder would still show. The length-prefixed form is tested first, then the Windows
 * text, then the message that picks between the two by content and labels its choice with an id.
 * Text is repaired while decoding, but broken framing yields no result at all. The last test
 * covers turning an identifier into a file name.
 */
#include "single_instance/handover.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "single_instance/instance_name.h"

namespace shell::single_instance {
namespace {

using namespace std::string_literals;

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string fffd = "\xEF\xBF\xBD";

// Shifts pick the low byte first, so the result does not depend on the host's byte order: 3
// becomes 03 00 00 00.
std::string u32le(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// The prefix counts bytes, not characters: "ok" becomes 02 00 00 00 'o' 'k', and an empty string
// is four zero bytes. With the length known up front, the content may hold bars and NULs without
// any escaping.
std::string field(const std::string& bytes) {
  return u32le(static_cast<std::uint32_t>(bytes.size())) + bytes;
}

// Bytes that form a valid start of a sequence share one replacement, and a byte that cannot
// continue the sequence starts afresh. E2 82 is such a start and gives one. In E0 80 AF the 80 may
// not follow E0, so each of the three bytes gets its own.
TEST(ToValidUtf8, ReplacesEachMaximalIllFormedSubpart) {
  struct Case {
    std::string in, out;
  };
  // Some literals are split before "A" or "b" because a hex escape swallows all hex digits that
  // follow it. The `s` suffix keeps the bytes after an embedded NUL, which a plain C string would
  // drop.
  const std::vector<Case> cases = {
      {"", ""},
      {"plain ascii |/\\", "plain ascii |/\\"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},  // U+FFFF, U+10FFFF
      {"\x80", fffd},
      {"\xC0\xAF", fffd + fffd},                        // overlong two-byte
      {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong three-byte
      {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", fffd + fffd + fffd + fffd + fffd},
      {"\xFE\xFF", fffd + fffd},
      {"\xE2\x82", fffd},  // truncated at the end
      {"\xE2\x82"
       "A",
       fffd + "A"},
      {"\xF0\x9F\x98x", fffd + "x"},
      {"a\xF1\x80\x80\xE1\x80\xC2"
       "b",
       "a" + fffd + fffd + fffd + "b"},
      {"nul\0inside"s, "nul\0inside"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(to_valid_utf8(c.in), c.out);
  }
}

TEST(PosixHandover, RoundTripsAnyText) {
  // No arguments and one empty argument must stay distinct: the first announces one field, the
  // second two, since the working directory is counted as well.
  const std::vector<Handover> cases = {
      {"/home/u", {"/usr/bin/orvane-trader"}},
      {"/home/u/a|b", {"/opt/app|x/bin", "talvernfunded://section/item?tab=2|3", "|", "||", ""}},
      {"", {}},
      {"", {""}},
      {"/tmp", {"line\nbreak", "tab\t", "nul\0byte"s, "\xC3\xA9\xF0\x9F\x98\x80"}},
      {"/w", std::vector<std::string>(1000, "arg")},
      {"/w", {std::string(100'000, 'x')}},
  };
  for (const Handover& h : cases) {
    const auto decoded = decode_posix_handover(encode_posix_handover(h));
    // Has to be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, h);
  }
}

TEST(PosixHandover, ReplacesInvalidUtf8InEveryField) {
  // Lengths describe the raw bytes, so repair has to come after the fields are cut out. "/d\xFF"
  // is announced as 3 bytes but grows to 5 once FF is replaced.
  const std::string msg = "OVH1" + u32le(3) + field("/d\xFF") + field("\xC0\xAF") + field("ok");
  const auto decoded = decode_posix_handover(msg);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->working_directory, "/d" + fffd);
  EXPECT_EQ(decoded->arguments, (std::vector<std::string>{fffd + fffd, "ok"}));
}

TEST(PosixHandover, RejectsAnythingButOneWellFormedMessage) {
  const std::string good = encode_posix_handover({"/d", {"a", "b"}});
  // The count covers the working directory and, in the second form, the token, so the smallest
  // valid counts are 1 and 2. Lengths of 0xFFFFFFFF guard the bounds check: added to an offset in
  // 32 bits they would wrap round and seem to fit. The fields must also use up the message
  // exactly, so one byte more or less is refused.
  const std::vector<std::string> cases = {
      "",
      "OVH",
      "OVH1",
      "OVH1" + u32le(0),                            // no working directory
      "XVH1" + u32le(1) + field("/d"),              // wrong magic
      "OVH3" + u32le(1) + field("/d"),              // unknown version
      "OVH2" + u32le(1) + field("/d"),              // token form without its token
      "OVH2" + u32le(2) + field("/d") + field(""),  // empty token: that is the first form
      "OVH1" + u32le(2) + field("/d"),              // fewer fields than announced
      "OVH1" + u32le(0xFFFFFFFF) + field("/d"),     // absurd count
      "OVH1" + u32le(1) + u32le(3) + "/d",          // field runs past the end
      "OVH1" + u32le(1) + u32le(0xFFFFFFFF) + "/d",
      "OVH1" + u32le(1) + u32le(2) + "/",
      good + "x",                              // trailing byte
      good.substr(0, good.size() - 1),         // truncated
      encode_windows_handover({"/d", {"a"}}),  // the other form
  };
  for (const std::string& c : cases) {
    // Several cases hold NULs and control bytes; PrintToString shows them escaped.
    SCOPED_TRACE(testing::PrintToString(c));
    EXPECT_FALSE(decode_posix_handover(c).has_value());
  }
}

TEST(PosixHandover, ActivationTokenRidesInTheSecondFormOnly) {
  // Without a token the bytes are the first form's, which earlier builds read.
  EXPECT_EQ(encode_posix_handover({"/d", {"/bin/x", "l"}}),
            "OVH1" + u32le(3) + field("/d") + field("/bin/x") + field("l"));
  // The token travels as the second field, between directory and arguments, and raises the count:
  // directory, token and two arguments make 4.
  const Handover with{"/d", {"/bin/x", "l"}, "launcher-1_TIME42"};
  const std::string encoded = encode_posix_handover(with);
  EXPECT_EQ(encoded, "OVH2" + u32le(4) + field("/d") + field("launcher-1_TIME42") +
                         field("/bin/x") + field("l"));
  EXPECT_EQ(decode_posix_handover(encoded), with);
  // With neither directory nor arguments the token must still not be taken for an argument.
  EXPECT_EQ(decode_posix_handover(encode_posix_handover({"", {}, "t"})), (Handover{"", {}, "t"}));
  // The Windows text has no place for it.
  EXPECT_EQ(encode_windows_handover(with), encode_windows_handover({"/d", {"/bin/x", "l"}}));
}

TEST(ActivationToken, OnlyPrintableAsciiOfBoundedLengthIsPassedOn) {
  // Lengths 1 to 1024 pass. The case with an embedded NUL shows that the whole string is examined,
  // not just the part a C string would show.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"openbox-1234-host-orvane-trader-0_TIME5678", true},
      {"3b4f0c1e-5a8d-4d2e-9f3a-0c1d2e3f4a5b", true},
      {std::string(1024, 'a'), true},
      {"", false},
      {std::string(1025, 'a'), false},
      {"has space", false},
      {"new\nline", false},
      {"back\\slash", true},
      {"ctl\x01", false},
      {"\xC3\xA9", false},
      {"nul\0byte"s, false},
  };
  for (const auto& [token, usable] : cases) {
    SCOPED_TRACE(testing::PrintToString(token));
    EXPECT_EQ(usable_activation_token(token).has_value(), usable);
  }
}

TEST(PosixHandover, SizeLimit) {
  // Everything but the argument's own bytes: magic, count and two length prefixes, 4 bytes each,
  // 16 in all. Each further character then adds exactly one byte.
  const std::size_t overhead = encode_posix_handover({"", {""}}).size();
  const Handover at_limit{"", {std::string(kMaxHandoverBytes - overhead, 'a')}};
  const std::string largest = encode_posix_handover(at_limit);
  // Without this check a change in layout could leave the message below the limit, and the test
  // would no longer touch the boundary.
  ASSERT_EQ(largest.size(), kMaxHandoverBytes);
  EXPECT_EQ(decode_posix_handover(largest), at_limit);

  // One byte past the limit, and decoding gives nothing although the framing is otherwise sound.
  const Handover over{"", {std::string(kMaxHandoverBytes - overhead + 1, 'a')}};
  EXPECT_FALSE(decode_posix_handover(encode_posix_handover(over)).has_value());
}

// The closing NUL is part of the data, hence the explicit \0 in the expected strings. Without
// arguments there is no bar either.
TEST(WindowsHandover, EncodesTheBarSeparatedText) {
  EXPECT_EQ(encode_windows_handover({"C:\\Users\\u", {"C:\\app\\orvane.exe", "talvernfunded://x"}}),
            "C:\\Users\\u|C:\\app\\orvane.exe|talvernfunded://x\0"s);
  EXPECT_EQ(encode_windows_handover({"C:\\", {}}), "C:\\\0"s);
}

TEST(WindowsHandover, DecodesBySplittingAtEveryBar) {
  struct Case {
    std::string data;
    Handover out;
  };
  // The text before the first bar is the directory, and each bar opens one argument, even an empty
  // one: "a||b|" has three bars and so gives "", "b" and "".
  const std::vector<Case> cases = {
      {"C:\\w|C:\\a.exe|talvernfunded://s/i?tab=2\0"s,
       {"C:\\w", {"C:\\a.exe", "talvernfunded://s/i?tab=2"}}},
      {"C:\\w|C:\\a.exe\0"s, {"C:\\w", {"C:\\a.exe"}}},
      {"C:\\w\0"s, {"C:\\w", {}}},
      {"\0"s, {"", {}}},
      {"|\0"s, {"", {""}}},
      {"a||b|\0"s, {"a", {"", "b", ""}}},
      // No escape for "|": an argument that held one arrives as two.
      {"w|a.exe|talvernfunded://x?q=1|2\0"s, {"w", {"a.exe", "talvernfunded://x?q=1", "2"}}},
      // Only the text up to the first NUL counts.
      {"w|a\0|b\0junk"s, {"w", {"a"}}},
      {"w\xFF|a\xC0\xAF\0"s, {"w" + fffd, {"a" + fffd + fffd}}},
      {"w|\xC3\xA9t\xC3\xA9\0"s, {"w", {"\xC3\xA9t\xC3\xA9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.data));
    EXPECT_EQ(decode_windows_handover(c.data), c.out);
  }
}

TEST(WindowsHandover, RejectsDataWithoutNulOrOverTheLimit) {
  EXPECT_FALSE(decode_windows_handover("").has_value());
  EXPECT_FALSE(decode_windows_handover("C:\\w|a.exe").has_value());

  // The NUL counts towards the limit: one byte less than the limit in text plus the terminator
  // still fits.
  std::string largest(kMaxHandoverBytes, 'a');
  largest.back() = '\0';
  EXPECT_TRUE(decode_windows_handover(largest).has_value());
  // The text up to the first NUL is unchanged here, so it is the size of the whole data that is
  // judged.
  EXPECT_FALSE(decode_windows_handover(largest + "\0"s).has_value());
}

TEST(WindowsHandover, TextFormUnlessAnArgumentNeedsTheFieldForm) {
  struct Case {
    Handover in;
    unsigned long id;
  };
  // A bar or a NUL in an argument, or a bar in the directory, would be split or cut short by the
  // text form, so those cases switch to the field form. The id tells the receiver which decoder
  // applies.
  const std::vector<Case> cases = {
      {{"C:\\w", {"C:\\a.exe", "talvernfunded://s/i?tab=2"}}, kWindowsCopydataId},
      {{"C:\\w", {}}, kWindowsCopydataId},
      {{"C:\\w", {"C:\\a.exe", "talvernfunded://x?q=1|2"}}, kWindowsCopydataFieldsId},
      {{"C:\\w", {"C:\\a.exe", "a\0b"s}}, kWindowsCopydataFieldsId},
      {{"odd|dir", {"C:\\a.exe"}}, kWindowsCopydataFieldsId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in.arguments));
    const WindowsHandoverMessage m = encode_windows_message(c.in);
    EXPECT_EQ(m.id, c.id);
    // Whichever form: the receiver gets the hand-over whole.
    EXPECT_EQ(decode_windows_message(m.id, m.data), c.in);
  }
  // The text form is byte for byte what earlier builds send and read.
  const Handover plain{"C:\\w", {"C:\\a.exe", "talvernfunded://x"}};
  EXPECT_EQ(encode_windows_message(plain).data, encode_windows_handover(plain));
  // The activation token is not carried.
  Handover with_token = plain;
  // The bar forces the field form, the one layout that could hold a token, so the check below
  // proves that the token is dropped on purpose and not for want of room.
  with_token.arguments.push_back("x|y");
  with_token.activation_token = "tok";
  Handover without_token = with_token;
  without_token.activation_token.clear();
  const WindowsHandoverMessage m = encode_windows_message(with_token);
  EXPECT_EQ(decode_windows_message(m.id, m.data), without_token);
}

TEST(WindowsHandover, RefusesOtherIdsAndFieldFormsWithAToken) {
  const Handover h{"w", {"a|b"}};
  // The data is valid text form, so the id alone causes the refusal.
  EXPECT_FALSE(decode_windows_message(1541, encode_windows_handover(h)).has_value());
  Handover with_token = h;
  with_token.activation_token = "tok";
  // These same bytes are a valid message for `decode_posix_handover`; under the Windows id the
  // token form is not accepted.
  EXPECT_FALSE(decode_windows_message(kWindowsCopydataFieldsId, encode_posix_handover(with_token)));
  EXPECT_FALSE(decode_windows_message(kWindowsCopydataFieldsId, "OVH1").has_value());
  // The text form under the field form's id is not a field form.
  EXPECT_FALSE(
      decode_windows_message(kWindowsCopydataFieldsId, encode_windows_handover(h)).has_value());
}

TEST(InstanceFileStem, SafeDistinctNames) {
  EXPECT_EQ(instance_file_stem("com.talvernfunded.terminal"), "com.talvernfunded.terminal");
  EXPECT_EQ(instance_file_stem("com.norvue.terminal-2_x"), "com.norvue.terminal-2_x");

  // The two long names differ only after 200 characters, so cutting them to length alone would
  // make them equal. The others hold separators, leading dots, or bytes outside the permitted set.
  const std::vector<std::string> odd = {"",
                                        "a/b",
                                        "a_b-x",
                                        "../../etc/passwd",
                                        ".hidden",
                                        "..",
                                        "sp ace",
                                        "\xC3\xA9",
                                        "a\0b"s,
                                        std::string(200, 'x'),
                                        std::string(200, 'x') + "y"};
  std::vector<std::string> stems;
  for (const std::string& id : odd) {
    SCOPED_TRACE(testing::PrintToString(id));
    const std::string stem = instance_file_stem(id);
    // Stops here on an empty stem, because front() below is undefined for an empty string.
    ASSERT_FALSE(stem.empty());
    EXPECT_LE(stem.size(), 48u);
    // A leading dot would hide the file, and ".." would name the parent directory.
    EXPECT_NE(stem.front(), '.');
    EXPECT_EQ(stem.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789._-"),
              std::string::npos);
    // Compares with all stems so far, so every pair in the list is checked once.
    for (const std::string& earlier : stems) EXPECT_NE(stem, earlier);
    stems.push_back(stem);
  }
  // Sanitising never makes an identifier collide with one that needed no change.
  EXPECT_NE(instance_file_stem("a/b"), instance_file_stem("a_b"));
}

}  // namespace
}  // namespace shell::single_instance
