// Interfaces newer than the base ones (ICoreWebView2, ICoreWebView2Controller,
// ICoreWebView2Environment, ICoreWebView2Settings) exist only on runtimes that have them: an older
// runtime answers E_NOINTERFACE. Every use goes through newer_interface(), which says once per
// process on standard error which interface is missing and what the client does without it.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include "com.h"

namespace shell::win32 {

// Writes "<name> is not available on this WebView2 Runtime: <without>" the first time `name` is
// reported; later calls for the same name write nothing.
void report_missing_interface(const char* name, const char* without);

// `from` as the newer interface `iid`, or null (reported as above) when the runtime lacks it.
template <class T>
ComPtr<T> newer_interface(IUnknown* from, const IID& iid, const char* name, const char* without) {
  ComPtr<T> out;
  if (from != nullptr &&
      SUCCEEDED(from->QueryInterface(iid, reinterpret_cast<void**>(out.put()))) && out) {
    return out;
  }
  out.reset();
  report_missing_interface(name, without);
  return out;
}

}  // namespace shell::win32
