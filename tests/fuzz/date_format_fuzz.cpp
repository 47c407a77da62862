// Fuzzes the date formatter with arbitrary format texts, moments (in range or not) and
// regional settings: it never crashes, never reads out of bounds, and its output stays
// bounded by the format's length.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "capture/DateStamp.h"

using namespace quib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  LocalTime moment;
  // Mostly valid moments, sometimes anything: the clock is the system's, not ours.
  const bool wild = input.ConsumeBool();
  auto field = [&](int low, int high) { return wild ? input.ConsumeIntegral<int>() : input.ConsumeIntegralInRange(low, high); };
  moment.year = field(1601, 30827);
  moment.month = field(1, 12);
  moment.day = field(1, 31);
  moment.hour = field(0, 23);
  moment.minute = field(0, 59);
  moment.second = field(0, 59);
  moment.millisecond = field(0, 999);
  moment.day_of_week = field(0, 6);
  RegionalSettings regional;
  if (input.ConsumeBool()) {
    regional.am_designator = input.ConsumeRandomLengthString(16);
    regional.pm_designator = input.ConsumeRandomLengthString(16);
    regional.date_separator = input.ConsumeRandomLengthString(4);
    regional.time_separator = input.ConsumeRandomLengthString(4);
    regional.short_date_format = input.ConsumeRandomLengthString(32);
    regional.long_time_format = input.ConsumeRandomLengthString(32);
  }
  const std::string format = input.ConsumeRemainingBytesAsString();
  const std::string text = FormatDateTime(format, moment, regional);
  // Every format character yields a bounded piece: a month or day name, a designator, a
  // number or a regional format expanded once.
  if (text.size() > 64 * (format.size() + 64)) std::abort();
  return 0;
}
