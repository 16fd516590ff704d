// Button and form-field behaviours: groups by event on the item, one object
// per behaviour whose class selects its data chunk and settings.
#include <array>

#include "model/media/media.hpp"
#include "model/items/labels.hpp"
#include "model/reader.hpp"
#include "model/records/records.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kGroupChunk = 0x15601;
constexpr std::uint32_t kLabelChunk = 0x156E1;

using K = BehaviourKindIndex;

// In kind order.
constexpr std::array<BehaviourClassInfo, 17> kKinds = {{
    {K::GotoFirstPage, 0x15614, "GotoFirstPageBehavior"},
    {K::GotoNextPage, 0x1561A, "GotoNextPageBehavior"},
    {K::GotoPreviousPage, 0x1561B, "GotoPreviousPageBehavior"},
    {K::GotoNextView, 0x15703, "GotoNextViewBehavior"},
    {K::GotoPage, 0x156DE, "GotoPageBehavior"},
    {K::GotoAnchor, 0x156F0, "GotoAnchorBehavior"},
    {K::GotoUrl, 0x15622, "GotoURLBehavior"},
    {K::OpenFile, 0x15664, "OpenFileBehavior"},
    {K::SubmitForm, 0x1565A, "SubmitFormBehavior"},
    {K::ClearForm, 0x15650, "ClearFormBehavior"},
    {K::PrintForm, 0x15721, "PrintFormBehavior"},
    {K::ShowHideFields, 0x15634, "ShowHideFieldsBehavior"},
    {K::GotoState, 0x1566D, "GotoStateBehavior"},
    {K::GotoNextState, 0x1567D, "GotoNextStateBehavior"},
    {K::GotoPreviousState, 0x15680, "GotoPreviousStateBehavior"},
    {K::Movie, 0x1562C, "MovieBehavior"},
    {K::Sound, 0x1571C, "SoundBehavior"},
}};

// Matched to kKinds by position, so a change to one table needs the same change in the other.
// Class and chunk numbers are separate sets that overlap: 0x1561B is the class of GotoUrl here,
// but the data chunk of GotoPreviousPage above.
constexpr std::array<std::uint32_t, 17> kClasses = {
    0x15613, 0x15615, 0x15616, 0x156DD, 0x15625, 0x156D3, 0x1561B, 0x15678, 0x1566E,
    0x15664, 0x156F9, 0x15636, 0x1563F, 0x15643, 0x15660, 0x1562C, 0x156F4,
};

Expected<std::uint32_t> u32(Cursor& c) { return c.read_u32(); }

Expected<void> skip(Cursor& c, std::uint64_t n) { return c.skip_bytes(n); }

// Kinds 0 to 4: 4 bytes passed over, the page when asked, the zoom.
Expected<void> read_page_target(Cursor& c, bool with_page, BehaviourKind& kind) {
    if (auto ok = skip(c, 4); !ok) return ok;
    if (with_page) {
        auto page = u32(c);
        if (!page) return std::unexpected(page.error());
        kind.page_index = *page;
    }
    auto zoom = u32(c);
    if (!zoom) return std::unexpected(zoom.error());
    kind.zoom = *zoom;
    return {};
}

// Absent when the flag byte is 1; the text is read all the same.
Expected<std::optional<std::string>> read_optional_string(Cursor& c) {
    auto flag = c.read_string_flag();
    if (!flag) return std::unexpected(flag.error());
    // The flag is tested only after this read, because the string's bytes are there even when it
    // counts as absent and the cursor has to move past them.
    auto text = c.read_tagged_string();
    if (!text) return std::unexpected(text.error());
    if (*flag == 1) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(*text));
}

Expected<std::string> read_plain_flagged(Cursor& c) {
    auto text = c.read_flag_and_string();
    if (!text) return std::unexpected(text.error());
    // The flag is dropped here; callers that need it use the cursor's read directly, as
    // read_behaviour does for the name.
    return std::move(text->text);
}

Expected<void> read_show_hide_fields(Cursor& c, BehaviourKind& kind) {
    auto n = u32(c);
    if (!n) return std::unexpected(n.error());
    // Each field takes 8 bytes, so a count the remaining data cannot hold is refused before memory
    // is reserved for it. With 20 bytes left at most 2 fields pass. Dividing also avoids the
    // overflow that multiplying the count could cause.
    if (*n > c.remaining() / 8) {
        return std::unexpected(Error::corrupt(std::to_string(*n) + " fields to show or hide"));
    }
    kind.fields.reserve(*n);
    for (std::uint32_t i = 0; i < *n; ++i) {
        auto uid = u32(c);
        if (!uid) return std::unexpected(uid.error());
        auto action = u32(c);
        if (!action) return std::unexpected(action.error());
        // The action is kept as a bool, true for 1 and false for 0, so any other value has to be
        // refused before it is stored.
        if (*action > 1) {
            return std::unexpected(Error::corrupt("show/hide action " + std::to_string(*action)));
        }
        kind.fields.push_back({*uid, *action == 1});
    }
    return {};
}

// Chooses the layout by kind.index, which the caller must have set, and fills in just the fields
// that kind uses. Bytes left over are not checked here but in read_behaviour, so each branch has
// to consume its whole layout.
Expected<void> read_settings(Cursor& c, BehaviourKind& kind) {
    switch (kind.index) {
        case K::GotoFirstPage:
        case K::GotoNextPage:
        case K::GotoPreviousPage:
        case K::GotoNextView: return read_page_target(c, false, kind);
        case K::GotoPage: return read_page_target(c, true, kind);
        case K::GotoAnchor: {
            auto path = read_plain_flagged(c);
            if (!path) return std::unexpected(path.error());
            kind.file_path = std::move(*path);
            auto anchor = u32(c);
            if (!anchor) return std::unexpected(anchor.error());
            kind.anchor_item = *anchor;
            auto zoom = u32(c);
            if (!zoom) return std::unexpected(zoom.error());
            kind.zoom = *zoom;
            return {};
        }
        case K::GotoUrl:
        case K::SubmitForm: {
            // The two kinds share a layout except for 4 bytes that come before the URL in
            // SubmitForm.
            if (kind.index == K::SubmitForm) {
                if (auto ok = skip(c, 4); !ok) return ok;
            }
            auto url = read_optional_string(c);
            if (!url) return std::unexpected(url.error());
            kind.url = std::move(*url);
            return {};
        }
        case K::OpenFile: {
            auto path = read_plain_flagged(c);
            if (!path) return std::unexpected(path.error());
            kind.file_path = std::move(*path);
            return {};
        }
        case K::ClearForm:
        case K::PrintForm: return {};
        case K::ShowHideFields: return read_show_hide_fields(c, kind);
        case K::GotoState:
        case K::GotoNextState:
        case K::GotoPreviousState: {
            auto object = u32(c);
            if (!object) return std::unexpected(object.error());
            kind.state_object = *object;
            // A 32-bit and two 16-bit values, then the state, kept only by GotoState.
            if (auto ok = skip(c, 8); !ok) return ok;
            // The state is read for all three kinds, even where it is not kept, since the bytes
            // would otherwise be reported as trailing.
            auto state = u32(c);
            if (!state) return std::unexpected(state.error());
            if (kind.index == K::GotoState) kind.state = *state;
            return {};
        }
        case K::Movie:
        case K::Sound: {
            auto media = u32(c);
            if (!media) return std::unexpected(media.error());
            kind.media_item = *media;
            auto operation = u32(c);
            if (!operation) return std::unexpected(operation.error());
            kind.operation = *operation;
            // The 12 bytes are passed over so that the check for trailing bytes succeeds.
            if (kind.index == K::Sound) return skip(c, 12);
            // A Movie record may end after the operation, which leaves the navigation point at its
            // default. If 1 to 3 bytes remain, the read below fails.
            if (c.remaining() == 0) return {};
            auto point = u32(c);
            if (!point) return std::unexpected(point.error());
            kind.navigation_point = *point;
            return {};
        }
    }
    return {};
}

WarningText behaviour_left_out(std::uint32_t uid, const WarningText& reason) {
    return "behaviour " + decimal(uid) + " left out: " + reason;
}

}  // namespace

// The position found in the class table is the index into the kind table. A class that is not
// listed gives no value, which callers use to tell behaviours from other objects.
std::optional<BehaviourClassInfo> behaviour_class_info(std::uint32_t class_id) {
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
        if (kClasses[i] == class_id) return kKinds[i];
    }
    return std::nullopt;
}

// Indexes the table by the enum's value without a bounds check, so kKinds has to stay in enum
// order with one row per kind.
const char* behaviour_element_name(BehaviourKindIndex index) {
    return kKinds[static_cast<std::size_t>(index)].element;
}

// Flattens the groups into one list of event and UID pairs, in file order. One group with event 5
// and members 30 and 31 takes 20 bytes and gives (5, 30) and (5, 31). A group without members adds
// nothing.
Expected<std::vector<BehaviourRef>> read_behaviour_groups(Cursor& c) {
    auto groups = c.read_u32();
    if (!groups) return std::unexpected(groups.error());
    // Even an empty group takes 8 bytes, its event and its member count, so this bounds the loop
    // by the data at hand.
    if (*groups > c.remaining() / 8) {
        return std::unexpected(Error::corrupt(std::to_string(*groups) + " behaviour groups"));
    }
    std::vector<BehaviourRef> refs;
    for (std::uint32_t g = 0; g < *groups; ++g) {
        auto event = c.read_u32();
        if (!event) return std::unexpected(event.error());
        auto members = c.read_u32();
        if (!members) return std::unexpected(members.error());
        // Each member is a 4-byte UID. The limit is worked out again for each group from what is
        // left at that point.
        if (*members > c.remaining() / 4) {
            return std::unexpected(
                Error::corrupt(std::to_string(*members) + " behaviours in a group"));
        }
        for (std::uint32_t m = 0; m < *members; ++m) {
            auto uid = c.read_u32();
            if (!uid) return std::unexpected(uid.error());
            refs.push_back({*event, *uid});
        }
    }
    // Leftover bytes fail the whole list, even though every group has been read by then.
    if (auto end = check_no_trailing_bytes(c); !end) return std::unexpected(end.error());
    return refs;
}

// The record has a common head of 8 unused bytes, the name and the enabled value, followed by
// settings whose layout depends on the class. The cursor must stand at the start of the chunk, and
// the record has to be used up exactly.
Expected<BehaviourData> read_behaviour(Cursor& c, std::uint32_t class_id) {
    if (auto ok = skip(c, 4); !ok) return std::unexpected(ok.error());
    if (auto ok = skip(c, 4); !ok) return std::unexpected(ok.error());
    BehaviourData data;
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    data.name = std::move(*name);
    auto enabled = c.read_u16();
    if (!enabled) return std::unexpected(enabled.error());
    // Any nonzero value counts as enabled.
    data.enabled = *enabled != 0;
    const std::optional<BehaviourClassInfo> info = behaviour_class_info(class_id);
    if (!info) return std::unexpected(Error::corrupt("class " + hex0x(class_id) + " is not a behaviour"));
    // Must be set before read_settings, which switches on it.
    data.kind.index = info->index;
    if (auto ok = read_settings(c, data.kind); !ok) return std::unexpected(ok.error());
    if (auto end = check_no_trailing_bytes(c); !end) return std::unexpected(end.error());
    return data;
}

// Reports problems as warnings and returns no error. An unreadable group list gives an empty
// result, while a problem with one behaviour leaves out that one and the loop goes on with the
// next.
std::vector<Behaviour> read_behaviours(Reader& reader, std::uint32_t uid) {
    std::vector<Behaviour> behaviours;
    auto chunk = reader.get_chunk(uid, kGroupChunk);
    // Starting from an empty list makes a missing group chunk mean no behaviours, without a
    // warning; only a failed read replaces it with an error.
    Expected<std::vector<BehaviourRef>> refs = std::vector<BehaviourRef>{};
    if (!chunk) {
        refs = std::unexpected(chunk.error());
    } else if (*chunk) {
        Cursor c = reader.cursor(**chunk);
        refs = read_behaviour_groups(c);
    }
    if (!refs) {
        reader.push_warning("form field behaviours left out", [&] {
            return "form field " + decimal(uid) + ": behaviours left out: " +
                   shown_error(refs.error());
        });
        return behaviours;
    }
    for (const BehaviourRef& ref : *refs) {
        const std::optional<std::uint32_t> class_id = find_class_of_uid(reader.database(), ref.uid);
        if (!class_id) {
            reader.push_list_warning("behaviour left out",
                                     [&] { return behaviour_left_out(ref.uid, "no object"); });
            continue;
        }
        // The class is tested before the first_listing call, so a UID whose class is not read is
        // warned about each time it is named.
        const std::optional<BehaviourClassInfo> info = behaviour_class_info(*class_id);
        if (!info) {
            reader.push_list_warning("behaviour left out",
                                     [&] { return behaviour_left_out(ref.uid, "class " + number_text(hex0x, *class_id) + " is not read"); });
            continue;
        }
        // One object is one element: a behaviour named again, by this item
        // or another, is not read again.
        if (!reader.first_listing("behaviour", ref.uid)) continue;
        // The behaviour has been listed by this point, so one that fails below is not tried again
        // when another item names it.
        auto data_chunk = reader.require_chunk(ref.uid, info->data_chunk);
        if (!data_chunk) {
            reader.push_list_warning("behaviour left out",
                                     [&] { return behaviour_left_out(ref.uid, shown_error(data_chunk.error())); });
            continue;
        }
        Cursor c = reader.cursor(*data_chunk);
        auto data = read_behaviour(c, *class_id);
        if (!data) {
            reader.push_list_warning("behaviour left out",
                                     [&] { return behaviour_left_out(ref.uid, shown_error(data.error())); });
            continue;
        }
        // Name and kind are moved out of data, which must not be used for them afterwards. The
        // event comes from the group list, not from the behaviour's own record.
        Behaviour behaviour{std::move(data->kind), {}, std::move(data->name), ref.uid, ref.event,
                            data->enabled};
        auto label_chunk = reader.get_chunk(ref.uid, kLabelChunk);
        // Labels follow the same pattern as the group list: a missing chunk means none, and a
        // failed read or decode becomes the error tested below.
        Expected<std::vector<LabelPair>> labels = std::vector<LabelPair>{};
        if (!label_chunk) {
            labels = std::unexpected(label_chunk.error());
        } else if (*label_chunk) {
            labels = decode_label_pairs(reader.byte_order(), reader.string_tag(), **label_chunk, 0);
        }
        // Labels that cannot be read drop the whole behaviour, although its settings were read,
        // because it joins the result only after this test.
        if (!labels) {
            reader.push_list_warning("behaviour left out",
                                     [&] { return behaviour_left_out(ref.uid, shown_error(labels.error())); });
            continue;
        }
        behaviour.labels = std::move(*labels);
        behaviours.push_back(std::move(behaviour));
    }
    return behaviours;
}

}  // namespace quib
