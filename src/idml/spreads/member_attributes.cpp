/*
 * Keeps the attributes worked out for groups and form fields in a store on the context, for as
 * long as any scope is open.
 */
#include "idml/spreads/member_attributes.hpp"

#include "idml/context.hpp"
#include "model/items/page_item.hpp"

namespace quib {

MemberAttributes* kept_member_attributes(const WriterContext& context, const PageItem& item) {
    KeptMemberAttributes* kept = context.member_attributes.get();
    if (!kept || kept->open_scopes == 0) return nullptr;
    // Adds an empty entry on first request; the caller fills in the parts it works out.
    return &kept->items[&item];
}

MemberAttributesScope::MemberAttributesScope(const WriterContext& context, const PageItem& item)
    : kept_(context.member_attributes ? *context.member_attributes
                                      : *(context.member_attributes =
                                              std::make_shared<KeptMemberAttributes>())),
      item_(item) {
    ++kept_.open_scopes;
}

MemberAttributesScope::~MemberAttributesScope() {
    if (--kept_.open_scopes == 0) {
        kept_.items.clear();
    } else if (std::holds_alternative<Group>(item_.kind) || item_.form_field()) {
        // Entries of other kinds of item stay until the outermost scope closes.
        kept_.items.erase(&item_);
    }
}

}  // namespace quib
