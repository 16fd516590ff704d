// Maps from UID (or name) to the document records the attribute conversion refers to, built
// once per package so that converting a value never scans a list the file sized.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "keyed_hash.hpp"

namespace quib {

struct Document;
struct WriterContext;

// Indexes into the document's lists; the first record wins where a key occurs twice.
struct AttributeLookups {
    HashMap<std::uint32_t, std::size_t> numbering_lists;
    HashMap<std::uint32_t, std::size_t> stroke_styles;
    HashMap<std::uint32_t, std::size_t> cjk_tables;
    HashMap<std::string, std::size_t> composite_fonts_by_name;
};

AttributeLookups build_attribute_lookups(const Document& document);

// The context's maps, built on first use.
const AttributeLookups& attribute_lookups(const WriterContext& context);

}  // namespace quib
