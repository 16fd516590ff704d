#include "colour_fixtures.hpp"

#include <stdexcept>

#include "idml/values/values.hpp"
#include "opened_indd.hpp"

namespace quib::fixture::colour {

namespace {

ByteVec name_and_flags(ByteOrder order, std::string_view name, bool builtin, std::uint32_t flags) {
    ByteWriter w(order);
    w.bytes(encode_string(order, name, builtin)).u32(flags);
    return w.take();
}

void number_list(ByteWriter& w, const std::vector<double>& numbers) {
    w.u32(static_cast<std::uint32_t>(numbers.size() / 2));
    for (double n : numbers) w.f64(n);
}

void six_numbers(ByteWriter& w, double first) {
    for (int i = 0; i < 6; ++i) w.f64(first + i);
}

void collect(const Element& element, std::string_view tag, std::vector<const Element*>& out) {
    for (const Element& child : element.children) {
        if (child.name == tag) out.push_back(&child);
        collect(child, tag, out);
    }
}

}  // namespace

ByteVec swatch_name_chunk(ByteOrder order, std::string_view name, bool builtin,
                          std::uint32_t flags, std::optional<std::uint32_t> creator) {
    ByteWriter w(order);
    w.bytes(name_and_flags(order, name, builtin, flags));
    if (creator) w.zeros(8).u32(*creator);
    return w.take();
}

ByteVec coded_values_chunk(ByteOrder order, std::uint32_t code, const std::vector<double>& values) {
    ByteWriter w(order);
    w.u32(code).u16(static_cast<std::uint16_t>(values.size()));
    for (double v : values) w.f64(v);
    return w.take();
}

ByteVec override_chunk(ByteOrder order, double value, std::uint32_t kind) {
    return ByteWriter(order).f64(value).u32(kind).take();
}

ByteVec mixed_model_chunk(ByteOrder order, const std::vector<std::uint32_t>& inks) {
    ByteWriter w(order);
    w.u32(3).bytes(counted(order, inks));
    return w.take();
}

ObjectSpec colour_object(ByteOrder order, std::uint32_t uid, const ColourSpec& spec) {
    std::vector<Chunk> chunks;
    chunks.push_back({kSwatchNameTag,
                      swatch_name_chunk(order, spec.name, spec.builtin, spec.flags, spec.creator)});
    if (spec.alternate) chunks.push_back({kAlternateTag, *spec.alternate});
    chunks.push_back({kColourValuesTag, coded_values_chunk(order, spec.space_code, spec.values)});
    if (spec.model) chunks.push_back({kModelTag, u32s(order, {*spec.model})});
    if (spec.kind) chunks.push_back({kOverrideTag, override_chunk(order, 0, *spec.kind)});
    for (const Chunk& chunk : spec.extra) chunks.push_back(chunk);
    return {uid, kColourClassId, chunk_run(order, chunks), {}};
}

ObjectSpec tint_object(ByteOrder order, std::uint32_t uid, std::uint32_t base, double value,
                       std::uint32_t kind) {
    return {uid,
            kColourClassId,
            chunk_run(order, {{kParentTag, u32s(order, {base})},
                              {kOverrideTag, override_chunk(order, value, kind)}}),
            {}};
}

ByteVec ink_chunk(ByteOrder order, const InkSpec& spec) {
    ByteWriter w(order);
    w.bytes(encode_string(order, spec.name, spec.builtin));
    w.zeros(14).f64(spec.neutral_density).zeros(4).u32(spec.stored_trap_order).zeros(2);
    w.f64(spec.frequency).f64(spec.angle).zeros(8);
    if (spec.convert_to_process) w.u8(*spec.convert_to_process);
    return w.take();
}

ObjectSpec ink_object(ByteOrder order, std::uint32_t uid, const InkSpec& spec) {
    return {uid, kInkClassId, chunk_run(order, {{kInkTag, ink_chunk(order, spec)}}), {}};
}

ByteVec stops_chunk(ByteOrder order, const std::vector<StopSpec>& stops, std::uint32_t type) {
    ByteWriter w(order);
    w.u16(static_cast<std::uint16_t>(stops.size()));
    for (const StopSpec& s : stops) w.u32(s.colour);
    for (const StopSpec& s : stops) w.f64(s.location);
    for (const StopSpec& s : stops) w.f64(s.midpoint);
    w.u32(type);
    return w.take();
}

ObjectSpec gradient_object(ByteOrder order, std::uint32_t uid, std::string_view name,
                           const std::vector<StopSpec>& stops, std::uint32_t type,
                           std::uint32_t flags) {
    return {uid,
            kGradientClassId,
            chunk_run(order, {{kStopsTag, stops_chunk(order, stops, type)},
                              {kGradientNameTag, name_and_flags(order, name, false, flags)}}),
            {}};
}

ByteVec shading_data(ByteOrder order, const std::vector<ShadingFunction>& functions) {
    ByteWriter w(order);
    six_numbers(w, 1);
    w.u16(1).u16(2).u16(3).u16(4).u32(2).u32(static_cast<std::uint32_t>(functions.size()));
    for (const ShadingFunction& f : functions) {
        w.u32(0).u32(1).u32(1);
        w.u16(5);
        number_list(w, {0, 1});
        w.u16(6);
        number_list(w, {0, 1});
        w.u32(7);
        number_list(w, {0, 1});
        number_list(w, {0.25, 0.75});
        w.u16(8).u32(9).u32(8).u32(static_cast<std::uint32_t>(f.samples.size()));
        w.bytes(f.samples);
    }
    w.u32(4);
    six_numbers(w, 10);
    w.u32(2).u16(11).u16(12);
    return w.take();
}

ByteVec shade_chunk(ByteOrder order, const std::array<double, 6>& matrix, std::uint32_t layout,
                    const ByteVec& data, std::optional<std::uint32_t> length) {
    ByteWriter w(order);
    w.zeros(4);
    for (double m : matrix) w.f64(m);
    w.zeros(4).u32(layout).u32(length.value_or(static_cast<std::uint32_t>(data.size())));
    w.bytes(data);
    return w.take();
}

ByteVec constant_shade_chunk(ByteOrder order, std::uint32_t word,
                             const std::array<double, 3>& values) {
    ByteWriter data(order);
    data.u32(word);
    for (double v : values) data.f64(v);
    return shade_chunk(order, {1, 0, 0, 1, 0, 0}, 1, data.data());
}

ObjectSpec shade_object(ByteOrder order, std::uint32_t uid, ByteVec chunk,
                        std::optional<std::string> name) {
    std::vector<Chunk> chunks;
    if (name) chunks.push_back({kShadeNameTag, encode_string(order, *name, false)});
    chunks.push_back({kShadeTag, std::move(chunk)});
    return {uid, kShadeClassId, chunk_run(order, chunks), {}};
}

ByteVec dashed_data(ByteOrder order, const std::vector<double>& dashes, std::uint16_t corner,
                    std::uint32_t end_cap) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(dashes.size()));
    for (double d : dashes) w.f64(d);
    w.u16(corner).u32(end_cap);
    return w.take();
}

ByteVec striped_data(ByteOrder order, const std::vector<double>& edges) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(edges.size() / 2));
    for (double e : edges) w.f64(e);
    return w.take();
}

ObjectSpec stroke_style_object(ByteOrder order, std::uint32_t uid, bool dashed,
                               std::string_view name, ByteVec data) {
    const std::uint32_t class_id = dashed ? kDashedStyleClassId : kStripedStyleClassId;
    const std::uint32_t name_tag = dashed ? 0x5A48 : 0xB023;
    const std::uint32_t data_tag = dashed ? 0x5A4F : 0xB002;
    return {uid,
            class_id,
            chunk_run(order, {{name_tag, encode_string(order, name, false)}, {data_tag, std::move(data)}}),
            {}};
}

ObjectSpec colour_group_object(ByteOrder order, std::uint32_t uid, std::string_view name,
                               const std::vector<std::uint32_t>& swatches) {
    return {uid,
            kColourGroupClassId,
            chunk_run(order, {{0x13C, encode_string(order, name, false)},
                              {0x1F60, counted(order, swatches)}}),
            {}};
}

WalkedResources walk_resources(ByteOrder order, std::vector<ObjectSpec> objects, bool tints) {
    const auto indd = open_objects(order, std::move(objects));
    Reader reader = indd->reader();
    auto resources = read_resource_objects(reader);
    if (!resources) throw std::runtime_error("walk failed: " + display_error(resources.error()));
    WalkedResources walked{std::move(*resources), {}, {}};
    if (tints) walked.tints = read_tints(reader, walked.resources);
    walked.warnings = reader.take_warnings();
    return walked;
}

Element parse_part(const std::string& xml) {
    std::string plain;
    std::size_t at = 0;
    for (std::size_t open = xml.find("<![CDATA["); open != std::string::npos;
         open = xml.find("<![CDATA[", at)) {
        plain.append(xml, at, open - at);
        const std::size_t close = xml.find("]]>", open);
        plain.append(xml, open + 9, close - open - 9);
        at = close + 3;
    }
    plain.append(xml, at);
    return parse_values_xml(plain);
}

std::vector<const Element*> children_named(const Element& element, std::string_view tag) {
    std::vector<const Element*> out;
    for (const Element& child : element.children) {
        if (child.name == tag) out.push_back(&child);
    }
    return out;
}

const Element* find_by_self(const Element& element, std::string_view tag, std::string_view self) {
    std::vector<const Element*> all;
    collect(element, tag, all);
    for (const Element* e : all) {
        if (const std::string* s = e->attribute("Self"); s && *s == self) return e;
    }
    return nullptr;
}

}  // namespace quib::fixture::colour
