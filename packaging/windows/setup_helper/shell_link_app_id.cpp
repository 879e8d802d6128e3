// The layout walked here (the shell link binary format and its serialized property store):
//   header (0x4C bytes, LinkFlags at 0x14) | [ID list: u16 size + items] | [link info: u32 size
//   + body] | string data (u16 count + characters, per flag) | extra data blocks (u32 size,
//   u32 signature, body) | terminal block (u32 < 4)
// A PropertyStoreDataBlock holds serialized property storages (u32 size, "1SPS", format ID,
// values), each value u32 size, u32 id, u8 reserved, typed value; a size of 0 ends each list.
#include "shell_link_app_id.h"

#include <algorithm>
#include <array>

namespace orvane::packaging {
namespace {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

// The header's first field must hold this same number, which walk checks before anything else; the
// optional parts begin right after it.
constexpr std::size_t kHeaderSize = 0x4C;
constexpr std::array<std::uint8_t, 16> kLinkClsid = {
    0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// {9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}, the AppUserModel properties, as stored.
constexpr std::array<std::uint8_t, 16> kAppUserModelFormat = {
    0x55, 0x28, 0x4C, 0x9F, 0x79, 0x9F, 0x39, 0x4B, 0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3};
constexpr std::uint32_t kAppUserModelIdProperty = 5;
constexpr std::uint32_t kPropertyStoreSignature = 0xA0000009;
constexpr std::uint32_t kStorageVersion = 0x53505331;  // "1SPS"
constexpr std::uint16_t kVtLpwstr = 0x001F;

// Only the flags that decide where the extra data blocks begin. kIsUnicode announces no part of
// its own: it sets the width of the characters in the string data.
enum LinkFlags : std::uint32_t {
  kHasIdList = 0x1,
  kHasLinkInfo = 0x2,
  kHasName = 0x4,
  kHasRelativePath = 0x8,
  kHasWorkingDir = 0x10,
  kHasArguments = 0x20,
  kHasIconLocation = 0x40,
  kIsUnicode = 0x80,
};

// Little-endian and byte by byte, so the offset needs no alignment: 4C 00 00 00 gives 0x4C. There
// is no bounds check; callers make sure that at + 4 bytes exist.
std::uint32_t u32(View b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(View b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void put_u32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes already there, for sizes that are known only once the content behind them
// is built.
void set_u32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put_u16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The size counts the block's own size and signature fields, so the body starts at offset + 8 and
// is size - 8 bytes long.
struct Block {
  std::size_t offset;
  std::size_t size;
  std::uint32_t signature;
};

struct LinkLayout {
  // Everything before this offset is copied unchanged when a link is rewritten. Without any block
  // it equals terminal.
  std::size_t extra_begin = 0;
  std::vector<Block> blocks;
  std::size_t terminal = 0;  // offset of the terminal block
};

shell::Error malformed(const char* what) {
  return shell::Error{std::string("not a shell link: ") + what};
}

// Steps over each part by its stated size. A size that reaches past the end is not refused at
// once: it moves `at` too far, and the next bounds check, at the latest the one for the terminal
// block, reports it.
shell::Result<LinkLayout> walk(View b) {
  if (b.size() < kHeaderSize || u32(b, 0) != kHeaderSize ||
      !std::equal(kLinkClsid.begin(), kLinkClsid.end(), b.begin() + 4)) {
    return malformed("no link header");
  }
  const std::uint32_t flags = u32(b, 0x14);
  std::size_t at = kHeaderSize;
  if (flags & kHasIdList) {
    if (at + 2 > b.size()) return malformed("truncated ID list");
    // The ID list's size leaves out its own two bytes, hence the 2: a list of 20 bytes moves `at`
    // from 76 to 98. The link info's size below includes its own field.
    at += 2 + u16(b, at);
  }
  if (flags & kHasLinkInfo) {
    if (at + 4 > b.size()) return malformed("truncated link info");
    const std::uint32_t size = u32(b, at);
    if (size < 4) return malformed("link info size");
    at += size;
  }
  const std::size_t unit = (flags & kIsUnicode) ? 2 : 1;
  // The order is that of the file, where present strings follow each other without a tag. Counts
  // are in characters: 5 Unicode ones take 2 + 2 * 5 = 12 bytes.
  for (std::uint32_t f :
       {kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments, kHasIconLocation}) {
    if (!(flags & f)) continue;
    if (at + 2 > b.size()) return malformed("truncated string data");
    at += 2 + unit * u16(b, at);
  }
  LinkLayout layout;
  layout.extra_begin = at;
  for (;;) {
    if (at + 4 > b.size()) return malformed("no terminal block");
    const std::uint32_t size = u32(b, at);
    if (size < 4) break;
    // A block needs 8 bytes for its size and signature. The subtraction cannot wrap, since at + 4
    // was checked above.
    if (size < 8 || size > b.size() - at) return malformed("extra data block size");
    layout.blocks.push_back({at, size, u32(b, at + 4)});
    at += size;
  }
  layout.terminal = at;
  return layout;
}

struct Storage {
  std::size_t offset;  // inside the block's property store
  std::size_t size;
  bool app_user_model;
};

// The storages of a PropertyStoreDataBlock's body (after size and signature).
shell::Result<std::vector<Storage>> storages(View store) {
  std::vector<Storage> list;
  std::size_t at = 0;
  for (;;) {
    if (at + 4 > store.size()) return malformed("property store without its end");
    const std::uint32_t size = u32(store, at);
    if (size == 0) break;
    // 24 bytes are the size, the version and the 16-byte format ID, all of which are read here;
    // the values behind them are checked in values().
    if (size < 24 || size > store.size() - at || u32(store, at + 4) != kStorageVersion) {
      return malformed("property storage");
    }
    const bool ours = std::equal(kAppUserModelFormat.begin(), kAppUserModelFormat.end(),
                                 store.begin() + static_cast<std::ptrdiff_t>(at + 8));
    list.push_back({at, size, ours});
    at += size;
  }
  return list;
}

struct Value {
  std::size_t offset;  // inside the storage
  std::size_t size;
  std::uint32_t id;
};

// The integer-named values of one storage (which starts with size, version, format ID).
shell::Result<std::vector<Value>> values(View storage) {
  std::vector<Value> list;
  std::size_t at = 24;
  for (;;) {
    if (at + 4 > storage.size()) return malformed("property storage without its end");
    const std::uint32_t size = u32(storage, at);
    if (size == 0) break;
    // 9 bytes are the size, the id and the reserved byte. The minimum also makes every round
    // advance.
    if (size < 9 || size > storage.size() - at) return malformed("property value size");
    list.push_back({at, size, u32(storage, at + 4)});
    at += size;
  }
  return list;
}

// The padding counts in the value's size but not in its character count: "AB" is stored with count
// 3 and "ABC" with count 4, yet both values take 25 bytes.
Bytes id_value(const std::u16string& id) {
  Bytes v;
  put_u32(v, 0);  // size, set below
  put_u32(v, kAppUserModelIdProperty);
  v.push_back(0);
  put_u16(v, kVtLpwstr);
  put_u16(v, 0);
  put_u32(v, static_cast<std::uint32_t>(id.size() + 1));  // characters with the NUL
  for (char16_t c : id) put_u16(v, static_cast<std::uint16_t>(c));
  put_u16(v, 0);
  // The characters are padded to a multiple of 4 bytes.
  if ((id.size() + 1) % 2) put_u16(v, 0);
  set_u32(v, 0, static_cast<std::uint32_t>(v.size()));
  return v;
}

void append(Bytes& out, View b) { out.insert(out.end(), b.begin(), b.end()); }

}  // namespace

// Builds a new link and leaves the input as it is. A link that cannot be walked to its end, or
// whose property store is malformed, gives an error rather than a partial result.
shell::Result<std::vector<std::uint8_t>> with_app_user_model_id(View link,
                                                                const std::u16string& id) {
  // The string is stored with a closing NUL, so one inside it would end it early for a reader that
  // stops there.
  if (id.empty() || id.find(u'\0') != std::u16string::npos) {
    return shell::Error{"an AppUserModelID is a non-empty string"};
  }
  auto layout = walk(link);
  if (!layout) return layout.error();
  const LinkLayout& l = layout.value();

  // The new property store: the old one's storages, with ours rebuilt or added.
  Bytes ours;
  // Room for the storage's size, filled in once all values are appended.
  put_u32(ours, 0);
  put_u32(ours, kStorageVersion);
  append(ours, kAppUserModelFormat);
  Bytes store;
  const Block* old_block = nullptr;
  for (const Block& block : l.blocks) {
    // Points into layout's blocks, so layout must stay alive; the copy loop below recognises the
    // block by this address.
    if (block.signature == kPropertyStoreSignature) old_block = &block;
  }
  if (old_block != nullptr) {
    const View body = link.subspan(old_block->offset + 8, old_block->size - 8);
    auto list = storages(body);
    if (!list) return list.error();
    for (const Storage& s : list.value()) {
      const View storage = body.subspan(s.offset, s.size);
      if (!s.app_user_model) {
        append(store, storage);
        continue;
      }
      auto vals = values(storage);
      if (!vals) return vals.error();
      for (const Value& v : vals.value()) {
        // Other values of the format survive; the previous ID is dropped so that the one appended
        // below replaces it.
        if (v.id != kAppUserModelIdProperty) append(ours, storage.subspan(v.offset, v.size));
      }
    }
  }
  append(ours, id_value(id));
  // The zero that ends the value list belongs to the storage, so it is written before the size is
  // taken. The zero after the store's last storage ends the list of storages.
  put_u32(ours, 0);
  set_u32(ours, 0, static_cast<std::uint32_t>(ours.size()));
  append(store, ours);
  put_u32(store, 0);

  Bytes block;
  put_u32(block, static_cast<std::uint32_t>(store.size() + 8));
  put_u32(block, kPropertyStoreSignature);
  append(block, store);

  // The header needs no change for an added block: walk finds blocks by their sizes, not by a
  // flag.
  Bytes out(link.begin(), link.begin() + static_cast<std::ptrdiff_t>(l.extra_begin));
  for (const Block& b : l.blocks) {
    if (&b == old_block) continue;
    append(out, link.subspan(b.offset, b.size));
  }
  // Where the shell puts it too: the last block before the terminal one.
  append(out, block);
  // Copies the terminal block and whatever follows it.
  append(out, link.subspan(l.terminal));
  return out;
}

// Three outcomes: an error for a malformed link or value, an empty optional for a sound link
// without the ID, otherwise the first ID found.
shell::Result<std::optional<std::u16string>> app_user_model_id(View link) {
  auto layout = walk(link);
  if (!layout) return layout.error();
  for (const Block& block : layout.value().blocks) {
    if (block.signature != kPropertyStoreSignature) continue;
    const View body = link.subspan(block.offset + 8, block.size - 8);
    auto list = storages(body);
    if (!list) return list.error();
    for (const Storage& s : list.value()) {
      if (!s.app_user_model) continue;
      const View storage = body.subspan(s.offset, s.size);
      auto vals = values(storage);
      if (!vals) return vals.error();
      for (const Value& v : vals.value()) {
        if (v.id != kAppUserModelIdProperty) continue;
        // Past the 9 bytes of size, id and reserved byte come the type at 0, the character count
        // at 4 and the characters at 8.
        const View value = storage.subspan(v.offset + 9, v.size - 9);
        if (value.size() < 8 || u16(value, 0) != kVtLpwstr) {
          return malformed("AppUserModelID is not a string");
        }
        const std::uint32_t chars = u32(value, 4);
        // Zero is refused because chars - 1 is used below. Dividing the room, instead of doubling
        // the count, keeps a huge count from overflowing: 16 bytes leave (16 - 8) / 2 = 4
        // characters. Padding may be left over.
        if (chars == 0 || (value.size() - 8) / 2 < chars) return malformed("string length");
        std::u16string id;
        // Stops before the last character, the NUL: a count of 4 yields 3 characters.
        for (std::uint32_t i = 0; i + 1 < chars; ++i) {
          id.push_back(static_cast<char16_t>(u16(value, 8 + 2 * i)));
        }
        if (u16(value, 8 + 2 * (chars - 1)) != 0) return malformed("string without its NUL");
        return std::optional<std::u16string>(std::move(id));
      }
    }
  }
  return std::optional<std::u16string>();
}

}  // namespace orvane::packaging
