// Page items: frames, shapes, groups, EPS text and form fields, each with its
// transform, paths, children and settings. One PageItem owns its subtree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/attrs.hpp"
#include "model/boxed.hpp"
#include "model/colour/colour.hpp"
#include "model/cursor.hpp"
#include "model/graphics/graphic_records.hpp"
#include "model/items/export_options.hpp"
#include "model/items/label_pair.hpp"
#include "model/items/link.hpp"
#include "model/media/media.hpp"
#include "model/prefs/prefs.hpp"
#include "model/prefs/anchored.hpp"
#include "model/shared.hpp"

namespace quib {

// A transformation matrix a, b, c, d, tx, ty.
using Transform = std::array<double, 6>;
inline constexpr Transform kIdentityTransform{1, 0, 0, 1, 0, 0};

inline Transform to_transform(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

struct PathPoint {
    std::array<double, 2> anchor{};
    std::array<double, 2> left_direction{};
    std::array<double, 2> right_direction{};
    std::uint32_t point_type = 0;
};

struct GeometryPath {
    std::vector<PathPoint> points;
    bool open = false;
};

using PathGeometry = std::vector<GeometryPath>;

struct BoundingBox {
    double min_x = 0;
    double min_y = 0;
    double max_x = 0;
    double max_y = 0;
};

enum class ShapeType : std::uint8_t { Rectangle = 0, Oval = 1, Polygon = 2, GraphicLine = 3 };

// The settings every page item, placed graphic and media item shares.
struct ItemCommon {
    std::optional<FlaggedString> name;
    std::uint32_t override_marker = 0;
    std::optional<std::vector<std::uint32_t>> overridden_props;
    std::optional<bool> allow_overrides;  // only for items standing on a master spread
    bool hidden = false;
    bool locked = false;
    std::optional<std::uint8_t> layout_constraints;
    std::vector<std::uint32_t> parent_interface_change_counts;
    std::vector<std::uint32_t> target_interface_change_counts;
    std::vector<std::uint32_t> last_updated_interface_change_counts;
    bool graphic_content = false;
    std::optional<std::uint32_t> before_grouping_layer_position;
    std::optional<std::uint32_t> before_grouping_layer;
    AltTextSettings alt_text;
    std::optional<std::uint32_t> custom_size_type;
};

struct TextWrap {
    std::uint32_t mode = 0;  // 0 none, 1 jump object, 3 bounding box, 6 contour
    std::uint32_t contour_uid = 0;
    double left_offset = 0;
    double top_offset = 0;
    double right_offset = 0;
    double bottom_offset = 0;
    std::uint16_t master_page_flag = 0;
    std::uint16_t side = 0;
    Shared<PathGeometry> contour;  // the contour object's, shared by every wrap naming it
};

// A frame's place in its story's thread.
struct StoryLink {
    std::optional<std::uint32_t> story;
    std::optional<std::uint32_t> previous_frame;
    std::optional<std::uint32_t> next_frame;
};

struct TextPath {
    StoryLink link;
    double start_bracket = 0;
    double end_bracket = 0;
    std::uint32_t uid = 0;
    bool flipped = false;
    bool standard_effects = false;
};

// A placed file in a frame: an image, PDF page, EPS, SVG or imported page.
struct PlacedGraphic {
    GraphicKind kind = GraphicKind::Image;
    std::uint32_t uid = 0;
    Transform transform = kIdentityTransform;
    std::array<double, 4> bounds{};  // left, top, right, bottom
    std::shared_ptr<const Link> link;  // shared with all that name it; null: none
    // The file's bytes kept in the document, shared with every graphic and
    // link naming the same byte stream.
    SharedBytes content;
    std::optional<std::uint32_t> preview_uid;  // only without content
    std::optional<ClippingSettings> clipping;
    PathGeometry clipping_path;
    std::optional<TextWrap> text_wrap;
    std::optional<ContourSettings> contour;
    ItemCommon common;
    std::optional<std::uint32_t> applied_object_style;
    AttributeList attributes;
    std::optional<ImageProperties> image_properties;
    std::optional<std::uint32_t> profile;
    std::optional<VectorPolicies> vector_policies;
    std::optional<PdfPageSettings> pdf_page;
    std::optional<GraphicLayers> layers;
    std::optional<std::uint32_t> layer_comp;
    std::optional<ImageIoSettings> io_settings;
    std::optional<std::string> alpha_channel_name;
    std::optional<std::uint32_t> page_number;  // ImportedPage only; 0xFFFFFFFF for none
};

enum class MediaKind : std::uint8_t { Movie = 0, Sound = 1 };

// A movie or sound in a frame's content list, with the poster it shows.
struct MediaItem {
    MediaKind kind = MediaKind::Movie;
    std::uint32_t uid = 0;
    Transform transform = kIdentityTransform;
    std::array<double, 4> bounds{};  // left, top, right, bottom
    std::shared_ptr<const Link> link;  // shared with all that name it, without the file's bytes
    MediaPlayback playback;
    std::optional<PlacedGraphic> graphic;  // the poster: the first graphic of the content list
    PathGeometry path_geometry;
    ItemCommon common;
    std::optional<std::uint32_t> applied_object_style;
    AttributeList attributes;
    std::optional<TextWrap> text_wrap;
    std::vector<LabelPair> labels;
};

// Auto-sizing minimums of chunk 0x2CE.
struct AutoSizingLimits {
    bool use_minimum_height = false;
    double minimum_height = 0;
    bool use_minimum_width = false;
    double minimum_width = 0;
    bool use_no_line_breaks = false;
};

// A frame's own baseline grid (chunk 0x2834); the defaults stand where a
// frame has none.
struct BaselineGridSettings {
    bool use_custom = false;
    double starting_offset = 0;
    std::uint16_t relative_option = 3;  // 0 page, 1 margin, 2 frame, 3 inset
    double increment = 12;
    std::uint32_t colour_uid = 0;  // a UI colour; 0 for the document's
};

// Footnote spacing of chunk 0x22608.
struct FootnoteSpacing {
    double minimum_spacing = 12;
    double space_between = 6;
};

// Codes stay as read; the writer writes only those its tables hold.
struct TextFramePreferences {
    std::uint32_t column_count = 0;
    double column_gutter = 0;
    bool use_fixed_column_width = false;
    double column_fixed_width = 0;
    std::optional<double> column_max_width;
    std::uint16_t first_baseline_offset = 0;
    std::uint16_t vertical_justification = 0;
    bool vertical_balance_columns = false;
    std::optional<std::uint16_t> auto_sizing_type;
    std::optional<std::uint16_t> auto_sizing_reference_point;
    std::optional<AutoSizingLimits> auto_sizing_limits;
    std::optional<BaselineGridSettings> baseline_grid;
    std::optional<UiColour> baseline_grid_colour;
    std::optional<ColumnRuleSettings> column_rule;
    std::optional<bool> column_rule_override;
    std::optional<FootnoteSpacing> footnote_spacing;
    bool footnotes_span_columns = false;
    std::optional<bool> ignore_wrap;
    bool frame_grid = false;  // the frame is a frame grid and takes the story grid's size
    double inset = 0;  // the single inset of a frame that is not a plain rectangle
    double inset_left = 0;
    double inset_top = 0;
    double inset_right = 0;
    double inset_bottom = 0;
};

struct PageItem;

struct FormState {
    std::uint32_t code = 0;
    bool active = false;
    bool enabled = false;
    std::vector<PageItem> items;
};

// Form kinds: 0 Button, 1 CheckBox, 2 RadioButton, 3 TextBox, 4 ComboBox,
// 5 SignatureField, 6 MultiState.
inline constexpr std::uint8_t kButtonForm = 0;
inline constexpr std::uint8_t kMultiStateForm = 6;
struct FormField {
    std::uint8_t kind = 0;
    std::optional<BoundingBox> bounds;
    std::vector<FormState> states;
    TimingSettings timing;
    std::vector<Behaviour> behaviours;
    std::optional<std::string> field_name;
    std::optional<std::string> description;
    std::optional<std::string> export_value;
    std::optional<bool> required;
    std::optional<bool> multiline;
    std::optional<bool> scrollable;
    std::optional<double> font_size;
    std::optional<std::string> applied_font;
    std::optional<std::string> font_style;
};

struct TextFrame {
    Boxed<TextFramePreferences> preferences;
    StoryLink link;
};

struct Shape {
    ShapeType type = ShapeType::Polygon;
};

struct Group {};

struct EpsText {
    std::vector<std::uint8_t> data;
    std::array<double, 4> bounds{};            // left, top, right, bottom
    std::array<double, 4> attribute_bounds{};  // left, top, right, bottom
};

// Group first: a kind made by default is a group, not a form field whose
// box is empty.
using PageItemKind = std::variant<Group, Boxed<FormField>, TextFrame, Shape, EpsText>;

struct PageItem {
    std::uint32_t uid = 0;
    std::uint32_t class_id = 0;
    PageItemKind kind = Group{};
    Transform transform = kIdentityTransform;
    ItemCommon common;
    std::vector<PlacedGraphic> graphics;
    std::vector<MediaItem> media;
    PathGeometry paths;
    AttributeList attributes;
    std::vector<PageItem> children;  // group members and items nested in frames
    std::vector<TextPath> text_paths;
    std::vector<LabelPair> labels;
    Boxed<TextWrap> text_wrap;
    Boxed<ObjectExportOptions> export_options;
    Boxed<AnimationSettings> animation;
    std::optional<std::vector<std::uint32_t>> article_children;
    std::optional<std::uint32_t> layer;  // present for every item of a spread's tree
    std::optional<std::uint32_t> applied_object_style;
    // Set by the story reader for items anchored in text.
    Boxed<AnchoredObjectSettings> anchored_settings;

    // None for other kinds, and for a form whose box was moved from.
    const FormField* form_field() const {
        const auto* form = std::get_if<Boxed<FormField>>(&kind);
        return form ? form->get() : nullptr;
    }
    const TextFrame* text_frame() const { return std::get_if<TextFrame>(&kind); }
    // The story a text frame shows; none for other kinds.
    std::optional<std::uint32_t> story() const {
        const TextFrame* frame = text_frame();
        return frame ? frame->link.story : std::nullopt;
    }
};

struct MotionPreset {
    std::uint32_t uid = 0;
    FlaggedString name;
    std::string contents;
};

}  // namespace quib
