/*
 * Reads a page item and, through its content list or its appearance states, the tree below it.
 * read_item_into is the gate: it checks class, ancestors, depth and earlier listing, then has
 * read_item_body fill the item in place. The body gathers transform, contents, paths and
 * attributes first, because read_item_kind builds the kind from them. The ancestor stack and the
 * record of listed items live in the reader, so they hold across the recursion, also through form
 * states. An error in the body drops the item with its subtree; the settings read last drop only
 * themselves.
 */
#include "model/items/item_reader.hpp"

#include <algorithm>

#include "database.hpp"
#include "model/items/common.hpp"
#include "model/items/export_options.hpp"
#include "model/items/form_field.hpp"
#include "model/items/labels.hpp"
#include "model/items/later.hpp"
#include "model/items/read_cache.hpp"
#include "model/items/text_path.hpp"
#include "model/items/text_wrap.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kGroupClass = 0x401;
constexpr std::uint32_t kFrameClass = 0x6201;
constexpr std::uint32_t kEpsTextClass = 0x660B;
constexpr std::uint32_t kFrameContentClass = 0x263;
constexpr std::uint32_t kTextFrameObjectClass = 0x227;

constexpr std::uint32_t kTransformChunk = 0x151;
constexpr std::uint32_t kGroupTransformChunk = 0x40D;
constexpr std::uint32_t kFormTransformChunk = 0x14527;
constexpr std::uint32_t kContentListChunk = 0x15B;
constexpr std::uint32_t kAttributeListChunk = 0x6E03;
constexpr std::uint32_t kObjectStyleChunk = 0x1B916;
constexpr std::uint32_t kShapeRecordChunk = 0x6204;
constexpr std::uint32_t kArticleChildrenChunk = 0x21B05;
constexpr std::uint32_t kButtonTimingTag = 0x2056E;

constexpr std::uint8_t kButton = 0;

// The form kind of a form-field class.
std::optional<std::uint8_t> form_kind_of(std::uint32_t class_id) {
    // The result is the form_kind that read_form_field and build_form_field take: class 0x1450F
    // gives 3, a text box. The class codes have gaps, so the kind cannot be computed as an offset
    // from the first.
    switch (class_id) {
        case 0x1450C: return 0;
        case 0x1450D: return 1;
        case 0x1450E: return 2;
        case 0x1450F: return 3;
        case 0x14511: return 4;
        case 0x14512: return 5;
        case 0x145D8: return 6;
        default: return std::nullopt;
    }
}

// The classes read_item_into accepts; it turns away a uid of any other class without a warning.
bool is_item_class(std::uint32_t class_id) {
    return class_id == kGroupClass || class_id == kFrameClass || class_id == kEpsTextClass ||
           form_kind_of(class_id).has_value();
}

// Kinds that show appearance states instead of a content list.
bool has_states(std::optional<std::uint8_t> form_kind) {
    // These are the kinds 0, 1, 2 and 6. An item that is not a form field gives false and so reads
    // its content list.
    return form_kind && (*form_kind <= 2 || *form_kind == 6);
}

WarningText item_warning(std::uint32_t uid, ProgramText what, const Error& error) {
    return "item " + decimal(uid) + ": " + what + " left out: " + shown_error(error);
}

// Pops the item off the ancestor stack on every way out of its reading.
class AncestorGuard {
public:
    // Guards are nested like the items they stand for, so the pop in the destructor removes this
    // item's own uid.
    AncestorGuard(Reader& reader, std::uint32_t uid) : reader_(reader) {
        reader_.item_ancestors.push_back(uid);
    }
    ~AncestorGuard() { reader_.item_ancestors.pop_back(); }
    // A copy would pop the stack a second time and remove an ancestor.
    AncestorGuard(const AncestorGuard&) = delete;
    AncestorGuard& operator=(const AncestorGuard&) = delete;

private:
    Reader& reader_;
};

// The item's own transform chunk wins, and a malformed one is an error. Without it, a form field
// with states or a group uses its fallback chunk; any other item, or a fallback under 48 bytes,
// gets the identity.
Expected<Transform> read_item_transform(Reader& reader, std::uint32_t uid, std::uint32_t class_id,
                                        std::optional<std::uint8_t> form_kind) {
    auto chunk = reader.get_chunk(uid, kTransformChunk);
    if (!chunk) return failed(chunk.error());
    if (*chunk) {
        Cursor c = reader.cursor(**chunk);
        auto m = c.read_matrix();
        if (!m) return failed(m.error());
        return to_transform(*m);
    }
    const bool states = has_states(form_kind);
    auto fallback = reader.get_chunk(uid, states ? kFormTransformChunk : kGroupTransformChunk);
    if (!fallback) return failed(fallback.error());
    // The unchecked dereference of read_matrix below relies on this length test.
    if ((states || class_id == kGroupClass) && *fallback && (*fallback)->size() >= 48) {
        Cursor c = reader.cursor(**fallback);
        return to_transform(*c.read_matrix());
    }
    return kIdentityTransform;
}

// Does not fail: a list that cannot be parsed goes to warn_attribute_list_item, and the item
// carries on with an empty list if nothing comes back.
AttributeList read_item_attributes(Reader& reader, std::uint32_t uid,
                                   const std::optional<Bytes>& chunk) {
    if (!chunk) return {};
    // A lambda, so that the early return on a bad count ends only the parsing and its error still
    // reaches the warning call.
    const auto parse = [&]() -> Expected<AttributeList> {
        Cursor c = reader.cursor(*chunk);
        auto count = c.read_u32();
        if (!count) return failed(count.error());
        return parse_attribute_list(c, *count, decode_prefs_attribute_value,
                                    AttributeListKind::PageItem, reader.tracker());
    };
    auto list = warn_attribute_list_item(reader, uid, parse());
    return list ? std::move(*list) : AttributeList{};
}

// What the content list of a frame holds besides graphics, media and items.
struct FrameContent {
    // Set whenever frame_object is, from the same content object; read_item_kind depends on this
    // when it dereferences it.
    std::optional<std::uint32_t> content_uid;
    std::optional<std::uint32_t> frame_object;
    std::optional<TextFramePreferences> preferences;
};

// Each entry is tried as a graphic, then as media, then as text content and last as a nested item,
// and the first match takes it. An error in the first three fails the whole item, while a nested
// item that cannot be read is only left out.
Expected<void> read_content_list(Reader& reader, PageItem& item, FrameContent& frame,
                                 bool has_layer, std::uint32_t layer) {
    auto contents = reader.get_uid_list_after_header(item.uid, kContentListChunk);
    if (!contents) return failed(contents.error());
    // Null means that no content object was met. One without preferences makes this point to an
    // empty optional, which overrides the settings of an earlier one.
    const std::optional<TextFramePreferences>* last_preferences = nullptr;
    for (std::uint32_t content : *contents) {
        auto graphic = read_graphic(reader, content);
        if (!graphic) return failed(graphic.error());
        if (*graphic) {
            item.graphics.push_back(std::move(**graphic));
            continue;
        }
        auto media = read_media(reader, content);
        if (!media) return failed(media.error());
        if (*media) {
            item.media.push_back(std::move(**media));
            continue;
        }
        if (find_class_of_uid(reader.database(), content) == kFrameContentClass) {
            // Read once per document, however many entries and frames name it.
            const auto& preferences = read_once(
                item_read_cache(reader).content_preferences, content,
                [&] { return read_content_frame_preferences(reader, content); });
            if (!preferences) return failed(preferences.error());
            auto scan = scan_frame_content(reader, content);
            if (!scan) return failed(scan.error());
            last_preferences = &*preferences;
            // Both fields are overwritten at each content object, so the pair comes from the last
            // one, like the preferences.
            frame.frame_object = scan->text_frame_object;
            frame.content_uid = content;
            continue;
        }
        // The result is not needed: a child is appended only on success, and the callee pushes its
        // own warnings. Children get the layer of their parent.
        read_item_into(reader, item.children, content, has_layer, layer);
    }
    // The last content object wins: only its settings take the frame's insets.
    if (last_preferences && *last_preferences) {
        // Copied, because the cached settings are shared with other frames and must not take this
        // frame's insets.
        frame.preferences = *last_preferences;
        if (auto ok = read_frame_insets(reader, item.uid, *frame.preferences); !ok) {
            return failed(ok.error());
        }
    }
    return {};
}

// The class decides first: form field, group, EPS text. Of the remaining items, those with a frame
// object become text frames and the others shapes. The item's attributes, children and paths must
// be filled before the call, since the form field and the shape are built from them.
Expected<void> read_item_kind(Reader& reader, PageItem& item, std::optional<std::uint8_t> form_kind,
                              const FrameContent& frame, bool has_layer, std::uint32_t layer) {
    if (form_kind) {
        std::vector<FormState> states;
        if (has_states(form_kind)) {
            auto read = read_form_field(reader, item.uid, *form_kind, has_layer, layer);
            if (!read) return failed(read.error());
            states = std::move(*read);
        }
        // `states` is moved away here; for kinds 3 to 5 it is empty, and the children supply the
        // bounds instead.
        FormField form = build_form_field(*form_kind, std::move(states), item.attributes,
                                          item.children);
        // Timing is read for kind 0 alone, behaviours for every form kind.
        if (*form_kind == kButton) form.timing = read_object_timing(reader, item.uid, kButtonTimingTag);
        form.behaviours = read_behaviours(reader, item.uid);
        item.kind = std::move(form);
        return {};
    }
    if (item.class_id == kGroupClass) {
        item.kind = Group{};
        return {};
    }
    if (item.class_id == kEpsTextClass) {
        auto eps = read_eps_text(reader, item.uid);
        if (!eps) return failed(eps.error());
        item.kind = std::move(*eps);
        return {};
    }
    if (frame.frame_object) {
        auto link = read_story_link(reader, *frame.frame_object);
        if (!link) return failed(link.error());
        // Orientations gather in the reader under their story, in the order the frames are read,
        // so a story that runs through three frames can collect three values. A frame without a
        // story adds none.
        if (link->story) {
            auto orientation = read_frame_orientation(reader, *frame.content_uid);
            if (!orientation) return failed(orientation.error());
            if (*orientation) reader.story_frame_orientations[*link->story].push_back(**orientation);
        }
        item.kind = TextFrame{frame.preferences, *link};
        return {};
    }
    auto record = reader.get_chunk(item.uid, kShapeRecordChunk);
    if (!record) return failed(record.error());
    std::optional<ShapeRecord> shape;
    // A record under 6 bytes gives none, the same as a missing one, and the shape is then
    // classified from its paths alone.
    if (*record) shape = read_shape_record(reader.byte_order(), **record);
    item.kind = Shape{classify_shape(item.paths, shape)};
    return {};
}

// The settings that drop only themselves when they cannot be read.
void read_item_settings(Reader& reader, PageItem& item) {
    // Each block that can fail follows one pattern: move the value in on success, otherwise push
    // one warning and go on. A failure in one leaves the later ones to be read as usual.
    if (auto common = read_item_common(reader, item.uid)) {
        item.common = std::move(*common);
    } else {
        reader.push_warning("item settings left out", [&] {
            return item_warning(item.uid, "settings", common.error());
        });
    }
    if (auto options = read_object_export_options(reader, item.uid)) {
        item.export_options = std::move(*options);
    } else {
        reader.push_warning("item export options left out", [&] {
            return item_warning(item.uid, "export options", options.error());
        });
    }
    if (auto path = read_text_path(reader, item.uid)) {
        // A successful read may still find no text path; then nothing is added and nothing is
        // warned about.
        if (*path) item.text_paths.push_back(std::move(**path));
    } else {
        reader.push_warning("item text on its path left out", [&] {
            return item_warning(item.uid, "text on its path", path.error());
        });
    }
    if (auto labels = read_item_labels(reader, item.uid, item.class_id)) {
        item.labels = std::move(*labels);
    } else {
        reader.push_warning("item label left out", [&] {
            return item_warning(item.uid, "label", labels.error());
        });
    }
    item.animation = read_item_animation(reader, item.uid);
    // The article children are looked up for groups only; other classes keep the initial value.
    if (item.class_id == kGroupClass) {
        if (auto children = read_group_article_children(reader, item.uid)) {
            item.article_children = std::move(*children);
        } else {
            reader.push_warning("group article children left out", [&] {
                return "group " + decimal(item.uid) + ": article children list left out: " +
                       shown_error(children.error());
            });
        }
    }
}

// Fills `item`, which stands where it is kept: a page item is large, and
// its tree is built in place rather than moved up level by level.
Expected<void> read_item_body(Reader& reader, PageItem& item, std::uint32_t uid, std::uint32_t class_id,
                              bool has_layer, std::uint32_t layer) {
    const std::optional<std::uint8_t> form_kind = form_kind_of(class_id);
    item.uid = uid;
    item.class_id = class_id;
    // Without a layer the field keeps its initial value. The same pair is handed down to nested
    // items, so a subtree shares one layer.
    if (has_layer) item.layer = layer;

    auto transform = read_item_transform(reader, uid, class_id, form_kind);
    if (!transform) return failed(transform.error());
    item.transform = *transform;

    FrameContent frame;
    // Kinds with states skip the content list, so their children stay empty; their items are read
    // later, in read_item_kind.
    if (!has_states(form_kind)) {
        if (auto ok = read_content_list(reader, item, frame, has_layer, layer); !ok) {
            return failed(ok.error());
        }
    }

    auto paths = read_path_geometry(reader, uid);
    if (!paths) return failed(paths.error());
    item.paths = std::move(*paths);

    auto attributes = reader.get_chunk(uid, kAttributeListChunk);
    if (!attributes) return failed(attributes.error());
    // Parsed before the kind is built, because the form field takes its name, font and flags from
    // this list.
    item.attributes = read_item_attributes(reader, uid, *attributes);

    auto style = reader.get_chunk(uid, kObjectStyleChunk);
    if (!style) return failed(style.error());
    if (*style) {
        // A style chunk too short for its uid fails the whole item, unlike a broken attribute
        // list. A stored 0 leaves the style unset.
        if ((*style)->size() < 4) return chunk_data_ends(0);
        if (const std::uint32_t value = load_u32(**style, 0, reader.byte_order()); value != 0) {
            item.applied_object_style = value;
        }
    }

    if (auto ok = read_item_kind(reader, item, form_kind, frame, has_layer, layer); !ok) {
        return failed(ok.error());
    }

    // An error here still drops the item, together with the children and states already read into
    // it.
    auto wrap = read_text_wrap_path(reader, uid);
    if (!wrap) return failed(wrap.error());
    item.text_wrap = std::move(*wrap);

    // Last on purpose in the order of steps: nothing after it can fail, so no settings warning is
    // pushed for an item that is then dropped.
    read_item_settings(reader, item);
    return {};
}

}  // namespace

// The first match in list order wins. A uid without a class compares unequal and is passed over.
std::optional<std::uint32_t> first_frame_object(const Reader& reader,
                                                const std::vector<std::uint32_t>& uids) {
    for (std::uint32_t uid : uids) {
        if (find_class_of_uid(reader.database(), uid) == kTextFrameObjectClass) return uid;
    }
    return std::nullopt;
}

std::optional<ShapeRecord> read_shape_record(ByteOrder order, Bytes chunk) {
    // A 16-bit value at 0 and a 32-bit one at 2, without padding, end at byte 6.
    if (chunk.size() < 6) return std::nullopt;
    return ShapeRecord{load_u16(chunk, 0, order), load_u32(chunk, 2, order)};
}

// None stands for a missing chunk and is kept apart from an empty list, which a stored chunk may
// give.
Expected<std::optional<std::vector<std::uint32_t>>> read_group_article_children(
    Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kArticleChildrenChunk);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) return std::optional<std::vector<std::uint32_t>>{};
    Cursor c = reader.cursor(**chunk);
    auto list = c.read_u32_list();
    if (!list) return failed(list.error());
    return std::optional<std::vector<std::uint32_t>>{std::move(*list)};
}

// Recursion follows the content list and is bounded by kMaxItemDepth.
bool read_item_into(Reader& reader, std::vector<PageItem>& items, std::uint32_t uid, bool has_layer,
                    std::uint32_t layer) {
    const std::optional<std::uint32_t> class_id = find_class_of_uid(reader.database(), uid);
    if (!class_id || !is_item_class(*class_id)) return false;
    const auto name = [uid] { return "item " + decimal(uid); };
    const auto& ancestors = reader.item_ancestors;
    // The ancestors are the uids from the outermost item down to the parent, so a match is a
    // cycle, as when group 10 lists 11 and 11 lists 10. Testing this before first_listing lets the
    // warning name the real cause.
    if (std::find(ancestors.begin(), ancestors.end(), uid) != ancestors.end()) {
        reader.push_list_warning("item contains itself", [&] { return name() + " contains itself; left out"; });
        return false;
    }
    // This item is not on the stack yet: with kMaxItemDepth ancestors it would stand one level
    // beyond the limit.
    if (ancestors.size() >= kMaxItemDepth) {
        reader.push_list_warning("item nested too deep", [&] {
            return name() + " is nested more than " + decimal(kMaxItemDepth) + " deep; left out";
        });
        return false;
    }
    // Comes after the depth test, so an item turned away as too deep is not recorded as listed and
    // can still be read from a shallower place.
    if (!reader.first_listing("item", uid)) return false;
    // Pushed only now, or the search above would find the item itself. While the body runs,
    // everything nested in it sees this uid as an ancestor.
    AncestorGuard guard(reader, uid);
    // The reference holds while the body runs, because nested reads append to the item's own
    // children or states and not to `items`.
    PageItem& item = items.emplace_back();
    if (auto ok = read_item_body(reader, item, uid, *class_id, has_layer, layer); !ok) {
        // Removes the half-filled item and all that was read into it, so `items` is unchanged
        // whenever this function returns false.
        items.pop_back();
        reader.push_list_warning("item left out",
                                 [&] { return name() + " left out: " + shown_error(ok.error()); });
        return false;
    }
    return true;
}

std::optional<PageItem> read_item(Reader& reader, std::uint32_t uid, bool has_layer,
                                  std::uint32_t layer) {
    // A temporary vector lets a single item pass through the same checks and warnings as a listed
    // one. None therefore covers a class that is not an item, a repeat and a failed read alike.
    std::vector<PageItem> items;
    if (!read_item_into(reader, items, uid, has_layer, layer)) return std::nullopt;
    return std::move(items.back());
}

}  // namespace quib
