// designmap.xml: the package's root part, its Document element and the
// references to every other part.
#pragma once

#include <string>
#include <string_view>

namespace quib {

struct WriterContext;

// Never fails; what it leaves out goes to the context's warnings.
std::string write_designmap(const WriterContext& context, std::string_view document_name);

}  // namespace quib
