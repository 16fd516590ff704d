// The bundled sample, examples/sample.indd: a small document of the kind a
// newcomer converts first. A master spread and a page that applies it, two
// threaded text frames showing one story in two paragraph styles with a word
// in a character style and a table, a rectangle holding an embedded image
// with its link, one colour swatch used by the text and the rectangle, a
// layer, a section and an XMP packet. It holds the styles every real
// document holds (the root and default text styles, "[None]" and the normal
// frame object styles, the basic table and cell styles, the default TOC
// style, each family's root group), so its package names only what it holds.
#pragma once

#include "indd_builder.hpp"

namespace quib::fixture {

InddSpec sample_document();

}  // namespace quib::fixture
