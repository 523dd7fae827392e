// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::analyze {

// Writes one JSON document to a stream as it goes, element by element, exactly as
// nlohmann::json's dump(2) would write the same document held whole: two spaces of
// indent per level, "key": value, [] and {} when empty. Only the open objects and
// arrays and a small buffer are held, so that a document of a million steps takes no
// more memory than one of ten. Single values are escaped and formatted by nlohmann::json
// itself (UTF-8 as it is, invalid bytes replaced by U+FFFD). Throws std::bad_alloc
// without memory, like the stream's own writes.
class JsonWriter {
  public:
    explicit JsonWriter(std::ostream& out);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject();
    void EndObject() { End('}'); }
    void BeginArray();
    void EndArray() { End(']'); }
    // The name of the next member of the open object: a plain ASCII name, written as
    // it is.
    JsonWriter& Key(std::string_view name);

    void String(std::string_view utf8);
    void Integer(std::int64_t value);
    void Number(double value);
    void Boolean(bool value);

    // Ends the document with a line feed and hands what is left to the stream.
    void Finish();

  private:
    struct Level {
        bool Empty = true;  // no element written yet
    };
    // Before a value: the comma and line break of an array element (an object's member
    // had them before its key).
    void BeforeValue();
    void NewElement();
    void End(char close);
    void Flush();

    std::ostream& out_;
    std::string buffer_;
    std::vector<Level> levels_;
    bool keyed_ = false;  // a key was written, its value comes next
};

}  // namespace quorvane::analyze
