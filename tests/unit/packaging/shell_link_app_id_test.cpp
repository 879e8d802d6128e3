/*
 * Checks reading and writing the application id inside a Windows shortcut, on links assembled byte
 * by byte. The builders nest: string_value makes one property, storage groups properties of one
 * format, store_block wraps the storages, and link_with places that block between the fixed parts
 * and the terminal block. The tests pass such links to with_app_user_model_id and
 * app_user_model_id, then compare whole byte runs, so the builders must match the format exactly.
 * Damaged copies of a good link check the refusals.
 */
#include "shell_link_app_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::packaging {
namespace {

using Bytes = std::vector<std::uint8_t>;

void u32(Bytes& b, std::uint32_t v) {
  // Lowest byte first, whatever the byte order of the machine: 0x4C becomes 4C 00 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void u16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A property is known by its format and its number together; the application id is number 5 under
// this format.
const Bytes kAppUserModel = {0x55, 0x28, 0x4C, 0x9F, 0x79, 0x9F, 0x39, 0x4B,
                             0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3};
const Bytes kOtherFormat = {0x30, 0xF1, 0x25, 0xB7, 0xEF, 0x47, 0x1A, 0x10,
                            0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC};

// A link as the shell writes one: header, ID list, link info, a working folder, a tracker
// block, then `extra` blocks and the terminal block.
Bytes link_with(const Bytes& extra) {
  Bytes b;
  u32(b, 0x4C);
  append(b, {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x46});
  u32(b, 0x1 | 0x2 | 0x10 | 0x80);  // ID list, link info, working folder, Unicode
  // Size, class id and flags fill 24 bytes; the rest of the 76-byte header is zero. The ID list
  // therefore starts at 0x4C, an offset the refusal test relies on.
  b.resize(0x4C, 0);
  u16(b, 4);  // ID list: one empty item and the terminator
  append(b, {0x02, 0x00, 0x00, 0x00});
  // This size counts its own four bytes: 4 + 8 = 12. The ID list's size above leaves out its own
  // two bytes.
  u32(b, 12);  // link info, opaque here
  append(b, {1, 2, 3, 4, 5, 6, 7, 8});
  // The count is in characters, not bytes, so 2 stands for four bytes of UTF-16.
  u16(b, 2);  // working folder "C:"
  append(b, {'C', 0, ':', 0});
  // This block takes 12 bytes and the terminal block 4, so without extra blocks its size field
  // lies 16 bytes before the end. The refusal test damages it there.
  u32(b, 12);  // a block of another kind
  u32(b, 0xA0000003);
  append(b, {9, 9, 9, 9});
  append(b, extra);
  u32(b, 0);
  return b;
}

Bytes string_value(std::uint32_t id, const std::u16string& s) {
  Bytes v;
  // The size comes first but is known only at the end, so a zero holds its place until the loop
  // below overwrites it.
  u32(v, 0);
  u32(v, id);
  v.push_back(0);
  u16(v, 0x1F);
  u16(v, 0);
  // The count includes the closing NUL, so "ab" is written as 3.
  u32(v, static_cast<std::uint32_t>(s.size() + 1));
  for (char16_t c : s) u16(v, static_cast<std::uint16_t>(c));
  u16(v, 0);
  // An odd number of two-byte characters would leave the value off a four-byte boundary. "ab"
  // takes 6 bytes with its NUL and gets 2 more, while "a" takes 4 and needs none.
  if ((s.size() + 1) % 2) u16(v, 0);
  const auto size = static_cast<std::uint32_t>(v.size());
  for (int i = 0; i < 4; ++i)
    v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
  return v;
}

Bytes storage(const Bytes& format, const std::vector<Bytes>& values) {
  Bytes s;
  u32(s, 0);
  u32(s, 0x53505331);
  append(s, format);
  for (const Bytes& v : values) append(s, v);
  // A zero where the next value's size would stand ends the list. The storage size patched in
  // below counts this marker and itself.
  u32(s, 0);
  const auto size = static_cast<std::uint32_t>(s.size());
  for (int i = 0; i < 4; ++i)
    s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
  return s;
}

Bytes store_block(const std::vector<Bytes>& storages) {
  Bytes body;
  for (const Bytes& s : storages) append(body, s);
  // A zero size ends the list of storages, inside the block; the zero that ends the whole link is
  // written by link_with.
  u32(body, 0);
  Bytes b;
  // The 8 bytes added are the block's own size and signature fields.
  u32(b, static_cast<std::uint32_t>(body.size() + 8));
  u32(b, 0xA0000009);
  append(b, body);
  return b;
}

bool contains(const Bytes& hay, const Bytes& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

std::size_t count_store_blocks(const Bytes& b) {
  // This is 0xA0000009 as it lies in the file, lowest byte first. The count is a plain byte search
  // and does not walk the blocks, so the same four bytes inside other data would count too.
  const Bytes signature = {0x09, 0x00, 0x00, 0xA0};
  std::size_t n = 0;
  for (auto it = b.begin();
       (it = std::search(it, b.end(), signature.begin(), signature.end())) != b.end(); ++it) {
    ++n;
  }
  return n;
}

TEST(ShellLinkAppId, SetOnALinkWithoutPropertiesKeepsEverythingElse) {
  // With their NUL, "a" has an even and "ab" an odd number of characters, so both padding cases
  // are written and read back. The last id has a character outside ASCII.
  for (const std::u16string id : {u"a", u"ab", u"com.talvernfunded.terminal", u"x.y.zü"}) {
    const Bytes link = link_with({});
    auto out = with_app_user_model_id(link, id);
    ASSERT_TRUE(out) << out.error().message;
    const Bytes& b = out.value();
    // Everything up to the terminal block is the shell's, then our block, then the terminal.
    EXPECT_TRUE(std::equal(link.begin(), link.end() - 4, b.begin()));
    EXPECT_TRUE(std::equal(b.end() - 4, b.end(), Bytes{0, 0, 0, 0}.begin()));
    // The whole block is compared, so it must hold one storage with this single property and
    // correct sizes at each level.
    EXPECT_TRUE(contains(b, store_block({storage(kAppUserModel, {string_value(5, id)})})));
    auto read = app_user_model_id(b);
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_TRUE(read.value().has_value());
    EXPECT_EQ(*read.value(), id);
  }
}

TEST(ShellLinkAppId, ValueBytesAsTheFormatDefinesThem) {
  // Size 25: size, id, reserved byte, VT_LPWSTR, padding, 3 characters with the NUL, padded
  // to 8 bytes.
  const Bytes want = {0x19, 0, 0, 0, 5,   0, 0,   0, 0, 0x1F, 0, 0, 0,
                      3,    0, 0, 0, 'a', 0, 'b', 0, 0, 0,    0, 0};
  EXPECT_EQ(string_value(5, u"ab"), want);
  auto out = with_app_user_model_id(link_with({}), u"ab");
  ASSERT_TRUE(out);
  EXPECT_TRUE(contains(out.value(), want));
}

TEST(ShellLinkAppId, ReplacesAnEarlierIdAndKeepsOtherProperties) {
  // Both neighbours carry number 2, one in a storage of another format and one beside the old id.
  // Replacing the id must remove neither, and must not add a second store block.
  const Bytes other_storage = storage(kOtherFormat, {string_value(2, u"other program")});
  const Bytes relaunch = string_value(2, u"relaunch command");  // same format, another property
  const Bytes link = link_with(
      store_block({other_storage, storage(kAppUserModel, {string_value(5, u"old.id"), relaunch})}));
  auto out = with_app_user_model_id(link, u"new.id");
  ASSERT_TRUE(out) << out.error().message;
  const Bytes& b = out.value();
  EXPECT_EQ(count_store_blocks(b), 1u);
  EXPECT_TRUE(contains(b, other_storage));
  EXPECT_TRUE(contains(b, relaunch));
  EXPECT_FALSE(contains(b, string_value(5, u"old.id")));
  auto read = app_user_model_id(b);
  ASSERT_TRUE(read && read.value());
  EXPECT_EQ(*read.value(), u"new.id");
  // Setting it again gives the same bytes.
  auto again = with_app_user_model_id(b, u"new.id");
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value(), b);
}

TEST(ShellLinkAppId, NoIdIsNothing) {
  auto plain = app_user_model_id(link_with({}));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain.value().has_value());
  // Number 5 under another format is a different property, so matching on the number alone would
  // wrongly report an id here.
  auto other = app_user_model_id(
      link_with(store_block({storage(kOtherFormat, {string_value(5, u"not ours")})})));
  ASSERT_TRUE(other);
  EXPECT_FALSE(other.value().has_value());
}

TEST(ShellLinkAppId, RefusesWhatItCannotWalk) {
  // Each bad link is this one with a single thing changed or cut, so a refusal can be put down to
  // that change. Reading and writing must both refuse it.
  const Bytes good = link_with({});
  std::vector<std::pair<const char*, Bytes>> bad;
  bad.emplace_back("empty", Bytes{});
  bad.emplace_back("header only in part", Bytes(good.begin(), good.begin() + 40));
  Bytes clsid = good;
  // Offset 4 is the first byte of the class id, just after the header size.
  clsid[4] ^= 0xFF;
  bad.emplace_back("another class", clsid);
  Bytes id_list = good;
  id_list[0x4C] = 0xFF;  // ID list longer than the file
  id_list[0x4D] = 0xFF;
  bad.emplace_back("ID list past the end", id_list);
  bad.emplace_back("no terminal block", Bytes(good.begin(), good.end() - 4));
  Bytes block = good;
  block[good.size() - 16] = 0xF0;  // the tracker block's size past the end
  bad.emplace_back("block past the end", block);
  Bytes small_block = good;
  small_block[good.size() - 16] = 6;  // a size that is no block
  bad.emplace_back("block smaller than its header", small_block);
  Bytes store = link_with(store_block({storage(kAppUserModel, {string_value(5, u"id")})}));
  // From the end come the terminal block (4 bytes), the end of the storage list (4) and then the
  // value list's end marker. Changing its highest byte turns the zero into 0x7F000000, a value
  // size far past the storage.
  store[store.size() - 4 - 4 - 1] = 0x7F;  // the value list's end marker is damaged
  bad.emplace_back("property values without their end", store);
  for (const auto& [what, bytes] : bad) {
    EXPECT_FALSE(with_app_user_model_id(bytes, u"id")) << what;
    EXPECT_FALSE(app_user_model_id(bytes)) << what;
  }
  // The link is good here, so the id alone is the reason: it may not be empty or contain a NUL.
  // The explicit length 3 keeps the NUL in the string.
  EXPECT_FALSE(with_app_user_model_id(good, u""));
  EXPECT_FALSE(with_app_user_model_id(good, std::u16string(u"a\0b", 3)));
}

}  // namespace
}  // namespace orvane::packaging
