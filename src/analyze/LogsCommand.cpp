// SPDX-License-Identifier: MIT

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "analyze/CommandError.h"
#include "analyze/Commands.h"
#include "diskimage/DiskImage.h"
#include "diskimage/ImageFiles.h"
#include "model/Cp1252.h"
#include "model/DayNumber.h"
#include "model/TimeValue.h"
#include "views/ValueFormats.h"

namespace quorvane::analyze {

namespace {

// Pads to two digits, so 7 becomes "07"; a longer number keeps all its digits.
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

// Parses the image's name, opens the image, then formats each boot log found in it. An unknown
// kind of image or a failed open throws CommandError before any output. With no logs the text form
// prints nothing, while the JSON form still prints an object with an empty "logs" array.
int RunLogs(const Io& io, const std::string& image, bool json) {
    diskimage::ImageName name;
    if (!diskimage::ParseImageName(ProgramName(image), name)) {
        throw CommandError(image, "not a disk image of a known kind");
    }
    diskimage::DiskImage opened;
    std::string message;
    if (!opened.Open(name.ImageUtf8, message)) {
        throw CommandError(image, message);
    }
    const std::vector<diskimage::FoundLog> logs = opened.BootLogs();

    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const diskimage::FoundLog& log : logs) {
        // Stays in code page 1252 here, as in "C:\BOOTLOG.TXT"; each output form does its own
        // conversion.
        const std::string path = std::string(1, log.Drive) + ":\\" + log.File.Name;
        const platform::LocalDateTime when = diskimage::DosDateTime(log.File.Date, log.File.Time);
        if (json) {
            // Date and time keep one fixed form whatever the regional settings: 3 July 1996,
            // 9:05:02 gives "1996-07-03" and "09:05:02".
            list.push_back({{"drive", std::string(1, log.Drive) + ":"},
                            {"path", Cp1252ToUtf8(path)},
                            {"size", log.File.Size},
                            {"date", std::to_string(when.Year) + "-" + TwoDigits(when.Month) + "-" +
                                         TwoDigits(when.Day)},
                            {"time", TwoDigits(when.Hour) + ":" + TwoDigits(when.Minute) + ":" +
                                         TwoDigits(when.Second)}});
            continue;
        }
        // The text form follows the user's regional settings instead, one line per log.
        const DayNumber day = DayNumber::FromDate({when.Year, when.Month, when.Day});
        const TimeValue time = TimeValue::FromClock({when.Hour, when.Minute, when.Second, 0});
        io.Out << io.Text.FromLog(path) << "  " << log.File.Size << "  "
               << FormatShortDate(day, io.Regional) << "  " << FormatShortTime(time, io.Regional)
               << '\n';
    }
    if (json) {
        // Written once after the loop, so that the output is a single JSON document. The replace
        // handler substitutes invalid UTF-8, where the default one would throw.
        const nlohmann::ordered_json result = {{"image", SafeUtf8(image)}, {"logs", list}};
        io.Out << result.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
               << '\n';
    }
    return ExitSame;
}

}  // namespace quorvane::analyze
