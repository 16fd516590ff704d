// Placed graphics: kinds, where the file's bytes come from, the settings
// chunks by their least length, and the failures and warnings.
#include "model/graphics/graphic_reader.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "expect_error.hpp"
#include "graphic_fixtures.hpp"
#include "item_fixtures.hpp"
#include "model/items/item_reader.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::graphics;
using namespace fixture::items;

// Fixed UIDs, since the warnings compared below spell them out, as in "graphic 10".
constexpr std::uint32_t kGraphic = 10;
constexpr std::uint32_t kLinkObject = 20;
constexpr std::uint32_t kResource = 21;
constexpr std::uint32_t kStream = 22;
constexpr std::uint32_t kPreview = 23;
constexpr std::uint32_t kPreviewStream = 24;

// The two byte strings differ so that the content of a graphic tells which stream it came from:
// kStream holds the JPEG bytes and kPreviewStream the PNG bytes.
const ByteVec kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
const ByteVec kPng = {0x89, 0x50, 0x4E, 0x47, 9};

struct Read {
    // Has three outcomes: an error, success without a graphic, and a graphic. Tests must check the
    // outer level before they look at the inner one.
    Expected<std::optional<PlacedGraphic>> graphic = std::nullopt;
    std::vector<std::string> warnings;
};

// Opens the document anew on each call, so nothing remembered by one reader reaches the next. The
// tests use the result after the document and reader are gone, so a graphic must hold its bytes
// itself and not point into them.
Read read(const GraphicDocument& doc, std::uint32_t uid = kGraphic) {
    auto indd = doc.open();
    Reader reader = indd->reader();
    Read result;
    result.graphic = read_graphic(reader, uid);
    // The warnings are taken only after the read, because the read adds them.
    result.warnings = reader.warnings();
    return result;
}

// A present graphic, or a failed test.
const PlacedGraphic& graphic_of(const Read& result) {
    // Static, because the function returns a reference that must stay valid after a failed check;
    // the test then goes on with an empty graphic instead of stopping.
    static const PlacedGraphic none;
    EXPECT_TRUE(result.graphic) << error_text(result.graphic);
    // Tests the error first and the empty result second: dereferencing the outer value is allowed
    // only when there is no error.
    if (!result.graphic || !*result.graphic) {
        ADD_FAILURE() << "no graphic";
        return none;
    }
    // The reference points into the caller's Read, so callers keep that in a named variable for as
    // long as they use the graphic.
    return **result.graphic;
}

class GraphicReaderTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, GraphicReaderTest,
                         ::testing::Values(ByteOrder::Little, ByteOrder::Big));

// A missing chunk is not an error. The object's class alone makes a graphic, with the identity
// transform, zero bounds and no optional settings, and without a warning.
TEST_P(GraphicReaderTest, ImageWithoutChunksTakesDefaults) {
    GraphicDocument doc(order());
    doc.object(kGraphic, kImageClass);
    const Read result = read(doc);
    const PlacedGraphic& g = graphic_of(result);
    EXPECT_EQ(g.kind, GraphicKind::Image);
    EXPECT_EQ(g.uid, kGraphic);
    EXPECT_EQ(g.transform, kIdentityTransform);
    EXPECT_EQ(g.bounds, (std::array<double, 4>{}));
    EXPECT_FALSE(g.link);
    EXPECT_FALSE(g.content);
    EXPECT_FALSE(g.preview_uid);
    EXPECT_TRUE(g.attributes.entries().empty());
    EXPECT_FALSE(g.clipping);
    EXPECT_TRUE(result.warnings.empty());
}

TEST_P(GraphicReaderTest, KindByClass) {
    // The class decides the kind. A frame item is no graphic at all, which reads as success with
    // nothing in it, not as an error.
    const std::vector<std::pair<std::uint32_t, std::optional<GraphicKind>>> cases = {
        {kImageClass, GraphicKind::Image},   {kPdfGraphicClass, GraphicKind::Pdf},
        {kEpsGraphicClass, GraphicKind::Eps}, {kSvgClass, GraphicKind::Svg},
        {kImportedPageClass, GraphicKind::ImportedPage}, {kFrameItemClass, std::nullopt},
    };
    for (const auto& [class_id, kind] : cases) {
        GraphicDocument doc(order());
        doc.object(kGraphic, class_id);
        const Read result = read(doc);
        ASSERT_TRUE(result.graphic) << error_text(result.graphic);
        // Stops the test on a mismatch, so the dereference below is reached only when both sides
        // hold a value.
        ASSERT_EQ(result.graphic->has_value(), kind.has_value()) << std::hex << class_id;
        if (kind) {
            EXPECT_EQ((*result.graphic)->kind, *kind);
        }
    }
    // UID 99 is not in this document. Asking for it gives the same empty success as an object of
    // another class.
    GraphicDocument empty(order());
    empty.object(1, kImageClass);
    const Read missing = read(empty, 99);
    ASSERT_TRUE(missing.graphic);
    EXPECT_FALSE(*missing.graphic);
}

TEST_P(GraphicReaderTest, ContentComesFromLinkStreamOrPreview) {
    using Build = std::function<void(GraphicDocument&)>;
    struct Case {
        const char* name;
        std::uint32_t class_id;
        Build build;
        // Empty when the graphic must have no bytes at all, which the test compares with a null
        // content pointer.
        std::optional<ByteVec> content;
        bool linked;
        // The UID of the preview's stream, not of the preview object: kPreviewStream, 24, and not
        // kPreview, 23. It stays empty when the preview has itself become the content.
        std::optional<std::uint32_t> preview_uid;
    };
    const ByteOrder o = order();
    const auto stream_chunk = [&](std::uint32_t tag, std::uint32_t uid) {
        return Chunk{tag, u32s(o, {uid})};
    };
    // The link is named by the third 32-bit word of the chunk.
    const auto link_chunk = Chunk{0x8CBC, u32s(o, {0, 0, kLinkObject})};
    const auto preview_chunk = Chunk{0x170D, u32s(o, {kPreview})};
    const std::vector<Case> cases = {
        {"embedded link", kImageClass,
         [&](GraphicDocument& d) {
             // Both sources are present and name different streams. The JPEG bytes must win, which
             // shows that the link goes before the image's own stream chunk.
             d.object(kGraphic, kImageClass, {link_chunk, stream_chunk(0x8C23, kPreviewStream)});
             d.link(kLinkObject, kResource, kStream);
         },
         kJpeg, true, std::nullopt},
        {"link without stream ignores 0x8C23 but records the preview", kImageClass,
         [&](GraphicDocument& d) {
             // The link has no stream here, while 0x8C23 names a good one. The link still decides:
             // the content stays empty, and the preview is recorded but not used as content.
             d.object(kGraphic, kImageClass,
                      {link_chunk, stream_chunk(0x8C23, kStream), preview_chunk});
             d.link(kLinkObject, kResource, 0);
             d.preview(kPreview, kPreviewStream);
         },
         std::nullopt, true, kPreviewStream},
        {"no link: image stream chunk", kImageClass,
         [&](GraphicDocument& d) { d.object(kGraphic, kImageClass, {stream_chunk(0x8C23, kStream)}); },
         kJpeg, false, std::nullopt},
        {"no link: PDF stream chunk", kPdfGraphicClass,
         [&](GraphicDocument& d) {
             // A PDF takes its bytes from 0x2521. The 0x8C23 chunk stands first and names the PNG
             // stream, so reading the wrong chunk would show in the content.
             d.object(kGraphic, kPdfGraphicClass,
                      {stream_chunk(0x8C23, kPreviewStream), stream_chunk(0x2521, kStream)});
         },
         kJpeg, false, std::nullopt},
        {"preview fallback enabled", kImageClass,
         [&](GraphicDocument& d) {
             // With 0 in 0x8C1B the preview's PNG bytes become the content; with 1, in the next
             // row, only its stream's UID is kept.
             d.object(kGraphic, kImageClass, {Chunk{0x8C1B, u32s(o, {0})}, preview_chunk});
             d.preview(kPreview, kPreviewStream);
         },
         kPng, false, std::nullopt},
        {"preview fallback disabled", kImageClass,
         [&](GraphicDocument& d) {
             d.object(kGraphic, kImageClass, {Chunk{0x8C1B, u32s(o, {1})}, preview_chunk});
             d.preview(kPreview, kPreviewStream);
         },
         std::nullopt, false, kPreviewStream},
        {"EPS stream chunk naming a preview object", kEpsGraphicClass,
         [&](GraphicDocument& d) {
             // For an EPS the chunk names a preview object, not a stream. Neither content nor a
             // preview UID comes of it, and no warning either.
             d.object(kGraphic, kEpsGraphicClass, {stream_chunk(0x8C23, kPreview)});
             d.preview(kPreview, kPreviewStream);
         },
         std::nullopt, false, std::nullopt},
        {"SVG never takes the stream chunk", kSvgClass,
         [&](GraphicDocument& d) { d.object(kGraphic, kSvgClass, {stream_chunk(0x8C23, kStream)}); },
         std::nullopt, false, std::nullopt},
        {"preview object of another class", kImageClass,
         [&](GraphicDocument& d) {
             // The preview chunk points at a stream object, so following it must end quietly
             // without a preview.
             d.object(kGraphic, kImageClass, {Chunk{0x170D, u32s(o, {kStream})}});
         },
         std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicDocument doc(o);
        // Both streams exist in each document, so an empty content comes from the rule under test
        // and not from missing data.
        doc.stream(kStream, kJpeg);
        doc.stream(kPreviewStream, kPng);
        c.build(doc);
        const Read result = read(doc);
        const PlacedGraphic& g = graphic_of(result);
        // Stops before the content is dereferenced if one side is null and the other is not.
        ASSERT_EQ(g.content != nullptr, c.content.has_value());
        if (c.content) {
            EXPECT_EQ(*g.content, *c.content);
        }
        EXPECT_EQ(g.link != nullptr, c.linked);
        if (g.link) {
            // A link counts as embedded exactly when the graphic has content, so the two must
            // agree in each linked row.
            EXPECT_EQ(g.link->embedded, g.content != nullptr);
        }
        EXPECT_EQ(g.preview_uid, c.preview_uid);
        EXPECT_TRUE(result.warnings.empty());
    }
}

// Each settings chunk one byte short of its least length is absent; at
// that length it is decoded.
TEST_P(GraphicReaderTest, SettingsChunksByLength) {
    const ByteOrder o = order();
    struct Case {
        const char* name;
        std::uint32_t class_id;
        Chunk chunk;
        std::function<bool(const PlacedGraphic&)> present;
    };
    const auto cut = [](ByteVec bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // The least length is 4 + 16 + 3 + 2 + 1 = 26 bytes, so this row is tried with 25 and with 26.
    const ByteVec clipping = join({u32s(o, {0}), f64s(o, {2, 3}), ByteVec{25, 0, 0},
                                   u16s(o, {0xFFFF}), ByteVec{2}});
    // Eighteen bytes: a 32-bit type, thirteen bytes the test leaves at zero, and the edge setting
    // last, so that cutting one byte removes exactly that setting.
    ByteVec contour = join({u32s(o, {4}), zeros(13), ByteVec{7}});
    const ByteVec policies = u32s(o, {0, 1, 0, 3});
    // Twelve bytes. A single one of the four middle bytes is 1, so the transparency check below
    // passes only if that byte is read.
    const ByteVec pdf_page = join({u32s(o, {4}), ByteVec{0, 0, 1, 0}, u32s(o, {3})});
    const ByteVec comp = u32s(o, {0, 5});
    const std::vector<Case> cases = {
        {"clipping", kImageClass, {0x2C1A, clipping}, [](const PlacedGraphic& g) { return g.clipping.has_value(); }},
        {"contour", kImageClass, {0x373D, contour}, [](const PlacedGraphic& g) { return g.contour.has_value(); }},
        {"policies", kPdfGraphicClass, {0x7C42, policies},
         [](const PlacedGraphic& g) { return g.vector_policies.has_value(); }},
        {"PDF page", kPdfGraphicClass, {0x251B, pdf_page}, [](const PlacedGraphic& g) { return g.pdf_page.has_value(); }},
        {"layer comp", kImageClass, {0x9209, comp}, [](const PlacedGraphic& g) { return g.layer_comp.has_value(); }},
        {"profile", kImageClass, {0x7C0F, u32s(o, {3})}, [](const PlacedGraphic& g) { return g.profile.has_value(); }},
        {"page number", kImportedPageClass, {0x2505, u32s(o, {0xFFFFFFFF})},
         [](const PlacedGraphic& g) { return g.page_number.has_value(); }},
        {"object style", kImageClass, {0x1B916, u32s(o, {0x77})},
         [](const PlacedGraphic& g) { return g.applied_object_style.has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile chunk, for example, is four bytes: with three the setting must be absent,
        // with four it must be there.
        for (std::size_t size : {c.chunk.data.size() - 1, c.chunk.data.size()}) {
            GraphicDocument doc(o);
            doc.object(kGraphic, c.class_id, {{c.chunk.tag, cut(c.chunk.data, size)}});
            const Read result = read(doc);
            // graphic_of also fails the test when the graphic itself is lost, so a short settings
            // chunk may cost only its own setting.
            EXPECT_EQ(c.present(graphic_of(result)), size == c.chunk.data.size()) << size;
            EXPECT_TRUE(result.warnings.empty());
        }
    }

    // The loop only asks whether each setting is there. This document checks the decoded values,
    // and that four settings chunks can stand side by side in one object.
    GraphicDocument doc(o);
    doc.object(kGraphic, kPdfGraphicClass,
               {{0x2C1A, clipping}, {0x373D, contour}, {0x7C42, policies}, {0x251B, pdf_page}});
    const Read read_g = read(doc);
    const PlacedGraphic& g = graphic_of(read_g);
    ASSERT_TRUE(g.clipping && g.contour && g.vector_policies && g.pdf_page);
    EXPECT_EQ(g.clipping->tolerance, 2);
    EXPECT_EQ(g.clipping->inset, 3);
    EXPECT_EQ(g.clipping->threshold, 25);
    // The stored 0xFFFF is read as a signed 16-bit number, hence -1.
    EXPECT_EQ(g.clipping->index, -1);
    EXPECT_EQ(g.clipping->flags, 2);
    // The settings chunk alone brings no path, even with a tolerance and an inset in it.
    EXPECT_TRUE(g.clipping_path.empty());
    EXPECT_EQ(g.contour->contour_type, 4u);
    // The stored byte is 7 and the result is 2, so this field is not the raw byte.
    EXPECT_EQ(g.contour->include_inside_edges, 2);
    // The policies are the second and fourth of the four words 0, 1, 0, 3.
    EXPECT_EQ(g.vector_policies->rgb_policy, 1u);
    EXPECT_EQ(g.vector_policies->cmyk_policy, 3u);
    EXPECT_EQ(g.pdf_page->page, 4u);
    EXPECT_EQ(g.pdf_page->transparent_background, 1);
    EXPECT_EQ(g.pdf_page->crop, 3u);
}

TEST_P(GraphicReaderTest, ChunksThatOnlyOneKindDecodes) {
    const ByteOrder o = order();
    const ByteVec properties = image_property_chunk(
        o, {{0x6C, u32s(o, {0x00480000})}, {0x6D, u32s(o, {0x00480000})}});
    const ByteVec alpha = join({u32s(o, {1}), encode_string(o, "Alpha 1", false)});
    // The same four chunks go into objects of three classes, so a difference between the results
    // can come only from the class.
    const auto chunks = std::vector<Chunk>{
        {0x1708, properties}, {0x177C, alpha}, {0x2505, u32s(o, {3})}, {0x1B916, u32s(o, {0})}};

    GraphicDocument image(o);
    image.object(kGraphic, kImageClass, chunks);
    const Read read_g = read(image);
    const PlacedGraphic& g = graphic_of(read_g);
    ASSERT_TRUE(g.image_properties && g.image_properties->resolution);
    EXPECT_EQ(*g.image_properties->resolution, (std::pair<double, double>{72, 72}));
    EXPECT_EQ(g.alpha_channel_name, "Alpha 1");
    // The page number chunk is in the object, but an image does not decode it.
    EXPECT_FALSE(g.page_number);
    // The chunk has its full length here, unlike the short one of the length test. Its value of 0
    // means that no style is applied.
    EXPECT_FALSE(g.applied_object_style);

    GraphicDocument pdf(o);
    pdf.object(kGraphic, kPdfGraphicClass, chunks);
    const Read read_p = read(pdf);
    const PlacedGraphic& p = graphic_of(read_p);
    EXPECT_FALSE(p.image_properties);
    EXPECT_FALSE(p.alpha_channel_name);

    GraphicDocument page(o);
    page.object(kGraphic, kImportedPageClass, chunks);
    const Read read_page = read(page);
    EXPECT_EQ(graphic_of(read_page).page_number, 3u);
}

TEST_P(GraphicReaderTest, ImportSettingsNeedAFlagOfZeroOrOne) {
    const ByteOrder o = order();
    // The flag is a 16-bit word after four bytes. 0 and 1 become false and true, while 2 drops the
    // settings as a whole, the alpha channel name included, and still leaves the graphic.
    for (std::uint16_t flag : {0, 1, 2}) {
        GraphicDocument doc(o);
        doc.object(kGraphic, kImageClass,
                   {{0x1714, join({zeros(4), u16s(o, {flag, 0}), encode_string(o, "Mask", true)})}});
        const Read read_g = read(doc);
        const PlacedGraphic& g = graphic_of(read_g);
        ASSERT_EQ(g.io_settings.has_value(), flag < 2) << flag;
        if (g.io_settings) {
            EXPECT_EQ(g.io_settings->apply_photoshop_clipping_path, flag == 1);
            // The second member repeats the flag given to encode_string, so both the text and its
            // flag have to survive the reading.
            EXPECT_EQ(g.io_settings->alpha_channel, (FlaggedString{"Mask", true}));
        }
    }
}

TEST_P(GraphicReaderTest, ShortTransformOrBoundsFailTheGraphic) {
    const ByteOrder o = order();
    // Unlike a short settings chunk, these two fail the graphic as a whole. Bounds are four
    // doubles, 32 bytes, so 31 bytes end inside the last one; 40 bytes are too few for the six
    // numbers of a transform.
    for (const Chunk& chunk : {Chunk{0x151, zeros(40)}, Chunk{0x1633, zeros(31)}}) {
        GraphicDocument doc(o);
        doc.object(kGraphic, kImageClass, {chunk});
        const Read result = read(doc);
        EXPECT_FALSE(result.graphic) << std::hex << chunk.tag;
        // error_text is asked for only when there is an error; without one, the check above has
        // already recorded the failure.
        if (!result.graphic) {
            EXPECT_NE(error_text(result.graphic).find("chunk data ends"), std::string::npos);
        }
    }
    GraphicDocument doc(o);
    doc.object(kGraphic, kImageClass,
               {{0x151, matrix(o, {2, 0, 0, 2, 5, 6})}, {0x1633, f64s(o, {1, 2, 3, 4})}});
    const Read read_g = read(doc);
    const PlacedGraphic& g = graphic_of(read_g);
    EXPECT_EQ(g.transform, (Transform{2, 0, 0, 2, 5, 6}));
    EXPECT_EQ(g.bounds, (std::array<double, 4>{1, 2, 3, 4}));
}

TEST_P(GraphicReaderTest, DamagedSettingsWarnAndKeepTheGraphic) {
    const ByteOrder o = order();
    struct Case {
        const char* name;
        std::uint32_t tag;
        ByteVec data;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"layer count beyond the chunk", 0x177A, layer_chunk(o, 1, {}, 6),
         "graphic 10: layers left out: corrupt database: 6 graphic layers"},
        {"attribute list cut short", 0x6E03, u32s(o, {3}), "graphic 10: attribute list left out: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicDocument doc(o);
        doc.object(kGraphic, kImageClass, {{c.tag, c.data}});
        const Read result = read(doc);
        // Called only for its checks: the graphic must still be there after the warning.
        graphic_of(result);
        ASSERT_EQ(result.warnings.size(), 1u);
        // Compares as much of the warning as the row gives. The attribute list row stops before
        // the underlying error, so that part may be reworded.
        EXPECT_EQ(result.warnings[0].substr(0, c.warning.size()), c.warning);
    }
}

TEST_P(GraphicReaderTest, GraphicListedTwiceIsReadOnce) {
    GraphicDocument doc(order());
    doc.object(kGraphic, kImageClass);
    auto indd = doc.open();
    // One reader has to serve both calls, since it is what remembers the graphics already read.
    // The read helper above opens a new one each time and would not show the repeat.
    Reader reader = indd->reader();
    auto first = read_graphic(reader, kGraphic);
    auto second = read_graphic(reader, kGraphic);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(*first);
    // The repeat is a success without a graphic, not an error, so whoever lists it twice can carry
    // on.
    EXPECT_FALSE(*second);
    EXPECT_EQ(reader.warnings(),
              (std::vector<std::string>{"graphic 10 is listed more than once; left out"}));
}

// Two frames whose graphics name one stream hold its bytes once.
TEST_P(GraphicReaderTest, FramesSharingAStreamHoldOneCopy) {
    const ByteOrder o = order();
    GraphicDocument doc(o);
    ByteVec big(4096, 0x5A);
    doc.stream(kStream, big);
    doc.object(10, kImageClass, {{0x8C23, u32s(o, {kStream})}});
    doc.object(11, kImageClass, {{0x8C23, u32s(o, {kStream})}});
    doc.frame(30, {10});
    doc.frame(31, {11});
    auto indd = doc.open();
    // The sharing is per reader, so both frames are read through the same one.
    Reader reader = indd->reader();
    auto first = read_item(reader, 30, false, 0);
    auto second = read_item(reader, 31, false, 0);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->graphics.size(), 1u);
    ASSERT_EQ(second->graphics.size(), 1u);
    ASSERT_TRUE(first->graphics[0].content);
    // Compares the pointers, not the bytes: two equal copies of the stream would pass a comparison
    // of contents but fail here.
    EXPECT_EQ(first->graphics[0].content.get(), second->graphics[0].content.get());
    EXPECT_EQ(*first->graphics[0].content, big);
    EXPECT_TRUE(reader.warnings().empty());
}

TEST(OptionalTaggedString, PresenceWordAndText) {
    for (ByteOrder o : {ByteOrder::Little, ByteOrder::Big}) {
        EXPECT_EQ(read_optional_tagged_string(o, 2, join({u32s(o, {1}), encode_string(o, "A", false)})),
                  "A");
        // A presence word of 0 wins over the text behind it.
        EXPECT_FALSE(read_optional_tagged_string(o, 2, join({u32s(o, {0}), encode_string(o, "A", false)})));
        // An empty text counts as no text, even with the presence word set.
        EXPECT_FALSE(read_optional_tagged_string(o, 2, join({u32s(o, {1}), encode_string(o, "", false)})));
        EXPECT_FALSE(read_optional_tagged_string(o, 2, u32s(o, {1})));
        // Bytes that are no string give an empty result rather than an error, just as a chunk that
        // ends after the presence word does.
        EXPECT_FALSE(read_optional_tagged_string(o, 2, join({u32s(o, {1}), ByteVec{0, 9, 9}})));
    }
}

}  // namespace
}  // namespace quib
