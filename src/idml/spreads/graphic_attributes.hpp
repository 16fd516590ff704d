// Fill, stroke, corner and gradient attributes of page items: the item's own
// values, the document's page-item defaults and the values a group's members
// share, each written only where the applied object style does not already
// give it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/names.hpp"
#include "model/styles/category_set.hpp"

namespace quib {

struct AttributeList;
struct AttributeValue;
struct KeptGraphics;
struct PageItem;
struct ResolvedObjectStyle;
struct WriterContext;
class XmlWriter;

// A value's text held where it was made (the item's own mapped list, the
// page-item defaults, the object style): an item that takes a style's
// value shares it, whatever its length.
using SharedText = std::shared_ptr<const AttributeText>;

// One effective value; `full_tint` marks an own tint stored as exactly 100
// (for a group: true for every member that gave the value). Worked out
// without paying for the resource it names, which pays where the value is
// written.
struct GraphicAttribute {
    std::string_view name;  // of graphic_attribute_names()
    SharedText value;
    bool full_tint = false;
    NamedResource resource;
};

// The applied object style an item is compared with, and the categories it
// enables (none for the root style).
struct ComparisonStyle {
    std::shared_ptr<const ResolvedObjectStyle> style;
    const CategorySet* category_codes = nullptr;
    bool unresolved = false;  // the item names a style the document lacks
};
ComparisonStyle comparison_style(const WriterContext& context, const PageItem& item);

// The resource that `text`, the value of the graphic table's row `name`
// mapped from the list, names: a swatch, or a custom stroke style; none for
// the other rows. Read without noting a lookup.
NamedResource graphic_value_resource(const AttributeList& list, std::string_view name, std::string_view text);

// The 27 compared names: the graphic table without its gradient rows.
std::span<const std::string_view> graphic_attribute_names();

// A real, a 32-bit or a 16-bit integer as a number; none for other forms.
std::optional<double> real_or_integer(const AttributeValue& value);

// The whole text read as a decimal real, or none. A long text is read in
// place, never copied: the values compared per item are shared.
std::optional<double> read_real_text(std::string_view text);
#ifdef QUIB_TABLE_COUNTS
// The bytes of texts that read_real_text has read as numbers, all told
// (test builds only): a long name, told at its first byte, adds nothing.
std::uint64_t number_text_bytes_read();
#endif

// Equal bytes, or two numbers within 5e-7 of the larger.
bool same_value(std::string_view a, std::string_view b);

// Whether the category codes list the code.
bool has_code(const CategorySet& codes, std::uint32_t code);

// The value of the first pair of that name, or none.
const AttributeText* find_pair(const std::vector<AttributePair>& pairs, std::string_view name);

// Whether the attribute belongs to a category the codes do not enable.
bool category_not_enabled(std::string_view name, const CategorySet& codes);

// Whether the item's own tint of that name is stored as exactly 100.
bool has_full_tint(const PageItem& item, std::string_view name);

// The page-item base list mapped by the graphic table once per package, each
// pair with the id of its row. An item takes the pairs of the ids it does
// not set itself; what that share of the mapping would note in a tracker is
// noted per item, from the rows.
struct PageItemDefaults {
    std::vector<AttributePair> pairs;
    std::vector<std::uint32_t> ids;  // one per pair
    // One per pair: mapped without paying, a value pays where an item writes it.
    std::vector<NamedResource> resources;

    // A row of the table whose id the list holds, and the code of its value
    // when that has no name (and its kind is counted). Tracked runs only.
    struct Row {
        std::uint32_t id = 0;
        std::optional<std::uint32_t> unknown_code;
    };
    std::vector<Row> rows;
};

// A group's are those all its members give alike (see MemberAttributes).
std::vector<GraphicAttribute> item_graphic_attributes(const WriterContext& context,
                                                      const PageItem& item);
// item_graphic_attributes of the item a KeptGraphicAttributes is open for,
// worked out once; of any other item, worked out afresh.
std::shared_ptr<const std::vector<GraphicAttribute>> kept_item_graphic_attributes(
    const WriterContext& context, const PageItem& item);

// While it lives, the graphic attributes of `item` are kept once worked out;
// it gives back the item kept before it, so nested items keep their own. An
// item whose own list is tracked keeps nothing: each ask is counted as before.
//
// While any lives, what a group's members share is kept (in its
// MemberAttributes) and worked out once, however many groups enclose it. A
// tracker counted each working-out of a member's codes that have no name;
// the outermost, when it closes, counts for each member as many more as the
// kept results of groups around it stood in for. Open it after the item's
// MemberAttributesScope, so that it closes first.
class KeptGraphicAttributes {
public:
    KeptGraphicAttributes(const WriterContext& context, const PageItem& item);
    ~KeptGraphicAttributes();
    KeptGraphicAttributes(const KeptGraphicAttributes&) = delete;
    KeptGraphicAttributes& operator=(const KeptGraphicAttributes&) = delete;

private:
    KeptGraphics& kept_;
    const PageItem* previous_item_;
    std::shared_ptr<const std::vector<GraphicAttribute>> previous_attributes_;
};

void write_graphic_attributes(const WriterContext& context, XmlWriter& writer,
                              const PageItem& item, std::string_view element);

// Sets each of the ten gradient attributes that the open start tag does not
// hold yet, in their order: the item's values with their defaults; for a
// group or form field, those all its members share.
void fill_gradient_attributes(const WriterContext& context, XmlWriter& writer, const PageItem& item);

// The ten gradient attributes of one list: each stored value, or its default.
std::vector<AttributePair> gradient_attribute_pairs(const AttributeList& list);

}  // namespace quib
