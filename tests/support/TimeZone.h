// SPDX-License-Identifier: MIT

#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>

namespace quorvane::test {

// Sets TZ for the life of the object and puts the old value back afterwards (POSIX).
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        const char* old = ::getenv("TZ");
        had_ = old != nullptr;
        if (had_) {
            old_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (had_) {
            ::setenv("TZ", old_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

  private:
    bool had_ = false;
    std::string old_;
};

}  // namespace quorvane::test
