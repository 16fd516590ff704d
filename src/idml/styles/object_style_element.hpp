// The ObjectStyle element of one object style, built in memory: the embedded
// defaults for the document's version overlaid with the style's own values.
// The Styles.xml writer and the resolved styles of page items both use it,
// so they see the same tree.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/element.hpp"

namespace quib {

struct WriterContext;
struct ObjectStyle;
struct TextWrap;
struct AttributeList;

// What the element is built for: the styles part writes it, paying for
// each reference it names; the styles that page items resolve only read
// it. No item takes its object style's paragraph style: a resolved element
// keeps the defaults' AppliedParagraphStyle rather than pay for a reference
// to the style's once more per style resolved.
enum class ObjectStyleUse : std::uint8_t { written, resolved };

// No Self, Name, BasedOn or transparency children: the callers add those.
// `root_defaults` takes the defaults of the document's root "[None]" style and
// leaves out the switches and values only other styles carry.
Element write_object_style(const WriterContext& context, const ObjectStyle& style,
                           bool root_defaults, ObjectStyleUse use);

}  // namespace quib
