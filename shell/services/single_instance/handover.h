// What a second launch hands to the running instance, and the two wire forms that carry it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::single_instance {

struct Handover {
  std::string working_directory;
  std::vector<std::string> arguments;  // the program path first
  // The second launch's startup notification id (X11) or activation token (Wayland), which lets
  // the running window come forward; empty when the launcher gave none. Linux form only.
  std::string activation_token = {};

  bool operator==(const Handover&) const = default;
};

// Upper bound on one hand-over message on either platform; larger ones are dropped.
inline constexpr std::size_t kMaxHandoverBytes = 256 * 1024;

// Windows WM_COPYDATA, the text form: dwData 1542, UTF-8 text "cwd|arg0|arg1...", one NUL at the
// end. "|" has no escape there (Windows paths cannot hold it, a deep link can): an argument
// holding one would arrive as two, so such a hand-over goes in the field form below. The
// activation token is not carried (Windows hands the foreground over by other means).
inline constexpr unsigned long kWindowsCopydataId = 1542;
std::string encode_windows_handover(const Handover& handover);
// Reads up to the first NUL, replaces invalid UTF-8, splits at every "|". nullopt for data with
// no NUL or larger than kMaxHandoverBytes.
std::optional<Handover> decode_windows_handover(std::string_view data);

// Windows WM_COPYDATA, the field form: dwData 1543, the Linux form without a token ("OVH1"), so
// any argument text survives. Sent only when the text form cannot carry the hand-over, so a
// running instance of an earlier build, which knows only the text form, still gets every other
// launch as before.
inline constexpr unsigned long kWindowsCopydataFieldsId = 1543;
struct WindowsHandoverMessage {
  unsigned long id;  // dwData
  std::string data;  // lpData, cbData bytes
  bool operator==(const WindowsHandoverMessage&) const = default;
};
WindowsHandoverMessage encode_windows_message(const Handover& handover);
// Either form by its dwData; nullopt for another id or a malformed message (a field form with
// an activation token included).
std::optional<Handover> decode_windows_message(unsigned long id, std::string_view data);

// Linux Unix-socket form: length-prefixed fields, so "|", NUL and any other byte survive the
// framing. Without an activation token it is the first form ("OVH1"), unchanged, so a running
// instance of an earlier build still understands it; with one, "OVH2" carries the token after the
// working directory. The decoder reads both, replaces invalid UTF-8 in every field, and returns
// nullopt for anything that is not exactly one well-formed message of at most kMaxHandoverBytes
// (an "OVH2" with an empty token included: each hand-over has one encoding).
std::string encode_posix_handover(const Handover& handover);
std::optional<Handover> decode_posix_handover(std::string_view data);

// The token as the desktop may be given it: 1 to 1024 printable ASCII characters, else nullopt.
// X11 startup ids and xdg-activation tokens are such text; anything else did not come from a
// launcher and is not passed on.
std::optional<std::string> usable_activation_token(std::string_view token);

// Replaces every invalid UTF-8 sequence with U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace shell::single_instance
