// The groups of one input: for each value of the group column, in the order of its first
// appearance, the exact sums of its points and the count of its skipped lines. Without a group
// column an input is one group. The last group found is kept at hand, since lines of one group
// usually stand together.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "numeric/exact/exact_sums.h"

namespace linefit::batch {

struct Group {
    std::string name;
    ExactSums sums;
    std::uint64_t skipped = 0;
};

class GroupTable {
  public:
    // The group of that name, added at the end when it is new.
    Group& find_or_add(std::string_view name);

    // Every group, in the order of first appearance.
    std::deque<Group>& groups() { return groups_; }
    const std::deque<Group>& groups() const { return groups_; }

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::deque<Group> groups_;  // a deque keeps each group where it is as others are added
    std::unordered_map<std::string, Group*, NameHash, std::equal_to<>> by_name_;
    Group* last_ = nullptr;
};

}  // namespace linefit::batch
