// SPDX-License-Identifier: MIT

// File times listed in local time, in the zone TZ names (ctest runs this program once
// per zone). The zone's rule for the file's own date decides, summer time included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bootlog/ListDirectory.h"
#include "model/ErrorCodes.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"
#include "support/windows/WinTestFiles.h"

namespace quorvane::platform {
namespace {

// A file's modification time in UTC and what it is locally in one zone.
struct Moment {
    SYSTEMTIME Utc;
    const char* Zone;
    LocalDateTime Local;
};

std::string Text(const LocalDateTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day,
                  t.Hour, t.Minute, t.Second);
    return buffer;
}

const std::vector<Moment>& Moments() {
    using test::MakeTime;
    static const std::vector<Moment> moments = {
        // Summer: Berlin two hours ahead, New York four behind.
        {MakeTime(2018, 8, 29, 7, 6, 41), "UTC", {2018, 8, 29, 7, 6, 41}},
        {MakeTime(2018, 8, 29, 7, 6, 41), "Europe/Berlin", {2018, 8, 29, 9, 6, 41}},
        {MakeTime(2018, 8, 29, 7, 6, 41), "America/New_York", {2018, 8, 29, 3, 6, 41}},
        // Winter: one hour ahead, five behind, and the date goes back a day.
        {MakeTime(2018, 12, 23, 0, 53, 20), "UTC", {2018, 12, 23, 0, 53, 20}},
        {MakeTime(2018, 12, 23, 0, 53, 20), "Europe/Berlin", {2018, 12, 23, 1, 53, 20}},
        {MakeTime(2018, 12, 23, 0, 53, 20), "America/New_York", {2018, 12, 22, 19, 53, 20}},
        // Late evening in UTC is the next day in Berlin.
        {MakeTime(1998, 2, 13, 23, 30, 1), "UTC", {1998, 2, 13, 23, 30, 1}},
        {MakeTime(1998, 2, 13, 23, 30, 1), "Europe/Berlin", {1998, 2, 14, 0, 30, 1}},
        {MakeTime(1998, 2, 13, 23, 30, 1), "America/New_York", {1998, 2, 13, 18, 30, 1}},
    };
    return moments;
}

class LocalFileTime : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        if (zone == nullptr) {
            GTEST_SKIP() << "ctest runs this program with TZ set to each zone";
        }
        zone_ = zone;
        for (const Moment& m : Moments()) {
            if (zone_ == m.Zone) {
                cases_.push_back(&m);
            }
        }
        ASSERT_FALSE(cases_.empty()) << "no expectations for the zone " << zone_;
    }

    std::string zone_;
    std::vector<const Moment*> cases_;
    test::TempDir dir;
};

TEST_F(LocalFileTime, FoundFilesShowTheirModificationInTheZonesLocalTime) {
    for (const Moment* m : cases_) {
        const std::string path = dir.Write("bootlog.txt", "x");
        test::SetModifiedUtc(path, m->Utc);
        std::vector<FoundFile> found;
        FindFiles(path, HiddenAndSystem::Listed, found);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(Text(found[0].Modified), Text(m->Local)) << zone_;
    }
}

TEST_F(LocalFileTime, ListedEntriesCarryTheLocalDateAndTime) {
    for (const Moment* m : cases_) {
        const std::string path = dir.Write("bootlog.txt", "x");
        test::SetModifiedUtc(path, m->Utc);
        RecordList<DirEntry> list;
        ASSERT_EQ(ListDirectory(list, path, 0x07), error::None);
        ASSERT_EQ(list.Count(), 1u);
        const DirEntry& entry = list.At(RowNumber(1));
        const LocalDateTime& l = m->Local;
        EXPECT_EQ(entry.Date, DayNumber::FromDate({l.Year, l.Month, l.Day})) << Text(l);
        // Seconds rounded down to an even number.
        EXPECT_EQ(entry.Time, TimeValue::FromClock({l.Hour, l.Minute, l.Second / 2 * 2, 0}))
            << Text(l);
    }
}

}  // namespace
}  // namespace quorvane::platform
