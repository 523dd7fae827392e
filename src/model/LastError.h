// SPDX-License-Identifier: MIT

#pragma once

#include <string>

#include "model/ErrorCodes.h"

namespace quorvane {

// The program-wide last-error value: every file operation sets it, 0 on success.
// Operations never show anything; callers test the code.
struct LastError {
    int Code = error::None;

    void Set(int code) { Code = code; }
    void Clear() { Code = error::None; }
    bool IsSet() const { return Code != error::None; }
    std::string Message() const { return ErrorMessage(Code); }
};

}  // namespace quorvane
