// The categories an object style enables: sorted and each kept once when the
// style is read, so that the test an item's writer makes per attribute is a
// search, however long the stored list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quib {

class CategorySet {
public:
    CategorySet() = default;
    // Implicit: a list of codes as read is a set of them.
    CategorySet(std::vector<std::uint32_t> codes) : codes_(std::move(codes)) {
        std::sort(codes_.begin(), codes_.end());
        codes_.erase(std::unique(codes_.begin(), codes_.end()), codes_.end());
    }

    bool contains(std::uint32_t code) const {
        return std::binary_search(codes_.begin(), codes_.end(), code);
    }
    const std::vector<std::uint32_t>& codes() const { return codes_; }

    friend bool operator==(const CategorySet&, const CategorySet&) = default;

private:
    std::vector<std::uint32_t> codes_;
};

}  // namespace quib
