#include "idml/styles/name_clashes.hpp"

#include <string>
#include <unordered_map>

#include "idml/styles/references.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// The first style of each Self keeps it; every later one is left out.
class SelfOwners {
public:
    SelfOwners(const WriterContext& context, UidSet& left_out) : context_(context), left_out_(left_out) {}

    void claim(std::uint32_t uid, std::string self) {
        const auto [owner, first] = owners_.try_emplace(std::move(self), uid);
        if (first || owner->second == uid) return;
        left_out_.insert(uid);
        push_writer_warning(context_, "style name taken", [&] {
            return "style " + std::to_string(uid) + " has the same name as style " +
                   std::to_string(owner->second) + "; left out";
        });
    }

private:
    const WriterContext& context_;
    UidSet& left_out_;
    std::unordered_map<std::string, std::uint32_t> owners_;
};

}  // namespace

UidSet find_styles_named_alike(const WriterContext& context) {
    const Document& document = context.document;
    UidSet left_out;
    SelfOwners object_owners(context, left_out);
    for (const auto& [uid, style] : document.object_styles) {
        if (context.long_named_styles.contains(uid)) continue;
        std::string self = "ObjectStyle/";
        append_escaped_name(self, qualify_style_name(context, uid, style.name, style.builtin));
        object_owners.claim(uid, std::move(self));
    }
    SelfOwners toc_owners(context, left_out);
    for (const TocStyle& style : document.toc_styles) toc_owners.claim(style.uid, toc_style_self_id(style));
    return left_out;
}

}  // namespace quib
