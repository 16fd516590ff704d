// Text variable instances (U+0018) and anchored page items (U+FFFC) in
// story text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quib {

struct Story;
struct TextVariableMarker;
struct WriterContext;

// The ResultText of a text variable instance in the story; none when the
// variable is unknown or its result cannot be computed.
std::optional<std::string> text_variable_result(const WriterContext& context, const Story& story,
                                                const TextVariableMarker& marker);

}  // namespace quib
