/*
 * Checks the merge of an object style with the styles it is based on, where the nearest style that
 * states a value wins. Each test fills a document with styles, builds a context over it and asks
 * for styles by uid. The first tests pin down small chains by hand: loops, missing bases, shared
 * names, transparency and text-frame settings. ChainsResolveAsTheWalk then compares larger shapes
 * with a plain walk written out here, and the last test counts the work done and checks that
 * inherited values are shared. The styles must be in the document before the context is used, and
 * each context keeps its own results.
 */
#include "idml/styles/resolved_object_style.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "idml/context.hpp"
#include "idml/styles/object_style_element.hpp"
#include "idml/styles/transparency.hpp"
#include "object_style_documents.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

constexpr std::uint32_t kOpacity = 0x10816;

// Replaces the whole attribute list, so the style states nothing but this fill. The style is taken
// by value, which leaves the caller's copy as it was.
ObjectStyle with_fill(ObjectStyle style, std::uint32_t swatch) {
    style.attributes = attr_list({{kFillColor, int_value(swatch)}}, AttributeListKind::ObjectStyle);
    return style;
}

TEST(ResolvedObjectStyleTest, Chains) {
    struct Case {
        const char* name;
        std::vector<ObjectStyle> styles;
        std::uint32_t asked;
        const char* fill;          // FillColor of the merged attributes
        const char* stroke;        // StrokeWeight: only the root defaults give it ("0")
    };
    // The two expected values answer different questions. The fill shows which style won: one that
    // states no fill still gives "Swatch/None" itself, so style 2 based on the missing 9 does not
    // show the root's red. The stroke shows whether the walk reached the root: "0" if it did,
    // absent if it ended before. In the cycle 2, 3, 2 the walk stops at the second 2 and does not
    // go on to the root, although the document has one.
    const Case cases[] = {
        {"the root alone", {with_fill(root_object_style(1), kRedInkSwatch)}, 1, "Color/Red", "0"},
        {"based on the root",
         {root_object_style(1), with_fill(object_style(2, "A", false, 1), kBlackSwatch)}, 2,
         "Color/Black", "0"},
        {"a missing BasedOn continues with the root",
         {with_fill(root_object_style(1), kRedInkSwatch), object_style(2, "A", false, 9)}, 2,
         "Swatch/None", "0"},
        {"a cycle ends at the first repeated style",
         {root_object_style(1), object_style(2, "A", false, 3),
          with_fill(object_style(3, "B", false, 2), kRedInkSwatch)},
         2, "Swatch/None", "(absent)"},
        {"a style based on itself", {root_object_style(1), object_style(2, "A", false, 2)}, 2,
         "Swatch/None", "(absent)"},
        {"no root: the chain alone",
         {object_style(2, "A", false, 3), with_fill(object_style(3, "B"), kRedInkSwatch)}, 2,
         "Swatch/None", "(absent)"},
        // Its items name the style kept with its Self, and are written against it.
        {"a style left out as its name gives an earlier style's Self",
         {root_object_style(1), with_fill(object_style(2, "A", false, 1), kBlackSwatch),
          with_fill(object_style(3, "A", false, 1), kRedInkSwatch)},
         3, "Color/Black", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = swatch_document(16);
        for (const ObjectStyle& style : c.styles) document.object_styles.emplace(style.uid, style);
        const WriterContext context(document, "doc");
        const auto resolved = resolve_applied_object_style(context, c.asked);
        ASSERT_TRUE(resolved);
        const AttributeText* fill = resolved->style_attribute("FillColor");
        const AttributeText* stroke = resolved->style_attribute("StrokeWeight");
        // Null means that no style of the chain gave the attribute, so it is shown as a text of
        // its own and not dereferenced.
        EXPECT_EQ(fill ? fill->str() : "(absent)", c.fill);
        EXPECT_EQ(stroke ? stroke->str() : "(absent)", c.stroke);
        // Compares the pointers, not the contents: the second call must return the very same
        // record.
        EXPECT_EQ(resolve_applied_object_style(context, c.asked), resolved);  // cached
    }
}

// A uid the document lacks gives null, and must do so again: the first call must not leave
// anything behind that the second would return as a style.
TEST(ResolvedObjectStyleTest, UnknownUidIsNotCached) {
    const Document document = swatch_document(16);
    const WriterContext context(document, "doc");
    EXPECT_EQ(resolve_applied_object_style(context, 5), nullptr);
    EXPECT_EQ(resolve_applied_object_style(context, 5), nullptr);
}

TEST(ResolvedObjectStyleTest, TransparencyCategoriesAndTextFrameRecords) {
    Document document = swatch_document(16);
    ObjectStyle root = root_object_style(1);
    // The root states both ids and the child only the opacity, so the merge must hold two entries:
    // 40 from the child and 75 from the root. Taking the child's list whole would lose the 75.
    root.transparency_attributes =
        attr_list({{kOpacity, float_value(100)}, {kShadowOpacity, float_value(75)}});
    ObjectStyle parent = object_style(2, "Parent", false, 1);
    parent.enabled_categories = std::vector<std::uint32_t>{0x1B933};
    TextFrameSettings parent_frame;
    // Text-frame settings merge field by field. The child has settings too, but only a column
    // count, so the inset and the footnote options must still come from this record.
    parent_frame.inset_spacing = std::array<double, 4>{1, 1, 1, 1};
    parent_frame.footnotes_span_across_columns = 1;
    parent_frame.footnotes_minimum_spacing = 4;
    parent_frame.footnotes_space_between = 2;
    parent.text_frame_settings = parent_frame;
    ObjectStyle child = object_style(3, "Child", false, 2);
    child.transparency_attributes = attr_list({{kOpacity, float_value(40)}});
    TextFrameSettings child_frame;
    child_frame.column_count = 2;
    child.text_frame_settings = child_frame;
    document.object_styles = {{1, root}, {2, parent}, {3, child}};
    const WriterContext context(document, "doc");
    const auto resolved = resolve_applied_object_style(context, 3);
    ASSERT_TRUE(resolved);
    ASSERT_TRUE(resolved->transparency);
    ASSERT_EQ(resolved->transparency->size(), 2u);
    ASSERT_TRUE(resolved->transparency_value(kOpacity));
    EXPECT_EQ(*resolved->transparency_value(kOpacity), float_value(40));
    ASSERT_TRUE(resolved->transparency_value(kShadowOpacity));
    EXPECT_EQ(*resolved->transparency_value(kShadowOpacity), float_value(75));
    EXPECT_FALSE(resolved->category_codes);  // the child's own, not merged
    EXPECT_EQ(resolved->inset_spacing, (std::array<double, 4>{1, 1, 1, 1}));
    ASSERT_TRUE(resolved->footnote_options);
    EXPECT_TRUE(resolved->footnote_options->span_across_columns);
    EXPECT_EQ(resolved->footnote_options->minimum_spacing, 4);
    // The nearest style with text-frame settings gives its column count first.
    const AttributeText* count = resolved->text_frame_attributes.find("TextColumnCount");
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, "2");
    // Asked for itself, the parent does give its codes, so their absence from the child above is
    // not a matter of their being lost altogether.
    EXPECT_EQ(resolve_applied_object_style(context, 2)->category_codes,
              (std::vector<std::uint32_t>{0x1B933}));
}

TEST(ResolvedObjectStyleTest, TextFrameFallbackFromTheStyleItself) {
    // No style of the chain has text-frame settings and there is no root: the
    // requested style's own element gives them.
    Document document = swatch_document(16);
    document.object_styles.emplace(2, object_style(2, "Plain"));
    const WriterContext context(document, "doc");
    const auto resolved = resolve_applied_object_style(context, 2);
    ASSERT_TRUE(resolved);
    ASSERT_FALSE(resolved->text_frame_attributes.empty());
    // Looks at the first entry, so the order of the attributes is checked along with the value.
    EXPECT_EQ(resolved->text_frame_attributes.entries().front().name, "TextColumnCount");
    EXPECT_EQ(*resolved->text_frame_attributes.entries().front().value, "1");
}

// What resolving a style once gave when every resolution walked the whole
// chain, nearest style first, each name and id taken from the first style
// that states it.
struct Walked {
    std::map<std::string, std::string> style;
    std::map<std::string, std::string> frame;
    std::map<std::uint32_t, AttributeValue> transparency;
    std::optional<std::array<double, 4>> inset_spacing;
};

// emplace leaves a name that is already there as it is, so the first value taken stays. Callers
// must therefore pass the nearest style first.
void take_new(std::map<std::string, std::string>& taken, const ElementAttributes& pairs) {
    for (const auto& [name, value] : pairs) taken.emplace(name, value);
}

// The expected result, worked out without resolve_applied_object_style so that the two can be
// compared. It writes every style of the chain anew and keeps nothing between calls.
Walked walked_chain(const WriterContext& context, const ObjectStyle& requested) {
    const auto& styles = context.document.object_styles;
    const ObjectStyle* root = find_root_object_style(context);
    Walked walked;
    bool frames = false;
    std::set<std::uint32_t> visited;
    // The insert fails at a style already seen, which ends a loop: from 20 based on 21 based on
    // 20, the walk takes 20 and 21 and stops.
    for (const ObjectStyle* style = &requested; style && visited.insert(style->uid).second;) {
        const bool is_root = is_root_object_style(*style);
        const Element element = write_object_style(context, *style, is_root, ObjectStyleUse::resolved);
        take_new(walked.style, element.attributes);
        for (const AttributeEntry& entry : style->transparency_attributes.entries()) {
            walked.transparency.emplace(entry.id, entry.value);
        }
        // Settings without an inset leave this empty, so the search goes on to the next style. In
        // the deep chain, style 12 has settings but no inset, and the walk goes down to 8, which
        // gives {8, 2, 3, 4}.
        if (style->text_frame_settings && !walked.inset_spacing) {
            walked.inset_spacing = style->text_frame_settings->inset_spacing;
        }
        // A style without settings can still write a TextFramePreference with default values.
        // Taking those here would hide what a base further along states, so only the root is let
        // in without settings.
        if (style->text_frame_settings || is_root) {
            if (const Element* frame = element.child("TextFramePreference")) {
                take_new(walked.frame, frame->attributes);
                frames = frames || !frame->attributes.empty();
            }
        }
        // A base that is 0 or not in the document leads to the root, and the root without a base
        // ends the walk. With no root in the document, root is null and the walk ends there too.
        const auto base = style->based_on != 0 ? styles.find(style->based_on) : styles.end();
        style = base != styles.end() ? &base->second : is_root ? nullptr : root;
    }
    // No style gave any text-frame attribute, so the requested style's own element supplies them,
    // as in TextFrameFallbackFromTheStyleItself.
    if (!frames) {
        const Element element = write_object_style(context, requested, false, ObjectStyleUse::resolved);
        if (const Element* frame = element.child("TextFramePreference")) take_new(walked.frame, frame->attributes);
    }
    return walked;
}

std::map<std::string, std::string> pairs_of(const StyleAttributes& attributes) {
    std::map<std::string, std::string> pairs;
    for (const StyleAttributes::Entry& entry : attributes.entries()) {
        // The map would silently drop a repeated name, so a name that comes twice is reported
        // here. The order of the entries is not compared.
        EXPECT_TRUE(pairs.emplace(entry.name, *entry.value).second) << "twice: " << entry.name;
    }
    return pairs;
}

TEST(ResolvedObjectStyleTest, ChainsResolveAsTheWalk) {
    // Styles that differ along the chains: fill colours and tints, text-frame
    // settings and transparency now and then.
    const auto styled = [](ObjectStyle style) {
        const std::uint32_t uid = style.uid;
        std::vector<AttributeEntry> entries;
        // The remainders spread the values unevenly, so that neighbours in a chain state different
        // things: 12 is filled black, 15 red, and 13 and 14 state no fill.
        if (uid % 3 == 0) entries.push_back({kFillColor, int_value(uid % 2 ? kRedInkSwatch : kBlackSwatch)});
        if (uid % 5 == 0) entries.push_back({kFillTint, float_value(uid % 100)});
        style.attributes = AttributeList(entries, AttributeListKind::ObjectStyle);
        if (uid % 4 == 0) {
            TextFrameSettings frame;
            // Runs from 1 to 9 and is never 0: style 12 gets 12 % 9 + 1 = 4 columns.
            frame.column_count = uid % 9 + 1;
            if (uid % 8 == 0) frame.inset_spacing = std::array<double, 4>{1.0 * uid, 2, 3, 4};
            style.text_frame_settings = frame;
        }
        if (uid % 6 == 0) {
            style.transparency_attributes = attr_list({{kOpacity, float_value(uid % 100)}});
        }
        if (uid % 10 == 0) {
            // Adds to the entries set just above, keeping the list's kind: style 30 states both
            // opacities, 12 only the first and 10 only the second.
            std::vector<AttributeEntry> transparency = style.transparency_attributes.entries();
            transparency.push_back({kShadowOpacity, float_value(1)});
            style.transparency_attributes =
                AttributeList(std::move(transparency), style.transparency_attributes.kind());
        }
        return style;
    };
    struct Shape {
        const char* name;
        bool root;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> links;  // style, base (0: none)
    };
    std::vector<Shape> shapes;
    Shape deep{"a chain 60 deep on the root", true, {}};
    for (std::uint32_t i = 2; i < 62; ++i) deep.links.emplace_back(i, i - 1);
    shapes.push_back(deep);
    // A tail of 12 into a loop of 20, entered at its middle.
    Shape loop{"a tail into a loop", true, {}};
    // 10 to 29 each lead to the next and 29 back to 10. From 100 the walk takes the 12 of the
    // tail, then 20 to 29 and 10 to 19, and stops at 20. Where a walk enters the loop decides
    // which style is nearest, so one member's result cannot simply stand for another's.
    for (std::uint32_t i = 10; i < 30; ++i) loop.links.emplace_back(i, i < 29 ? i + 1 : 10);
    for (std::uint32_t i = 100; i < 112; ++i) loop.links.emplace_back(i, i < 111 ? i + 1 : 20);
    shapes.push_back(loop);
    // 12 goes on to the root as 999 does not exist, 15 reaches the root through 12, and 16, based
    // on itself, ends without it.
    shapes.push_back({"missing bases go on with the root", true, {{12, 999}, {15, 12}, {16, 16}}});
    shapes.push_back({"no root", false, {{12, 999}, {15, 12}, {20, 21}, {21, 20}}});

    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Document document = swatch_document(16);
        if (shape.root) document.object_styles.emplace(1, styled(root_object_style(1)));
        for (const auto& [uid, base] : shape.links) {
            // Each name carries its uid, so no style is left out for sharing a name with another.
            document.object_styles.emplace(uid, styled(object_style(uid, "S" + std::to_string(uid), false, base)));
        }
        std::map<std::uint32_t, Walked> walks;
        {
            const WriterContext context(document, "doc");
            for (const auto& [uid, style] : document.object_styles) walks.emplace(uid, walked_chain(context, style));
        }
        // Resolved from the deepest first and from the shallowest first: the
        // styles resolved by one serve the next.
        for (const bool deepest_first : {true, false}) {
            // A new context for each order, so that nothing resolved in the first pass serves the
            // second.
            const WriterContext context(document, "doc");
            std::vector<std::uint32_t> asked;
            for (const auto& [uid, style] : document.object_styles) asked.push_back(uid);
            if (deepest_first) std::reverse(asked.begin(), asked.end());
            for (const std::uint32_t uid : asked) {
                SCOPED_TRACE(uid);
                const auto resolved = resolve_applied_object_style(context, uid);
                ASSERT_TRUE(resolved);
                const Walked& walked = walks.at(uid);
                EXPECT_EQ(pairs_of(resolved->style_attributes), walked.style);
                EXPECT_EQ(pairs_of(resolved->text_frame_attributes), walked.frame);
                EXPECT_EQ(resolved->inset_spacing, walked.inset_spacing);
                std::size_t read = 0;
                for (const auto& [id, value] : walked.transparency) {
                    // The walk collects every id, but the resolved record holds only those this
                    // function accepts. Counting them lets the size check below catch an entry too
                    // many, and a null list counts as 0.
                    if (!transparency_reads_from_style(id)) continue;
                    ++read;
                    ASSERT_TRUE(resolved->transparency_value(id)) << id;
                    EXPECT_EQ(*resolved->transparency_value(id), value);
                }
                EXPECT_EQ(resolved->transparency ? resolved->transparency->size() : 0, read);
            }
        }
    }
}

TEST(ResolvedObjectStyleTest, DeepChainIsResolvedOnceAndSharesItsValues) {
    // 500 styles in one chain on the root, each stating a tint of its own,
    // every one asked for: each style is taken up once, from its base's
    // record, asked deepest or shallowest first. Walking the chain for each
    // takes up some 125,000. A value is kept once however many styles
    // inherit it (the root's stroke weight) or state it alike (the fill
    // colour of every style but the root).
    constexpr std::uint32_t kDepth = 500;
    Document document = swatch_document(16);
    document.object_styles.emplace(1, root_object_style(1));
    for (std::uint32_t i = 2; i <= kDepth; ++i) {
        std::string name = "S";  // appended: GCC 12 misreads "S" + to_string() as overlapping
        name += std::to_string(i);
        ObjectStyle style = object_style(i, name, false, i - 1);
        style.attributes = attr_list({{kFillTint, float_value(i % 100)}}, AttributeListKind::ObjectStyle);
        document.object_styles.emplace(i, std::move(style));
    }
    for (const bool deepest_first : {true, false}) {
        SCOPED_TRACE(deepest_first ? "deepest first" : "shallowest first");
        const WriterContext context(document, "doc");
        // Indexed by uid, so entry 0 stays empty.
        std::vector<std::shared_ptr<const ResolvedObjectStyle>> resolved(kDepth + 1);
        // The counter lives outside the context, so it has to be set back for each pass.
        object_styles_taken_up = 0;
        for (std::uint32_t k = 0; k < kDepth; ++k) {
            const std::uint32_t uid = deepest_first ? kDepth - k : k + 1;
            resolved[uid] = resolve_applied_object_style(context, uid);
        }
        EXPECT_EQ(object_styles_taken_up, kDepth);
        const auto& deepest = resolved[kDepth];
        ASSERT_TRUE(deepest);
        EXPECT_EQ(*deepest->style_attribute("StrokeWeight"), "0");
        EXPECT_EQ(*deepest->style_attribute("FillColor"), "Swatch/None");
        std::uint32_t shared = 0;
        for (std::uint32_t i = 1; i <= kDepth; ++i) {
            // style_attribute returns pointers, so this asks for one stored value and not merely
            // for equal text. The root is excused from the fill check, as its fill need not be the
            // value the others share.
            shared += resolved[i] &&
                      resolved[i]->style_attribute("StrokeWeight") == deepest->style_attribute("StrokeWeight") &&
                      (i == 1 || resolved[i]->style_attribute("FillColor") == deepest->style_attribute("FillColor"));
        }
        EXPECT_EQ(shared, kDepth);
        // Sharing must not flatten what differs: style 234 keeps its own tint, 234 % 100 = 34.
        EXPECT_EQ(*resolved[234]->style_attribute("FillTint"), "34");
    }
}

}  // namespace
}  // namespace quib
