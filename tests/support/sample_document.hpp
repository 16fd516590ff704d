// The bundled sample, examples/sample.indd: a small document of the kind a
// newcomer converts first. A master spread and a page that applies it, two
// threaded text frames showing one story in two paragraph styles with a word
// in a character style and a table, a rectangle holding an embedded image
// with its link, one colour swatch used by the text and the rectangle, a
// layer, a section and an XMP packet.
#pragma once

#include "indd_builder.hpp"

namespace quib::fixture {

InddSpec sample_document();

}  // namespace quib::fixture
