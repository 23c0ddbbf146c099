// What the order URL rule costs per URL, for lengths 100 to 100,000 characters. Three shapes:
// plain (an ordinary order URL whose id makes up the length), and two hostile ones built of the
// rule's own pieces ("/" and "zolo_getorder/" repeated, once with and once without a trailing
// ".xml"). Beside them the bare work every answer needs anyway: one copy of the URL. Time per
// character that stays flat as the length grows shows a cost linear in the length.
#include <benchmark/benchmark.h>

#include <string>

#include "delivery/OrderUrl.h"

namespace {

std::u16string Plain(std::size_t length) {
  const std::u16string head = u"/api/zolo_getorder/";
  const std::u16string tail = u".xml?lang=en";
  return head + std::u16string(length - head.size() - tail.size(), u'7') + tail;
}

std::u16string Repeated(std::size_t length, bool withXml) {
  std::u16string url = u"/";
  const std::u16string piece = u"zolo_getorder/";
  const std::size_t room = length - (withXml ? 4 : 0);
  while (url.size() + piece.size() <= room) url += piece;
  url.append(room - url.size(), u'x');
  if (withXml) url += u".xml";
  return url;
}

void RunRule(benchmark::State& state, const std::u16string& url) {
  for (auto _ : state) benchmark::DoNotOptimize(delivery::ApplyOrderUrlRule(url));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(url.size() * 2));
}

void BM_RulePlain(benchmark::State& state) { RunRule(state, Plain(state.range(0))); }
void BM_RuleHostileWithXml(benchmark::State& state) {
  RunRule(state, Repeated(state.range(0), true));
}
void BM_RuleHostileWithoutXml(benchmark::State& state) {
  RunRule(state, Repeated(state.range(0), false));
}

void BM_BareCopy(benchmark::State& state) {
  const std::u16string url = Repeated(state.range(0), true);
  for (auto _ : state) benchmark::DoNotOptimize(std::u16string(url));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(url.size() * 2));
}

void Lengths(benchmark::internal::Benchmark* b) {
  for (const std::int64_t length : {100, 1000, 10000, 100000}) b->Arg(length);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_BareCopy)->Apply(Lengths);
BENCHMARK(BM_RulePlain)->Apply(Lengths);
BENCHMARK(BM_RuleHostileWithXml)->Apply(Lengths);
BENCHMARK(BM_RuleHostileWithoutXml)->Apply(Lengths);

}  // namespace

BENCHMARK_MAIN();
