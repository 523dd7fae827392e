// SPDX-License-Identifier: MIT

// The streamed JSON against the same document held whole and dumped by nlohmann::json.
#include "analyze/JsonWriter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace quorvane::analyze {
namespace {

using Json = nlohmann::ordered_json;

// Writes `value` through the writer, element by element.
void Write(JsonWriter& out, const Json& value) {
    // Floats are tested before the last branch so that 1.0 goes to Number and not to Integer. What
    // is left there must be an integer: a null would make get throw, so the cases hold none.
    if (value.is_object()) {
        out.BeginObject();
        for (const auto& [key, member] : value.items()) {
            // The ordered type yields members in the order they were inserted, the same order dump
            // follows, so the two texts can be compared byte by byte.
            out.Key(key);
            Write(out, member);
        }
        out.EndObject();
    } else if (value.is_array()) {
        out.BeginArray();
        for (const Json& element : value) {
            Write(out, element);
        }
        out.EndArray();
    } else if (value.is_string()) {
        out.String(value.get_ref<const std::string&>());
    } else if (value.is_boolean()) {
        out.Boolean(value.get<bool>());
    } else if (value.is_number_float()) {
        out.Number(value.get<double>());
    } else {
        out.Integer(value.get<std::int64_t>());
    }
}

TEST(JsonWriterTest, WritesWhatTheDocumentHeldWholeDumps) {
    const Json cases[] = {
        Json::object(),
        Json::array(),
        Json{{"log", "a \"quoted\" \\ name\t\x01 \xC3\xA9"},
             {"empty_list", Json::array()},
             {"empty_object", Json::object()},
             {"nested", {{"count", 3}, {"total", 2.5}, {"list", {1, 2, {{"x", false}}}}}},
             {"numbers", {0.0, -0.5, 1.0, 2.72, 1e-05, 87359.88, -15.1667, -9007199254740993}},
             {"broken UTF-8", std::string("\xE9t\xE9\xC3")},
             {"plain", " Loading Vxd = C:\\WINDOWS\\\"quoted\" ~!"},
             {"DEL and the edges of the plain", std::string("\x7F \x1F ~ \x20")},
             {"valid", true}},
        Json{Json::array(), Json::object(), Json::array({Json::array()})},
    };
    for (const Json& value : cases) {
        std::ostringstream stream;
        JsonWriter out(stream);
        Write(out, value);
        out.Finish();
        // With false, letters outside ASCII stay as they are. The replace handler turns broken
        // UTF-8 into the replacement character, where the default one would throw. dump ends
        // without a line feed, hence the one added.
        EXPECT_EQ(stream.str(), value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
    }
}

// A document larger than the writer's buffer comes out whole and in order.
TEST(JsonWriterTest, ALongDocumentIsWrittenInPiecesAndWhole) {
    // Each step takes about 70 bytes once indented, some 1.4 MB in all. Its number stands in both
    // members, so a piece lost, repeated or out of place would show.
    Json steps = Json::array();
    for (int i = 0; i < 20'000; ++i) {
        steps.push_back({{"row", i}, {"event", "LoadFailed = V" + std::to_string(i)}});
    }
    const Json document = {{"steps", steps}};
    std::ostringstream stream;
    JsonWriter out(stream);
    Write(out, document);
    // Finish comes before the stream is read, as text may still wait in the writer's buffer.
    out.Finish();
    EXPECT_EQ(stream.str(), document.dump(2) + "\n");
}

}  // namespace
}  // namespace quorvane::analyze
