#include "main_frame_gate.h"

#include <utility>

#include "shell/fixed_names.h"

namespace shell {

bool is_builtin_content(const Url& url) {
  const std::string_view scheme = scheme_of(url);
  return scheme == kBuiltinScheme ||
         ((scheme == "http" || scheme == "https") && host_of(url) == kBuiltinHost);
}

MainFrameGate::MainFrameGate(NavigationHook hook) : hook_(std::move(hook)) {}

bool MainFrameGate::begin_own_load(const Url& url) {
  std::string href(url.get_href());
  bool allowed = !hook_ || hook_(url);
  own_ = allowed ? std::optional<std::string>(std::move(href)) : std::nullopt;
  if (allowed) {
    // The program's own load replaces whatever load was under way, a refused one too: that
    // one's refusal must not stick to this one (its end may never be reported).
    refused_ = false;
    refused_href_.clear();
    in_load_ = false;
  }
  return allowed;
}

void MainFrameGate::load_started() {
  in_load_ = true;
  refused_ = false;
  refused_href_.clear();
  own_in_load_ = own_.has_value();
  decided_ = std::exchange(own_, std::nullopt);
}

bool MainFrameGate::is_own_load(std::string_view uri) const {
  auto url = parse_url(uri);
  if (!url) return false;
  const std::string_view href = url->get_href();
  return (own_ && *own_ == href) || (own_in_load_ && decided_ && *decided_ == href);
}

bool MainFrameGate::check(std::string_view uri) {
  if (refused_) return false;
  auto url = parse_url(uri);
  if (!url) {
    // Nothing the hook could judge: never shown.
    refused_ = true;
    refused_href_ = std::string(uri);
    return false;
  }
  std::string href(url->get_href());
  if (decided_ && *decided_ == href) return true;
  bool allowed = !is_builtin_content(*url) && (!hook_ || hook_(*url));
  if (allowed) {
    decided_ = std::move(href);
  } else {
    refused_ = true;
    refused_href_ = std::move(href);
  }
  return allowed;
}

bool MainFrameGate::is_refused_target(std::string_view uri) const {
  if (!refused_) return false;
  auto url = parse_url(uri);
  return url ? url->get_href() == refused_href_ : uri == refused_href_;
}

}  // namespace shell
