#include "idml/styles/name_clashes.hpp"

#include <string>

#include "idml/style_refs.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// The first style of each Self keeps it, reserved in the package's record
// of Selfs before any part is written: parts written earlier than the
// styles name them. Every later one is left out.
class SelfOwners {
public:
    SelfOwners(const WriterContext& context, StylesNamedAlike& found) : context_(context), found_(found) {}

    // Gives the style that keeps the Self.
    std::uint32_t claim(std::uint32_t uid, std::string self) {
        const SelfOwner holder = context_.selves.reserve(std::move(self), {"style name taken", "style", uid});
        const std::uint32_t owner = holder.uid.value_or(0);
        if (owner == uid) return uid;
        found_.left_out.insert(uid);
        push_writer_warning(context_, "style name taken", [&] {
            return "style " + decimal(uid) + " has the same name as style " + decimal(owner) +
                   "; left out";
        });
        return owner;
    }

private:
    const WriterContext& context_;
    StylesNamedAlike& found_;
};

}  // namespace

StylesNamedAlike find_styles_named_alike(const WriterContext& context) {
    const Document& document = context.document;
    StylesNamedAlike found;
    SelfOwners object_owners(context, found);
    for (const auto& [uid, style] : document.object_styles) {
        if (context.long_named_styles.contains(uid)) continue;
        std::string self = "ObjectStyle/";
        append_escaped_name(self, qualify_style_name(context, uid, style.name, style.builtin));
        if (const std::uint32_t owner = object_owners.claim(uid, std::move(self)); owner != uid) {
            found.object_style_owners.emplace(uid, owner);
        }
    }
    SelfOwners toc_owners(context, found);
    for (const TocStyle& style : document.toc_styles) toc_owners.claim(style.uid, toc_style_self_id(style));
    return found;
}

std::uint32_t object_style_owning_self(const WriterContext& context, std::uint32_t uid) {
    const auto owner = context.object_style_owners.find(uid);
    return owner == context.object_style_owners.end() ? uid : owner->second;
}

}  // namespace quib
