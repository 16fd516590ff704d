#include "sample_document.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "colour_fixtures.hpp"
#include "item_fixtures.hpp"
#include "media_fixtures.hpp"
#include "sample_parts.hpp"
#include "style_fixtures.hpp"

namespace quib::fixture::sample {

namespace {

// A letter-sized page, centred on its spread as the application places one.
constexpr std::array<double, 6> kPageTransform{1, 0, 0, 1, 0, -396};
constexpr double kMargin = 36;
// The chunk of a page item that names its object style.
constexpr std::uint32_t kAppliedObjectStyle = 0x1B916;

// An 8 x 8 pixel PNG of blue and white squares, kept in the document.
constexpr std::uint8_t kPicture[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4B, 0x6D, 0x29,
    0xDC, 0x00, 0x00, 0x00, 0x1A, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x10, 0xC9, 0x3B, 0x01,
    0x47, 0xFF, 0x91, 0x00, 0x03, 0x15, 0x25, 0x90, 0x39, 0xC8, 0x8A, 0xA8, 0x28, 0x01, 0x00, 0x64,
    0xE3, 0x88, 0xE1, 0xF4, 0xA6, 0xE0, 0x5B, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
    0x42, 0x60, 0x82,
};

// Chunk 0x162B: one closed path through the four corners, without handles.
ByteVec rectangle_path(double left, double top, double right, double bottom) {
    ByteWriter w(o);
    w.u32(1).u32(4);
    for (const auto& [x, y] : {std::array{left, top}, std::array{left, bottom},
                               std::array{right, bottom}, std::array{right, top}}) {
        w.u32(2).f64(x).f64(y);
    }
    return w.u16(0).take();
}

// Chunk 0x304 of a layer: locked, visible, printable, guides locked, UI
// colour, shown in the interface, then the name and the ignore-wrap flag.
ByteVec layer_record(std::string_view name, bool locked, std::uint32_t colour) {
    ByteWriter w(o);
    w.u16(locked).u16(1).u16(1).u16(locked).u16(0).u32(colour).u16(!locked).u16(0).u8(2);
    return w.bytes(encode_unflagged_string(o, name)).u16(0).take();
}

// The application lists an internal layer of its own first, which the
// package leaves out; the page items stand on "Layer 1".
void layers(items::ItemDocument& doc) {
    doc.chunk(1, 0x301, counted(o, {kInternalLayer, kLayer}));
    doc.chunk(1, 0x313, u32s(o, {kLayer}));
    doc.object(kInternalLayer, items::kLayerClass,
               {{0x304, layer_record("Internal_pages_layer_name", true, 0)}});
    doc.object(kLayer, items::kLayerClass, {{0x304, layer_record("Layer 1", false, kLayerColour)}});
    doc.object(kLayerColour, 0x1F11, {{0x1F01, styles::rgb_ui_colour_chunk(o, 0.31, 0.6, 1)}});
}

// A page of the sample's size with its margins and one column; on the
// document page `master` is the applied master spread and the margins and
// columns are taken from it.
void sample_page(items::ItemDocument& doc, std::uint32_t uid, std::uint32_t master) {
    doc.page(uid, kPageTransform);
    doc.chunk(uid, 0x154, f64s(o, {0, 0, 612, 792}));
    const bool own = master == 0;
    doc.chunk(uid, 0x51A, join({f64s(o, {kMargin, kMargin, kMargin, kMargin}), u16s(o, {own})}));
    doc.chunk(uid, 0x528, join({u32s(o, {2}), f64s(o, {0, 612 - 2 * kMargin, 12}),
                                u16s(o, {own, 0, 0})}));
    if (master != 0) {
        doc.chunk(uid, 0x140F, join({u32s(o, {master}), u16s(o, {0}),
                                     items::matrix(o, {1, 0, 0, 1, 0, 0})}));
    }
}

// A text frame of one column over the box (left, top, right, bottom) in
// spread coordinates; its content and frame objects take the next two UIDs.
void sample_text_frame(items::ItemDocument& doc, std::uint32_t uid, std::array<double, 4> box) {
    doc.text_frame(uid, uid + 1, uid + 2, kThread);
    doc.chunk(uid, 0x162B, rectangle_path(box[0], box[1], box[2], box[3]));
    doc.chunk(uid, kAppliedObjectStyle, u32s(o, {kTextFrameStyle}));
    // One column, a gutter of 12 points, no fixed width.
    doc.chunk(uid + 1, 0x2D1, join({u32s(o, {1}), f64s(o, {12}), u16s(o, {0}), f64s(o, {0})}));
}

// The link and its resource: the file's URI, kept in the document as the
// byte stream, its size and format.
void picture_link(items::ItemDocument& doc) {
    doc.object(kLink, 0x8C44, {{0x8C9B, media::link_object_chunk(o, kLinkResource)}});
    ByteWriter resource(o);
    resource.bytes(media::link_resource_chunk(o, "file:examples/checker.png"));
    resource.zeros(8).u32(0).u32(kImageStream).u32(0).zeros(8);
    resource.u32(0).u32(sizeof kPicture).bytes(encode_string(o, "PNG", false));
    doc.object(kLinkResource, 0x8C46, {{0x8C92, resource.take()}});
    doc.add({kImageStream, 0x129, ByteVec(std::begin(kPicture), std::end(kPicture)), {}});
}

// A rectangle of 234 points square, stroked in the blue swatch, holding the
// picture scaled to fill it.
void picture_frame(items::ItemDocument& doc) {
    constexpr double left = kMargin, top = -40, side = 234;
    doc.item(kPictureFrame, items::kFrameClass, {kImage});
    doc.chunk(kPictureFrame, 0x162B, rectangle_path(left, top, left + side, top + side));
    doc.chunk(kPictureFrame, kAppliedObjectStyle, u32s(o, {kGraphicsFrameStyle}));
    ByteWriter attributes(o);
    attributes.u32(2).bytes(encode_attribute_list(
        o, {attribute(0x6E64, 0, u32s(o, {kBlue})), attribute(0x6E65, 0x6E68, f64s(o, {2}))}));
    doc.chunk(kPictureFrame, 0x6E03, attributes.take());
    const double scale = side / 8;
    doc.object(kImage, 0x1702,
               {{0x151, items::matrix(o, {scale, 0, 0, scale, left, top})},
                {0x1633, f64s(o, {0, 0, 8, 8})},
                {0x8CBC, join({zeros(8), u32s(o, {kLink})})}});
    picture_link(doc);
}

colour::ColourSpec builtin_colour(std::string name, std::uint32_t flags, std::vector<double> values,
                          std::uint32_t model, std::uint32_t kind) {
    colour::ColourSpec spec;
    spec.name = std::move(name);
    spec.builtin = true;
    spec.flags = flags;
    spec.values = std::move(values);
    spec.model = model;
    spec.kind = kind;
    return spec;
}

void swatches(items::ItemDocument& doc) {
    doc.add(colour::colour_object(o, kBlack, builtin_colour("Black", 2, {0, 0, 0, 1}, 0, 2)));
    doc.add(colour::colour_object(o, kPaper, builtin_colour("Paper", 6, {0, 0, 0, 0}, 0, 1)));
    doc.add(colour::colour_object(o, kRegistration, builtin_colour("Registration", 2, {1, 1, 1, 1}, 2, 3)));
    colour::ColourSpec blue;
    blue.name = "Quib Blue";
    blue.values = {0.9, 0.5, 0, 0};
    doc.add(colour::colour_object(o, kBlue, blue));
}

// Section 1 starts on the page, numbered from 1 in Arabic numerals.
ByteVec section_record() {
    ByteWriter w(o);
    w.bytes(encode_string(o, "", false)).bytes(encode_string(o, "", false));
    return w.u32(kPage).u32(1).u32(0x4C15).u32(0).take();
}

}  // namespace

}  // namespace quib::fixture::sample

namespace quib::fixture {

InddSpec sample_document() {
    using namespace sample;
    items::ItemDocument doc(o);
    doc.version_major = 16;
    doc.version_minor = 4;

    layers(doc);
    doc.chunk(1, 0x4C01, counted(o, {kSection}));
    doc.object(kSection, 0x4C03, {{0x4C02, section_record()}});

    doc.list_master_spreads({kMaster});
    doc.spread(kMaster, kMasterLayer, kLayer, {kMasterPage}, true);
    doc.chunk(kMaster, 0x1402,
              join({encode_string(o, "A", false), encode_string(o, "Master", false)}));
    sample_page(doc, kMasterPage, 0);

    doc.list_spreads({kSpread});
    doc.spread(kSpread, kSpreadLayer, kLayer, {sample::kPage, kFirstFrame, kSecondFrame, kPictureFrame});
    sample_page(doc, sample::kPage, kMaster);
    sample_text_frame(doc, kFirstFrame, {kMargin, -360, 612 - kMargin, -60});
    sample_text_frame(doc, kSecondFrame, {290, -40, 612 - kMargin, 360});
    doc.thread(kThread, kStory, {kFirstFrameObject, kSecondFrameObject});
    picture_frame(doc);

    swatches(doc);
    doc.list_stories({kStory});
    for (ObjectSpec& object : text_objects()) doc.add(std::move(object));

    InddSpec spec = doc.indd_spec();
    spec.contiguous.push_back({1, xmp_object_data(sample_xmp_packet(), o)});
    return spec;
}

}  // namespace quib::fixture
