// SPDX-License-Identifier: MIT

#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace quorvane::analyze {

// A failure that ends a command with status 2, reported as "quorvane-analyze: <subject>:
// <message>". The subject is what the user named (a log, an output file), as given.
struct CommandError : std::runtime_error {
    CommandError(std::string subject, std::string message)
        : std::runtime_error(message), Subject(std::move(subject)), Message(std::move(message)) {}
    std::string Subject;
    std::string Message;
};

}  // namespace quorvane::analyze
