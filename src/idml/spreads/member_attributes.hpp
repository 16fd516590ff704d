// What a group or form field takes from its members: the graphic and
// gradient attributes they share and the overprint they agree on. Every
// ancestor of an item asks for these again, so they are kept per item while
// the page items around it are written, and a deep group costs its items
// once, not once per level.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "idml/spreads/overprint.hpp"
#include "keyed_hash.hpp"

namespace quib {

struct PageItem;
struct WriterContext;

// Each part once worked out for the item.
struct MemberAttributes {
    std::shared_ptr<const std::vector<GraphicAttribute>> graphic;
    std::shared_ptr<const std::vector<AttributePair>> gradient;
    std::array<std::optional<OverprintState>, 2> overprint;  // fill, stroke
};

struct KeptMemberAttributes {
    HashMap<const PageItem*, MemberAttributes> items;
    std::uint32_t open_scopes = 0;
};

// The entry kept for the item; none outside a MemberAttributesScope, where
// nothing is kept.
MemberAttributes* kept_member_attributes(const WriterContext& context, const PageItem& item);

// Open while an item and its members are written. Its item's entry is
// dropped when it closes, and the outermost scope drops every entry left, so
// nothing outlives the items it was worked out for.
class MemberAttributesScope {
public:
    MemberAttributesScope(const WriterContext& context, const PageItem& item);
    ~MemberAttributesScope();
    MemberAttributesScope(const MemberAttributesScope&) = delete;
    MemberAttributesScope& operator=(const MemberAttributesScope&) = delete;

private:
    KeptMemberAttributes& kept_;
    const PageItem& item_;
};

}  // namespace quib
