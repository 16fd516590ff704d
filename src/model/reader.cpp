#include "model/reader.hpp"

#include "text.hpp"

namespace quib {

namespace {

WarningText with_uid(ProgramText thing, std::uint32_t uid) { return thing + " " + decimal(uid); }

}  // namespace

Expected<SharedObject> Reader::get_object(std::uint32_t uid) {
    if (last_object_ != nullptr && last_object_uid_ == uid) return *last_object_;
    const auto [kept, fresh] = object_cache_.try_emplace(uid);
    if (fresh) {
        auto found = lookup_object(*database_, uid);
        if (!found) {
            kept->second = std::unexpected(found.error());
        } else if (!*found) {
            // Kept as any failed read is, so a UID named again costs no second look.
            kept->second = corrupt("object " + std::to_string(uid) + " has no data");
        } else {
            kept->second = std::make_shared<const Object>(std::move(**found));
            if (database_->tracker) database_->tracker->note_object_read(uid);
        }
    }
    last_object_uid_ = uid;
    last_object_ = &kept->second;
    return kept->second;
}

Expected<std::optional<Bytes>> Reader::get_chunk(std::uint32_t uid, std::uint32_t tag) {
    auto object = get_object(uid);
    if (!object) return std::unexpected(object.error());
    auto chunk = find_chunk(**object, tag);
    if (!chunk) return chunk;
    ++chunks_copied_;
    chunk_bytes_copied_ += chunk->size();
    return chunk;
}

Expected<Bytes> Reader::require_chunk(std::uint32_t uid, std::uint32_t tag) {
    auto chunk = get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        return corrupt("object " + std::to_string(uid) + " has no chunk " + hex0x(tag));
    }
    return **chunk;
}

Expected<std::vector<std::uint32_t>> Reader::get_uid_list(std::uint32_t uid, std::uint32_t tag) {
    auto chunk = get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::vector<std::uint32_t>{};
    Cursor c = cursor(**chunk);
    return c.read_u32_list();
}

Expected<std::vector<std::uint32_t>> Reader::get_uid_list_after_header(std::uint32_t uid,
                                                                       std::uint32_t tag) {
    auto chunk = get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::vector<std::uint32_t>{};
    Cursor c = cursor(**chunk);
    if (auto ok = c.skip_bytes(8); !ok) return std::unexpected(ok.error());
    return c.read_u32_list();
}

bool Reader::first_listing(ProgramText kind, std::uint32_t uid) {
    if (listed_objects_.insert(uid).second) return true;
    push_listed_again(kind, uid);
    return false;
}

void Reader::push_listed_again(ProgramText kind, std::uint32_t uid) {
    push_list_warning(WarningKind(kind.view(), " listed again"), [&] { return listed_more_than_once(kind, uid); });
}

std::optional<AttributeList> warn_attribute_list(Reader& reader, const WarningText& owner,
                                                 Expected<AttributeList> result) {
    if (result) return std::move(*result);
    reader.push_warning("attribute list left out",
                        [&] { return owner + ": attribute list left out: " + shown_error(result.error()); });
    return std::nullopt;
}

WarningText left_out_warning(ProgramText what, std::uint32_t uid, const Error& error) {
    return what + " " + decimal(uid) + " left out: " + shown_error(error);
}

std::optional<AttributeList> warn_attribute_list_object_style(Reader& reader,
                                                              std::uint32_t style_uid,
                                                              Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("object style", style_uid), std::move(result));
}

std::optional<AttributeList> warn_attribute_list_object_style_transparency(
    Reader& reader, std::uint32_t style_uid, Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("object style", style_uid) + ", transparency",
                               std::move(result));
}

std::optional<AttributeList> warn_attribute_list_object_style_fitting(
    Reader& reader, std::uint32_t style_uid, Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("object style", style_uid) + ", frame fitting",
                               std::move(result));
}

std::optional<AttributeList> warn_attribute_list_item(Reader& reader, std::uint32_t item_uid,
                                                      Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("item", item_uid), std::move(result));
}

std::optional<AttributeList> warn_attribute_list_text_defaults(Reader& reader,
                                                               Expected<AttributeList> result) {
    return warn_attribute_list(reader, "text defaults", std::move(result));
}

std::optional<AttributeList> warn_attribute_list_page_item_defaults(
    Reader& reader, std::uint32_t uid, Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("page item defaults", uid), std::move(result));
}

std::optional<AttributeList> warn_attribute_list_page_item_base(Reader& reader, std::uint32_t uid,
                                                                Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("page item attribute base", uid),
                               std::move(result));
}

std::optional<AttributeList> warn_attribute_list_story_text(Reader& reader,
                                                            std::uint32_t story_uid,
                                                            Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("story", story_uid) + ", text formatting",
                               std::move(result));
}

std::optional<AttributeList> warn_attribute_list_style(Reader& reader, std::uint32_t style_uid,
                                                       Expected<AttributeList> result) {
    return warn_attribute_list(reader, with_uid("style", style_uid), std::move(result));
}

}  // namespace quib
