// Cost of the policy's decisions beside the floor they stand on: one ada parse of the same text.
//   Parse/links           parse each deep link of the mix (floor of a translation)
//   ParseAndTranslate     parse each link and translate it, as a deep-link handler does
//   Translate/parsed      translate already parsed links
//   Parse/app_urls        parse the texts of those translations (the https side of the floor)
//   Parse/navigation      parse each navigation URL of the mix (floor of a decision)
//   Decide/<brand>        decide_navigation on already parsed URLs
// Every benchmark reports items_per_second, one item being one link or one URL of its mix.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "policy/brand_profile.h"
#include "policy/deep_link.h"
#include "policy/navigation.h"
#include "shell/url.h"

namespace {

using namespace orvane::policy;

const BrandProfile& shipped = funded_profile();

// Links as users get them in mails and on pages: short routes, some queries, one fragment, one
// lone "?", one that is refused for a percent-encoded character.
std::vector<std::string> deep_links() {
  const std::string s(shipped.slug);
  return {
      s + "://section/item-1",    s + "://markets/eurusd?tab=chart&range=1d",
      s + ":///account/settings", s + "://portfolio/positions/open#top",
      s + "://section?",          s + "://challenge/step-2/checkout?plan=100k&coupon=SPRING24",
      s + "://section/it%C3%A9m", s + "://Reports/2024/Q3",
  };
}

// What the main web view meets on a trading day: the brand's pages, the start page, payment,
// third-party sites and their iframes, mail and telephone links, blank frames.
std::vector<std::string> navigation_urls(const BrandProfile& profile) {
  const std::string primary(profile.primary_host);
  const std::string second(profile.allowed_hosts[1]);
  return {
      "https://" + primary + "/dashboard?desktop=1",
      "https://" + primary + "/markets/eurusd?tab=chart#depth",
      "https://" + second + "/pricing",
      "app://localhost/index.html",
      "https://checkout.stripe.com/c/pay/cs_test_a1b2c3",
      "https://www.youtube.com/embed/abc123?rel=0",
      "https://accounts.google.com/o/oauth2/v2/auth?client_id=1",
      "mailto:support@example.org",
      "tel:+15551234567",
      "about:blank",
  };
}

std::vector<ada::url_aggregator> parse_all(const std::vector<std::string>& texts) {
  std::vector<ada::url_aggregator> out;
  for (const std::string& text : texts) {
    out.push_back(*shell::parse_url(text));
  }
  return out;
}

// The texts of the mix's translations: parsing these is the part of a translation that the
// policy cannot avoid.
std::vector<std::string> app_urls() {
  std::vector<std::string> out;
  for (const ada::url_aggregator& link : parse_all(deep_links())) {
    if (auto app_url = deep_link_to_app_url(shipped, link)) {
      out.emplace_back(app_url->get_href());
    }
  }
  return out;
}

// items_per_second, plus the mix's size so that time per item can be read off any aggregate.
void count_items(benchmark::State& state, std::size_t per_iteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * per_iteration));
  state.counters["items"] = static_cast<double>(per_iteration);
}

// The fastest repetition: outside load only ever adds time, so it is the steadiest figure on a
// shared machine.
double fastest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void BM_Parse(benchmark::State& state, std::vector<std::string> texts) {
  for (auto _ : state) {
    for (const std::string& text : texts) {
      auto url = shell::parse_url(text);
      benchmark::DoNotOptimize(url);
    }
  }
  count_items(state, texts.size());
}

void BM_ParseAndTranslate(benchmark::State& state) {
  const std::vector<std::string> texts = deep_links();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      auto link = shell::parse_url(text);
      auto app_url = deep_link_to_app_url(shipped, *link);
      benchmark::DoNotOptimize(app_url);
    }
  }
  count_items(state, texts.size());
}

void BM_Translate(benchmark::State& state) {
  const std::vector<ada::url_aggregator> links = parse_all(deep_links());
  for (auto _ : state) {
    for (const ada::url_aggregator& link : links) {
      auto app_url = deep_link_to_app_url(shipped, link);
      benchmark::DoNotOptimize(app_url);
    }
  }
  count_items(state, links.size());
}

void BM_Decide(benchmark::State& state, const BrandProfile* profile) {
  const std::vector<ada::url_aggregator> urls = parse_all(navigation_urls(*profile));
  for (auto _ : state) {
    for (const ada::url_aggregator& url : urls) {
      benchmark::DoNotOptimize(decide_navigation(*profile, url));
    }
  }
  count_items(state, urls.size());
}

BENCHMARK_CAPTURE(BM_Parse, links, deep_links())->ComputeStatistics("min", fastest);
BENCHMARK(BM_ParseAndTranslate)->ComputeStatistics("min", fastest);
BENCHMARK(BM_Translate)->Name("BM_Translate/parsed")->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(BM_Parse, app_urls, app_urls())->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(BM_Parse, navigation, navigation_urls(funded_profile()))
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(BM_Decide, funded, &funded_profile())->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(BM_Decide, norvue, &norvue_profile())->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(BM_Decide, default, &default_profile())->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
