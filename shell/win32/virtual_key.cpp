#include "virtual_key.h"

namespace shell::win32 {

Key key_of_virtual_key(UINT vk) {
  switch (vk) {
    case 'R':
      return Key::r;
    case VK_F5:
      return Key::f5;
    case VK_OEM_PLUS:
    case VK_ADD:
      return Key::plus;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      return Key::minus;
    case '0':
    case VK_NUMPAD0:
      return Key::zero;
    case VK_F11:
      return Key::f11;
    case 'Q':
      return Key::q;
    case 'W':
      return Key::w;
    case 'P':
      return Key::p;
    case VK_LEFT:
      return Key::left;
    case VK_RIGHT:
      return Key::right;
    default:
      return Key::other;
  }
}

}  // namespace shell::win32
