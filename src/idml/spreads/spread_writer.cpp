// Spread and master-spread parts: the spread element, its pages with their
// guides, margins and grids, and every page item standing on it.
#include <cmath>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/lookup.hpp"
#include "idml/media/timing_animation.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/spreads/item_writer.hpp"
#include "idml/spreads/later.hpp"
#include "idml/object_refs.hpp"
#include "idml/typed.hpp"
#include "idml/ui/ui_colour.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "model/seen_uids.hpp"

namespace quib {

namespace {

// How far a spread guide may lie outside the pages and still be written.
constexpr double kGuideTolerance = 1e-6;
constexpr double kViewThresholdWritten = 0.05;
constexpr std::uint32_t kSecondRecordWordForHighResolution = 257;
constexpr std::uint32_t kSingleLeadingZeros = 19482;
constexpr std::uint32_t kGuideColourCyan = 6;
constexpr std::uint8_t kRulerOriginPage = 1;
// write_guide treats this value and anything above it as the spine origin.
constexpr std::uint8_t kRulerOriginSpine = 2;

const char* bool_text(bool value) { return value ? "true" : "false"; }

// A NaN argument gives way to the other one, so the result is NaN only when both are. A running
// minimum or maximum that starts as NaN is therefore replaced by the first real number:
// nan_min(NaN, 3) is 3, and nan_min(3, NaN) is 3 too.
double nan_min(double a, double b) { return std::isnan(b) ? a : (std::isnan(a) || b < a ? b : a); }
double nan_max(double a, double b) { return std::isnan(b) ? a : (std::isnan(a) || b > a ? b : a); }

// The transform holds the x factors in m[0] and m[1], the y factors in m[2] and m[3], and the
// shift in m[4] and m[5]. With {1, 0, 0, 1, 10, 20} the point (5, 5) becomes (15, 25).
std::array<double, 2> map_point(const Transform& m, double x, double y) {
    return {m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
}

// The page's (left, top) corner in spread coordinates.
std::array<double, 2> page_top_left(const Page& page) {
    return map_point(page.transform, page.bounds[0], page.bounds[1]);
}

// The smallest x and the smallest y among the pages' (left, top) corners, taken separately, so the
// result need not be the corner of one page: corners (0, 0) and (-100, 10) give (-100, 0). A
// spread without pages gets (0, 0), which also keeps front() from being called on an empty list.
std::array<double, 2> spread_origin(const Spread& spread) {
    if (spread.pages.empty()) return {0, 0};
    std::array<double, 2> origin = page_top_left(spread.pages.front());
    for (const Page& page : spread.pages) {
        const auto corner = page_top_left(page);
        origin[0] = nan_min(origin[0], corner[0]);
        origin[1] = nan_min(origin[1], corner[1]);
    }
    return origin;
}

// A missing code and 0 both mean "None". An unknown code gives no name, and
// write_spread_attributes then leaves the attribute to the element defaults instead of writing a
// wrong one.
std::optional<std::string_view> transition_type_name(std::optional<std::uint32_t> code) {
    if (!code || *code == 0) return "None";
    switch (*code) {
        case 0x205C8: return "BlindsTransition";
        case 0x205CA: return "CombTransition";
        case 0x205CC: return "DissolveTransition";
        case 0x205CF: return "PushTransition";
        case 0x205D0: return "SplitTransition";
        default: return std::nullopt;
    }
}

std::optional<std::string_view> transition_direction_name(std::uint32_t code) {
    switch (code) {
        case 0: return "NotApplicable";
        case 1: return "Down";
        case 11: return "Horizontal";
        case 13: return "HorizontalIn";
        default: return std::nullopt;
    }
}

constexpr std::string_view kDefaultMasterPrefix = "A";

// An unnamed master becomes prefix "A" and base "Master", written as "A-Master". write_spread_xml
// falls back to the same prefix constant for the page names, so the two must stay in step.
std::pair<std::string, std::string> master_names(const Spread& spread) {
    if (spread.name) return *spread.name;
    return {std::string(kDefaultMasterPrefix), "Master"};
}

void write_spread_attributes(const WriterContext& context, XmlWriter& writer,
                             const Spread& spread, bool master, std::string_view element,
                             const AttributeText& self) {
    writer.set_attribute("Self", self);
    writer.set_attribute("PageCount", std::to_string(spread.pages.size()));
    if (!master) writer.set_attribute("BindingLocation", std::to_string(spread.binding_location));
    writer.set_attribute("ItemTransform", format_transform(spread.transform));
    if (master) {
        const auto [prefix, base] = master_names(spread);
        writer.set_attribute("Name", prefix + "-" + base);
        writer.set_attribute("NamePrefix", prefix);
        writer.set_attribute("BaseName", base);
        // Three cases: no stored value writes "true", a stored 0 writes "false", and any other
        // stored value writes nothing here, which leaves the attribute to the element defaults
        // below.
        if (!spread.show_master_items) {
            writer.set_attribute("ShowMasterItems", "true");
        } else if (*spread.show_master_items == 0) {
            writer.set_attribute("ShowMasterItems", "false");
        }
    } else {
        std::optional<std::uint32_t> type;
        std::uint32_t direction = 0;
        // Without a stored transition the type stays absent and the direction stays 0, so the
        // names come out as "None" and "NotApplicable".
        if (spread.page_transition) std::tie(type, direction) = *spread.page_transition;
        if (auto name = transition_type_name(type)) writer.set_attribute("PageTransitionType", *name);
        if (auto name = transition_direction_name(direction)) {
            writer.set_attribute("PageTransitionDirection", *name);
        }
        // A missing value counts as 1, which means shuffling is not allowed. Values other than 0
        // and 1 write nothing here.
        const std::uint16_t shuffle = spread.page_shuffle.value_or(1);
        if (shuffle == 1) writer.set_attribute("AllowPageShuffle", "false");
        if (shuffle == 0) writer.set_attribute("AllowPageShuffle", "true");
    }
    // Defaults come after the values taken from the spread and skip names already pending, so they
    // fill gaps and never override. Moved further up, they would no longer know which attributes
    // the spread sets itself.
    for (const auto& [name, value] : *cached_element_defaults(context.element_defaults, element)) {
        if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
    }
    if (master && context.document.version_major > 7) {
        if (auto frame = primary_text_frame_ref(context, spread)) writer.set_attribute("PrimaryTextFrame", *frame);
    }
}

void write_flattener_preference(const WriterContext& context, XmlWriter& writer,
                                const Spread& spread) {
    const Document& document = context.document;
    std::optional<Element> element =
        lookup_values("Values", "Spread/FlattenerPreference", document.version_major);
    if (!element) return;
    // The spread's own pair wins. Without one, the document's second version-record code picks the
    // pair, and without that code too the looked-up element goes out as it is, with no resolutions
    // added.
    std::optional<std::pair<double, double>> resolutions = spread.flattener_resolutions;
    if (!resolutions && document.version_record_second_code) {
        resolutions = *document.version_record_second_code == kSecondRecordWordForHighResolution
                          ? std::pair{400.0, 400.0}
                          : std::pair{300.0, 150.0};
    }
    if (resolutions) {
        auto& attributes = element->attributes;
        // Both insertions go to the front, so the one made second ends up first. The pair {300,
        // 150} gives LineArtAndTextResolution 300, then GradientAndMeshResolution 150, then the
        // looked-up attributes.
        attributes.insert(attributes.begin(),
                          {"GradientAndMeshResolution", format_number(resolutions->second)});
        attributes.insert(attributes.begin(),
                          {"LineArtAndTextResolution", format_number(resolutions->first)});
    }
    write_element_tree(writer, *element);
}

// Colour components are compared only for the Rgb kind; two colours of another kind are equal as
// soon as their kinds match.
bool same_page_colour(const PageColour& a, const PageColour& b) {
    if (a.kind != b.kind) return false;
    return a.kind != PageColour::Kind::Rgb ||
           (a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue);
}

// A master gets a colour of its own only when its pages all share one; a single differing page
// leaves it out. The pages still write their own colours in write_spread_xml, whatever is decided
// here.
void write_shared_page_colour(XmlWriter& writer, const Spread& spread) {
    if (spread.pages.empty()) return;
    const PageColour& first = spread.pages.front().page_colour;
    for (const Page& page : spread.pages) {
        if (!same_page_colour(page.page_colour, first)) return;
    }
    if (auto colour = page_color_property(first)) {
        writer.start_element("Properties");
        write_element_tree(writer, *colour);
        writer.end_element();
    }
}

void write_list_item(XmlWriter& writer, std::string_view type, std::string_view value) {
    writer.start_element("ListItem");
    writer.set_attribute("type", type);
    writer.write_text(value);
    writer.end_element();
}

// Replaces each carriage return with the three UTF-8 bytes of U+2029, the paragraph separator.
// Working byte by byte does not split other UTF-8 characters, since a carriage return byte cannot
// occur inside a multi-byte sequence.
std::string paragraph_separators(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            out += "\xE2\x80\xA9";
        } else {
            out += c;
        }
    }
    return out;
}

// Written from the section itself: its strings are never copied per page.
void write_section_descriptor(XmlWriter& writer, const Section& section, std::uint64_t page_number,
                              std::uint32_t version_major) {
    // The list items carry a type but no name, so a reader can tell them apart only by position.
    // Keep the order when changing this.
    writer.start_element("Descriptor");
    writer.set_attribute("type", "list");
    write_list_item(writer, "string", section.section_prefix);
    if (section.page_number_style == kSingleLeadingZeros) {
        write_list_item(writer, "string", section.section_prefix);
    } else {
        // Dereferenced without a check: write_spread_xml calls this function only for sections
        // whose style has a name, and any new caller must make the same test first.
        write_list_item(writer, "enumeration", *page_number_style_name(section.page_number_style));
    }
    write_list_item(writer, "boolean", bool_text(section.continue_numbering));
    write_list_item(writer, "boolean", bool_text(section.include_section_prefix));
    const std::string number = std::to_string(page_number);
    write_list_item(writer, "long", number);
    // From major version 20 on, the page number is written twice in a row.
    if (version_major > 19) write_list_item(writer, "long", number);
    write_list_item(writer, "string", paragraph_separators(section.marker));
    writer.end_element();
}

void write_page_attributes(const WriterContext& context, XmlWriter& writer, const Page& page,
                           std::string_view name, std::optional<std::uint32_t> alternate,
                           const AttributeText& self) {
    const std::uint32_t major = context.document.version_major;
    const auto& [left, top, right, bottom] = page.bounds;
    writer.set_attribute("Self", self);
    writer.set_attribute("Name", name);
    // Bounds are stored as left, top, right, bottom but written as top, left, bottom, right. A
    // page of {0, 0, 595, 842} goes out in the order 0, 0, 842, 595.
    writer.set_attribute("GeometricBounds",
                         format_number_list(std::array<double, 4>{top, left, bottom, right}));
    writer.set_attribute("ItemTransform", format_transform(page.transform));
    // A master spread left out as damaged is no master at all.
    writer.set_attribute("AppliedMaster",
                         object_reference_or_none(context, Target::master_spread, page.applied_master,
                                                  {"applied master not written", "page", page.uid, "master spread"}));
    writer.set_attribute("MasterPageTransform", format_transform(page.master_page_transform));
    if (major > 7) {
        writer.set_attribute("AppliedAlternateLayout",
                             object_reference_or_none(context, Target::section, alternate,
                                                      {"alternate layout not written", "page", page.uid,
                                                       "alternate layout of section"}));
    }
    writer.set_attribute("TabOrder", reference_list(context, Target::page_item, first_places(page.tab_order),
                                                    {"tab order item not written", "page", page.uid, "tab order item"}));
    writer.set_attribute("OverrideList",
                         reference_pairs(context, Target::page_item, Target::page_item, page.override_list,
                                         {"override not written", "page", page.uid, "override item"}));
    // An absent optional compares unequal to both codes, so a page without a starting point writes
    // nothing here and falls through to the defaults.
    if (page.grid_starting_point == 0u) writer.set_attribute("GridStartingPoint", "TopOutside");
    if (page.grid_starting_point == 4u) writer.set_attribute("GridStartingPoint", "CenterVertical");
    if (page.use_master_grid) writer.set_attribute("UseMasterGrid", bool_text(*page.use_master_grid));
    if (major > 7) {
        static constexpr const char* kRules[] = {"Off",   "Recenter",   "ObjectBased",
                                                 "Scale", "GuideBased", "UseMaster"};
        // A missing rule is written as "Off", while a stored 0 is not written and is left to the
        // defaults. Codes 1 to 5 index the table, so 2 gives "ObjectBased"; 6 and above fail the
        // size test, which also keeps the index in range.
        const std::uint32_t rule = page.layout_rule.value_or(0);
        if (rule < std::size(kRules) && (rule != 0 || !page.layout_rule)) {
            writer.set_attribute("LayoutRule", kRules[rule]);
        }
    }
    for (const auto& [attribute, value] : *cached_element_defaults(context.element_defaults, "Page")) {
        if (!writer.has_pending_attribute(attribute)) writer.set_attribute(attribute, value);
    }
}

// Pages that share their master's column positions share their text too.
const std::string& formatted_column_positions(const WriterContext& context, const ColumnPositions& positions) {
    // The text is built once per identity and then reused, so positions with the same identity
    // must hold the same values. The result refers into the context's map; the caller passes it on
    // at once and does not keep it across a later insertion.
    auto& formatted = context.formatted_column_positions;
    auto found = formatted.find(positions.identity());
    if (found == formatted.end()) {
        found = formatted.emplace(positions.identity(), format_number_list(positions.values())).first;
    }
    return found->second;
}

void write_margin_preference(const WriterContext& context, XmlWriter& writer, const Page& page) {
    // Margins and columns are needed together; a page lacking either gets no MarginPreference
    // element at all.
    if (!page.margins || !page.columns) return;
    const PageMargins& m = *page.margins;
    const PageColumns& c = *page.columns;
    writer.start_element("MarginPreference");
    // Two positions, a start and an end, make one column, so a list of four gives a ColumnCount of
    // 2.
    writer.set_attribute("ColumnCount", std::to_string(c.positions.size() / 2));
    writer.set_attribute("ColumnGutter", format_number(c.gutter));
    writer.set_attribute("Top", format_number(m.top));
    writer.set_attribute("Bottom", format_number(m.bottom));
    writer.set_attribute("Left", format_number(m.left));
    writer.set_attribute("Right", format_number(m.right));
    if (c.direction == 0u) writer.set_attribute("ColumnDirection", "Horizontal");
    if (c.direction == 1u) writer.set_attribute("ColumnDirection", "Vertical");
    writer.set_attribute("ColumnsPositions", formatted_column_positions(context, c.positions));
    writer.end_element();
}

// The guides of one spread, grouped once by the page they are written
// under, each page's in stored order: a spread guide inside the pages goes
// to the first page, among that page's own guides.
struct SpreadGuides {
    // Points into the spread's own guide list, so the spread must outlive this grouping and its
    // guides must not be moved or resized meanwhile.
    struct Placed {
        const Guide* guide = nullptr;
        bool own_page = false;  // false for a guide of the whole spread
    };
    const Spread& spread;
    HashMap<std::uint32_t, std::size_t> page_index;  // page UID -> first index
    HashMap<std::size_t, std::vector<Placed>> by_page;
    std::optional<BoundingBox> page_box;
    std::array<double, 2> origin;

    explicit SpreadGuides(const Spread& s)
        : spread(s), page_box(pages_bounding_box(s.pages)), origin(spread_origin(s)) {
        // Runs from the last page to the first, so that when two pages share a UID the lower index
        // is written last and wins. Pages with UIDs 7 and 7 leave 7 mapped to index 0.
        for (std::size_t j = s.pages.size(); j-- > 0;) page_index[s.pages[j].uid] = j;
        for (const Guide& guide : s.guides) {
            // A guide that names a page of this spread goes to it without a position check. Any
            // other guide must pass inside_pages or it is dropped; that test fails when there are
            // no pages, so index 0 is used only when a first page exists.
            if (auto page = page_index.find(guide.page); page != page_index.end()) {
                by_page[page->second].push_back({&guide, true});
            } else if (inside_pages(guide)) {
                by_page[0].push_back({&guide, false});
            }
        }
    }

    bool inside_pages(const Guide& guide) const {
        if (!page_box) return false;
        // A horizontal guide is placed by its y and a vertical one by its x, hence the choice of
        // limits. With pages from 0 to 595, a vertical guide at 595.0000005 is kept and one at
        // 595.1 is dropped.
        const double low = guide.horizontal ? page_box->min_y : page_box->min_x;
        const double high = guide.horizontal ? page_box->max_y : page_box->max_x;
        // A NaN bound excludes nothing.
        return !(guide.location < low - kGuideTolerance) && !(guide.location > high + kGuideTolerance);
    }
};

void write_guide(const WriterContext& context, XmlWriter& writer, const SpreadGuides& guides,
                 const Guide& guide, std::optional<std::size_t> page, std::int64_t page_index) {
    const Spread& spread = guides.spread;
    std::array<double, 2> origin = guides.origin;
    const std::uint8_t ruler = context.document.preferences.ruler_origin;
    // Chooses the point the location is measured from. With the page ruler it is the guide's own
    // page; with the spine ruler, vertical guides on a two-page spread use the larger of the two
    // left edges, so pages starting at -595 and 0 give 0. Everything else, spread guides under the
    // page ruler included, keeps the origin of the whole spread.
    if (ruler == kRulerOriginPage && page) {
        origin = page_top_left(spread.pages[*page]);
    } else if (ruler >= kRulerOriginSpine && spread.pages.size() == 2 && !guide.horizontal) {
        origin[0] = nan_max(page_top_left(spread.pages[0])[0], page_top_left(spread.pages[1])[0]);
    }
    const int axis = guide.horizontal ? 1 : 0;
    const double t = spread.transform[4 + axis];
    const double o = origin[axis];
    // The shift t cancels out on paper: t 100, location 50 and origin 20 give 150 - 120 = 30. In
    // floating point the two sums are rounded first, so shortening this to location minus origin
    // can change the last digits written.
    const double location = (t + guide.location) - (o + t);

    // The claim comes before the start tag, so a refused guide leaves no half-open element behind.
    const AttributeText* self = context.selves.claim(format_object_ref(guide.uid), {kSelfTaken, "guide", guide.uid});
    if (!self) return;
    writer.start_element("Guide");
    writer.set_attribute("Self", *self);
    writer.set_attribute("Orientation", guide.horizontal ? "Horizontal" : "Vertical");
    writer.set_attribute("Location", format_number(location));
    writer.set_attribute("FitToPage", bool_text(guide.fit_to_page));
    if (guide.view_threshold == kViewThresholdWritten) writer.set_attribute("ViewThreshold", "5");
    if (guide.layer != 0) {
        if (auto layer = layer_reference(context, guide.layer)) writer.set_attribute("ItemLayer", *layer);
    }
    if (guide.guide_type == 0u) writer.set_attribute("GuideType", "Ruler");
    if (guide.guide_type == 1u) writer.set_attribute("GuideType", "Liquid");
    writer.set_attribute("Locked", bool_text(guide.locked));
    writer.set_attribute("PageIndex", std::to_string(page_index));
    if (guide.guide_zone) writer.set_attribute("GuideZone", format_number(*guide.guide_zone));
    // Override ids are joined with single spaces, so 3 and 8 give "3 8". A guide with a zone but
    // no overrides still gets the attribute, and a guide with neither goes without it.
    if (guide.overrides) {
        std::string ids;
        for (std::uint32_t id : guide.overrides->ids) {
            if (!ids.empty()) ids += ' ';
            ids += std::to_string(id);
        }
        writer.set_attribute("OverriddenPageItemProps", ids);
    } else if (guide.guide_zone) {
        writer.set_attribute("OverriddenPageItemProps", "");
    }
    // Properties are child content, so this has to follow the last attribute of the guide.
    if (guide.colour == kGuideColourCyan) {
        write_properties(writer, {PropertyEntry{"GuideColor", make_enumeration_value("Cyan")}}, {});
    }
    writer.end_element();
}

void write_page_guides(const WriterContext& context, XmlWriter& writer, const SpreadGuides& guides,
                       std::size_t j, bool master) {
    const auto found = guides.by_page.find(j);
    if (found == guides.by_page.end()) return;
    const std::int64_t b = master ? 0 : guides.spread.binding_location;
    const std::int64_t index = static_cast<std::int64_t>(j);
    // Pages count outwards from the binding location and skip 0. With b at 1, page 0 becomes -1
    // and page 1 becomes 1; with b at 0, as for a master, the first page is 1. The value 0 is left
    // for guides of the whole spread, passed below.
    const std::int64_t page_index = index >= b ? index - b + 1 : index - b;
    for (const SpreadGuides::Placed& placed : found->second) {
        if (placed.own_page) {
            write_guide(context, writer, guides, *placed.guide, j, page_index);
        } else {
            write_guide(context, writer, guides, *placed.guide, std::nullopt, 0);
        }
    }
}

}  // namespace

// Maps all four corners of a page, because under a rotation or skew any of them can be the
// outermost. Passing an earlier result as start extends that box, and without start or pages there
// is no box.
std::optional<BoundingBox> pages_bounding_box(std::span<const Page> pages,
                                              std::optional<BoundingBox> start) {
    std::optional<BoundingBox> box = start;
    for (const Page& page : pages) {
        const auto& [left, top, right, bottom] = page.bounds;
        for (auto [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{left, bottom},
                            std::pair{right, bottom}}) {
            const auto p = map_point(page.transform, x, y);
            if (!box) {
                // The first corner seeds the box even if it is NaN; nan_min and nan_max then
                // replace it with the first real coordinate that follows.
                box = BoundingBox{p[0], p[1], p[0], p[1]};
                continue;
            }
            box->min_x = nan_min(box->min_x, p[0]);
            box->min_y = nan_min(box->min_y, p[1]);
            box->max_x = nan_max(box->max_x, p[0]);
            box->max_y = nan_max(box->max_y, p[1]);
        }
    }
    return box;
}

std::optional<AttributeText> primary_text_frame_ref(const WriterContext& context, const Spread& spread) {
    if (!spread.primary_text_story) return "n";
    const std::uint32_t story = *spread.primary_text_story;
    std::vector<const PageItem*> stack;
    // Walks the item tree depth first with its own stack instead of recursion. Pushing in reverse
    // makes items pop in stored order, a parent before its children, so the first match is the
    // first in document order.
    for (auto it = spread.items.rbegin(); it != spread.items.rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
        const PageItem* item = stack.back();
        stack.pop_back();
        if (const TextFrame* frame = item->text_frame()) {
            // A frame with a previous frame is a later link of the story's chain, so it is passed
            // over and the search goes on.
            if (frame->link.story == story && !frame->link.previous_frame) {
                return object_reference(context, Target::page_item, item->uid,
                                        {"primary text frame not written", "master spread", spread.uid,
                                         "primary text frame"});
            }
        }
        for (auto it = item->children.rbegin(); it != item->children.rend(); ++it) {
            stack.push_back(&*it);
        }
    }
    return std::nullopt;
}

// Claims the spread's Self before opening its element, and a refusal returns the package root
// alone. After that the order matters: attributes first, then the colour or flattener settings and
// the timing, then the pages, and the page items last.
std::string write_spread_xml(const WriterContext& context, const Spread& spread, bool master,
                             std::uint64_t& page_counter) {
    const std::string element = master ? "MasterSpread" : "Spread";
    XmlWriter writer(context.meter, context.warnings, context.selves);
    start_package_root(writer, element, context.dom_version);
    const SelfOwner owner{kSelfTaken, master ? ProgramText("master spread") : ProgramText("spread"), spread.uid};
    const AttributeText* self = context.selves.claim(format_object_ref(spread.uid), owner);
    if (!self) return writer.finish_xml();
    writer.start_element(element);
    write_spread_attributes(context, writer, spread, master, element, *self);
    if (master) {
        write_shared_page_colour(writer, spread);
    } else {
        write_flattener_preference(context, writer, spread);
    }
    write_timing_settings(context, writer, self->str(), spread.timing);

    const SpreadGuides guides(spread);
    // Every page of a master is named by the master's prefix, written from the spread.
    const std::string_view master_prefix = !master      ? std::string_view()
                                           : spread.name ? std::string_view(spread.name->first)
                                                         : kDefaultMasterPrefix;
    for (std::size_t j = 0; j < spread.pages.size(); ++j) {
        const Page& page = spread.pages[j];
        std::string own_name;
        std::optional<std::uint32_t> alternate;
        const SectionPageRange* section = nullptr;
        std::uint64_t index = 0;
        if (!master) {
            // The counter moves on before the page's Self is claimed, so a page skipped below
            // still uses up its index and later pages keep their own names, sections and numbers.
            index = page_counter++;
            own_name = context.page_sections.name(index);
            alternate = context.page_sections.alternate_layout(index);
            section = context.page_sections.range_of(index);
        }
        const AttributeText* page_self =
            context.selves.claim(format_object_ref(page.uid), {kSelfTaken, "page", page.uid});
        if (!page_self) continue;
        writer.start_element("Page");
        write_page_attributes(context, writer, page, master ? master_prefix : std::string_view(own_name),
                              alternate, *page_self);
        std::optional<Element> colour = page_color_property(page.page_colour);
        // Needs both a section range around the page and a style with a name; this is the test
        // that write_section_descriptor relies on. Masters have no section here, so they get no
        // descriptor.
        const bool descriptor = section && page_number_style_name(section->section->page_number_style);
        // Colour and descriptor share one Properties element, which is opened only when at least
        // one of them is there to fill it.
        if (colour || descriptor) {
            writer.start_element("Properties");
            if (colour) write_element_tree(writer, *colour);
            if (descriptor) {
                write_section_descriptor(writer, *section->section, context.page_sections.number(index),
                                         context.document.version_major);
            }
            writer.end_element();
        }
        write_page_guides(context, writer, guides, j, master);
        write_margin_preference(context, writer, page);
        if (page.grid) write_grid_data_information(context, writer, *page.grid);
        writer.end_element();
    }
    // Items stand beside the pages rather than inside them, and they are written in stored order
    // with the spread's transform handed along.
    for (const PageItem& item : spread.items) {
        write_page_item(context, writer, item, false, spread.transform);
    }
    writer.end_element();
    return writer.finish_xml();
}

}  // namespace quib
