// COM for the calling thread while this object lives; a thread that already has an apartment
// keeps it. Shell execution and the shell's folder views may go through COM handlers.
#pragma once

#include <windows.h>

#include <objbase.h>

namespace shell::win32 {

class ComApartment {
 public:
  ComApartment()
      : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComApartment() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT hr_;
};

}  // namespace shell::win32
