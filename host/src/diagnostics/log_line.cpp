/*
 * Turns Unix seconds into UTC calendar fields and writes log lines and rotated-file stamps into a
 * caller's buffer without allocating. A private Writer appends one character at a time. Once the
 * capacity is reached it keeps accepting input but records the overflow, so finish reports 0
 * instead of a truncated length. utc_time splits the seconds into whole days and time of day with
 * flooring division, then turns the days into a civil date. Both formatters write that date
 * through Writer::stamp.
 */
#include "diagnostics/log_line.h"

namespace wendmoor::diagnostics {
namespace {

// Appends into a fixed buffer; remembers if anything did not fit.
class Writer {
 public:
  Writer(char* out, std::size_t capacity) noexcept : out_(out), capacity_(capacity) {}

  void text(std::string_view s) noexcept {
    for (char c : s) put(c);
  }
  // Digits are collected least significant first, then emitted in reverse. Twenty slots hold the
  // largest uint64. The do-while makes 0 print as "0". min_digits pads with leading zeros, so 7
  // with 2 gives "07".
  void number(std::uint64_t value, unsigned min_digits) noexcept {
    char digits[20];
    unsigned n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (unsigned i = n; i < min_digits; ++i) put('0');
    while (n > 0) put(digits[--n]);
  }
  // A negative year prints a minus sign, then its magnitude padded to four digits, so -5 gives
  // "-0005".
  void year(std::int64_t value) noexcept {
    if (value < 0) {
      put('-');
      number(static_cast<std::uint64_t>(-value), 4);
      return;
    }
    number(static_cast<std::uint64_t>(value), 4);
  }
  // "YYYY-MM-DD", `between`, then the time with `time_separator` between its fields.
  void stamp(const UtcTime& t, std::string_view between, char time_separator) noexcept {
    year(t.year);
    put('-');
    number(t.month, 2);
    put('-');
    number(t.day, 2);
    text(between);
    number(t.hour, 2);
    put(time_separator);
    number(t.minute, 2);
    put(time_separator);
    number(t.second, 2);
  }
  // Any overflow makes the whole result 0, even though the buffer holds the characters that fit.
  [[nodiscard]] std::size_t finish() const noexcept { return overflow_ ? 0 : length_; }

 private:
  void put(char c) noexcept {
    if (length_ >= capacity_) {
      overflow_ = true;
      return;
    }
    out_[length_++] = c;
  }

  char* out_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  bool overflow_ = false;
};

// C++ division truncates toward zero; this rounds toward negative infinity instead. So
// floor_div(-1, 86400) is -1, and second -1 becomes day -1 at 23:59:59 rather than day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

// Days to civil date: Howard Hinnant's algorithm for the proleptic Gregorian calendar.
UtcTime utc_time(std::int64_t unix_seconds) noexcept {
  // Example: 90061 seconds gives day 1 and 3661 seconds of day, that is 1970-01-02 at 01:01:01.
  std::int64_t days = floor_div(unix_seconds, 86400);
  std::int64_t seconds_of_day = unix_seconds - days * 86400;

  // Worked through for day 0: z is 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, giving day
  // 1, month 1 and year 1970.
  std::int64_t z = days + 719468;
  std::int64_t era = floor_div(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March: 0 to 9 are March to December, while 10 and 11 are January and
  // February, which belong to the following year, hence the +1 below.
  std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

  return UtcTime{year,
                 static_cast<unsigned>(month),
                 static_cast<unsigned>(day),
                 static_cast<unsigned>(seconds_of_day / 3600),
                 static_cast<unsigned>(seconds_of_day / 60 % 60),
                 static_cast<unsigned>(seconds_of_day % 60)};
}

std::size_t format_log_line(char* out, std::size_t capacity, std::int64_t unix_seconds,
                            std::string_view target, Level level, std::string_view message) noexcept {
  Writer w(out, capacity);
  w.text("[");
  // The log stamp puts "][" between date and time and colons inside the time, giving
  // "[1970-01-01][00:00:00][".
  w.stamp(utc_time(unix_seconds), "][", ':');
  w.text("][");
  w.text(target);
  w.text("][");
  w.text(level_name(level));
  w.text("] ");
  w.text(message);
  w.text("\n");
  return w.finish();
}

std::size_t format_rotation_stamp(char* out, std::size_t capacity, std::int64_t unix_seconds) noexcept {
  Writer w(out, capacity);
  // The underscore and dashes keep the stamp free of colons and spaces, e.g.
  // "1970-01-01_00-00-00".
  w.stamp(utc_time(unix_seconds), "_", '-');
  return w.finish();
}

}  // namespace wendmoor::diagnostics
