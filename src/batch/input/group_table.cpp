// Finding and adding groups.
#include "batch/input/group_table.h"

namespace linefit::batch {

Group& GroupTable::find_or_add(std::string_view name) {
    // Lines of one group in a row skip the hash lookup.
    if (last_ != nullptr && last_->name == name) return *last_;
    if (const auto found = by_name_.find(name); found != by_name_.end()) {
        last_ = found->second;
        return *last_;
    }
    Group& added = groups_.emplace_back();
    added.name = std::string(name);
    // The map points into the deque, so a group must not be removed or moved while this table
    // lives.
    by_name_.emplace(added.name, &added);
    last_ = &added;
    return added;
}

}  // namespace linefit::batch
