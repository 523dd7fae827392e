// SPDX-License-Identifier: MIT

#include "analyze/JsonWriter.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

namespace quorvane::analyze {

namespace {

// Builds a JSON document in a buffer and passes it to the stream in large pieces. A stack records
// for each open object or array whether it is still empty, which decides commas, line breaks and
// closing brackets. A key sets a flag that keeps its value on the same line. Each key needs a
// value next, each begin its end, and Finish comes last.
constexpr std::size_t FlushSize = std::size_t{64} * 1024;

// One value as nlohmann::json writes it inside a document, appended to `out`. A value
// that is no array or object allocates nothing in its destructor.
template <class T>
void AppendDumped(std::string& out, const T& value) {
    out += nlohmann::ordered_json(value).dump(-1, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

JsonWriter::JsonWriter(std::ostream& out) : out_(out) {
    // The extra room lets the buffer pass the flush size by a short value without growing.
    buffer_.reserve(FlushSize + 4096);
}

// Needs an open level. The depth includes that level, so members of the outermost object are
// indented by two spaces.
void JsonWriter::NewElement() {
    Level& level = levels_.back();
    buffer_ += level.Empty ? "\n" : ",\n";
    level.Empty = false;
    buffer_.append(2 * levels_.size(), ' ');
}

void JsonWriter::BeforeValue() {
    if (keyed_) {
        keyed_ = false;
    } else if (!levels_.empty()) {
        // Reached only by array elements; the outermost value gets no line break before it.
        NewElement();
    }
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    NewElement();
    buffer_ += '"';
    buffer_ += name;
    buffer_ += "\": ";
    keyed_ = true;
    return *this;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    buffer_ += '{';
    levels_.push_back({});
}

void JsonWriter::BeginArray() {
    BeforeValue();
    buffer_ += '[';
    levels_.push_back({});
}

void JsonWriter::End(char close) {
    const bool empty = levels_.back().Empty;
    // Popped before indenting, so that the bracket lines up with the line that opened it.
    levels_.pop_back();
    if (!empty) {
        buffer_ += '\n';
        buffer_.append(2 * levels_.size(), ' ');
    }
    buffer_ += close;
    Flush();
}

void JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    // The usual text, printable ASCII, is written here with its quotes and backslashes
    // escaped, as nlohmann::json would write it; any other goes through nlohmann::json.
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    if (ascii) {
        buffer_ += '"';
        for (const char c : utf8) {
            if (c == '"' || c == '\\') {
                buffer_ += '\\';
            }
            buffer_ += c;
        }
        buffer_ += '"';
    } else {
        AppendDumped(buffer_, std::string(utf8));
    }
    Flush();
}

void JsonWriter::Integer(std::int64_t value) {
    BeforeValue();
    // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer_.append(digits, end);
}

void JsonWriter::Number(double value) {
    BeforeValue();
    AppendDumped(buffer_, value);
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    buffer_ += value ? "true" : "false";
}

void JsonWriter::Flush() {
    if (buffer_.size() >= FlushSize) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

void JsonWriter::Finish() {
    buffer_ += '\n';
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

}  // namespace quorvane::analyze
