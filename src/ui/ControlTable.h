// SPDX-License-Identifier: MIT

#pragma once

#include <initializer_list>
#include <map>
#include <utility>

namespace quorvane::ui {

// The parts of a window by their control numbers: the numbers are how the window
// procedures and the tests name a control.
template <typename Part>
class ControlTable {
  public:
    void Add(int control, Part* part) { parts_[control] = part; }
    void Add(std::initializer_list<std::pair<int, Part*>> parts) {
        for (const auto& [control, part] : parts) {
            Add(control, part);
        }
    }
    // nullptr for a number the window does not have.
    Part* Find(int control) const {
        const auto found = parts_.find(control);
        return found != parts_.end() ? found->second : nullptr;
    }

  private:
    std::map<int, Part*> parts_;
};

}  // namespace quorvane::ui
