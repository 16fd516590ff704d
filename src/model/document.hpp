// The whole document model, built once from the object database.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "database.hpp"
#include "error.hpp"
#include "model/colour/colour.hpp"
#include "model/items/item.hpp"
#include "model/prefs/prefs.hpp"
#include "model/resources.hpp"
#include "model/records/settings.hpp"
#include "model/items/spread.hpp"
#include "model/stories/story.hpp"
#include "model/xmp/xmp.hpp"
#include "warnings.hpp"

namespace quib {

// Declared only by name, which is enough for the reference parameters below; a source file that
// calls into the reader needs its full definition.
class Reader;

struct LayerTail {
    // Two optionals lie one inside the other here: a layer can have no tail at all, or a tail that
    // has no colour. Test Layer::tail before looking at this.
    std::optional<UiColour> colour;
    bool printable = false;
    bool lock_guides = false;
    bool ui = false;
    bool ignore_wrap = false;
};

struct Layer {
    std::uint32_t uid = 0;
    std::string name;
    bool visible = false;
    bool locked = false;
    bool first_in_list = false;  // the designmap leaves this layer out
    // Empty keeps a layer without a tail apart from one whose tail has every flag false.
    std::optional<LayerTail> tail;
};

// A plain aggregate that owns its parts by value, except that font_families holds shared records.
// The maps iterate in ascending key order and hold one value per key, so any other order, or a
// repeated UID, can only be kept in a vector.
struct Document {
    std::vector<Layer> layers;
    std::vector<DocumentUser> users;
    std::vector<LabelPair> labels;
    std::vector<NumberingList> numbering_lists;
    std::vector<IndexSortOption> index_sort_options;
    std::optional<Index> index;
    std::optional<ConstantShade> constant_shade;
    std::vector<PastedSmoothShade> pasted_smooth_shades;
    std::vector<std::uint32_t> assignment_uids;
    std::optional<std::string> first_assignment_name;
    // Has a meaning only while first_assignment_name holds a value; false is also what an
    // untouched Document has.
    bool first_assignment_name_is_default = false;
    std::vector<Article> articles;
    std::vector<NamedGrid> named_grids;
    std::vector<MotionPreset> motion_presets;
    // Spreads and master spreads have the same element type, so the compiler does not notice when
    // the two lists are swapped.
    std::vector<Spread> spreads;
    std::vector<Spread> master_spreads;
    std::vector<Story> stories;
    std::map<std::uint32_t, TextStyle> text_styles;
    std::vector<TocStyle> toc_styles;
    std::vector<StrokeStyle> stroke_styles;
    std::vector<Colour> colours;
    std::vector<MixedInk> mixed_inks;
    std::vector<Tint> tints;
    std::vector<Gradient> gradients;
    std::map<std::uint32_t, SwatchSelfId> self_ids;
    // Several keys may share one constant record, so the uid inside a record can differ from its
    // key here. Looking up an unknown key with operator[] inserts an empty family, not a null one;
    // use find to test for presence.
    std::map<std::uint32_t, SharedFontFamily> font_families;
    std::vector<Language> languages;
    std::map<std::uint32_t, std::string> language_names;
    std::map<std::uint32_t, StyleGroup> style_groups;
    std::map<std::uint32_t, ObjectStyle> object_styles;
    std::map<std::uint32_t, NamedStyle> cell_styles;
    std::map<std::uint32_t, NamedStyle> table_styles;
    std::vector<Section> sections;
    std::vector<TextVariable> text_variables;
    std::vector<Hyperlink> hyperlinks;
    std::map<std::uint32_t, HyperlinkTextSource> hyperlink_text_sources;
    std::vector<HyperlinkPageItemSource> hyperlink_page_item_sources;
    std::vector<HyperlinkDestination> hyperlink_destinations;
    std::map<std::uint32_t, Bookmark> bookmarks;
    // Kept beside the bookmarks map, which can only be walked by ascending UID.
    std::vector<std::uint32_t> bookmark_uids;
    std::map<std::uint32_t, CrossReferenceFormat> cross_reference_formats;
    WarningList warnings;
    Preferences preferences;
    std::vector<CompositeFont> composite_fonts;
    std::vector<CjkTable> cjk_tables;
    std::vector<Ink> inks;
    std::vector<ColourGroup> colour_groups;
    std::vector<BulletFontStyle> bullet_font_styles;
    std::vector<XmlTag> xml_tags;
    std::optional<Story> xml_story;
    XmlElementMap xml_elements;
    std::vector<XmpDate> xmp_dates;
    std::optional<std::string> xmp_black_swatch_name;
    std::map<std::uint32_t, std::uint32_t> link_source_ids;
    StyleMappings style_mappings;

    std::optional<std::uint32_t> active_layer;
    std::optional<DocumentPreferences> document_preferences;
    std::uint32_t version_major = 0;
    std::uint32_t version_minor = 0;
    // The first two numbers share one optional, so they are present or absent together, while the
    // third and fourth can each be absent alone.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> record_version;
    std::optional<std::uint32_t> record_version_part3;
    std::optional<std::uint32_t> record_version_part4;
    std::optional<std::uint16_t> version_record_first_code;
    std::optional<std::uint16_t> version_record_second_code;
    bool user_script_flag = false;
    std::uint8_t user_script = 0;
};

// The result is either a whole Document or an error, so a failure hands back no partly filled
// model, nor the warnings list that is a member of it.
Expected<Document> read_document(Reader& reader, std::uint32_t version_major,
                                 std::uint32_t version_minor);

// The layer's place comes in as an argument, because a single uid does not tell where it stands in
// the list.
Expected<Layer> read_layer(Reader& reader, std::uint32_t uid, bool first_in_list);
// Has three outcomes to tell apart: an error, success with no tail, and success with a tail. Check
// the outer result before the inner optional.
Expected<std::optional<LayerTail>> read_layer_record_tail(Reader& reader, Bytes chunk);
// An error takes the place of the whole vector, so no layers read before it reach the caller.
Expected<std::vector<Layer>> read_layers(Reader& reader, const std::vector<std::uint32_t>& uids);

// The stories that text frames anchored in a story show, in document order.
std::vector<std::uint32_t> collect_map_uids(const Story& story);
std::vector<std::uint32_t> collect_assignment_uids(const ObjectDatabase& database);
// A name with the flag byte stored before it; 2 marks the application's own
// default name, exported as its "$ID/" key.
struct StoredName {
    // Compare this with 2; a test for nonzero would also take a flag of 1 for the default name.
    std::uint8_t flag = 0;
    std::string text;
};
// Works on bare bytes, so the caller has to supply the byte order and string tag that belong to
// the chunk. No name comes back as an empty optional, without a reason.
std::optional<StoredName> read_assignment_name(ByteOrder order, std::uint8_t string_tag,
                                               Bytes chunk);
Expected<std::vector<std::uint32_t>> read_colour_group_order(Reader& reader);
// An empty vector is a success and differs from an error, so callers should not treat the two
// alike.
Expected<std::vector<std::uint32_t>> read_bookmark_uids(ByteOrder order, std::uint8_t string_tag,
                                                       Bytes chunk, std::uint32_t version_major);
// The n-th dotted number of the record's text, when it reads as a number.
std::optional<std::uint32_t> version_component(const std::optional<VersionRecord>& record,
                                               std::size_t n);

// Small records of the root object and the user records.
std::optional<VersionRecord> read_last_version_record(Reader& reader);
Expected<std::vector<LabelPair>> read_document_labels(Reader& reader);
Expected<std::vector<DocumentUser>> read_document_users(Reader& reader);
Expected<std::map<std::uint32_t, std::uint32_t>> read_link_source_ids(Reader& reader);

struct UserScript {
    bool flag = false;
    std::uint8_t script = 0;
};
// The result has no error or empty state: false and 0 are also the values of an untouched
// UserScript.
UserScript scan_document_user_records(Reader& reader);

}  // namespace quib
