// XML/Tags.xml: the document's XML tags, sorted by name without regard to case.
#pragma once

#include <string>

namespace quib {

struct WriterContext;
struct XmlTag;

// Never fails and gives no warning.
std::string write_tags_xml(const WriterContext& context);

// Whether `a` sorts before `b`: the names' full lower-case forms compared
// byte by byte as UTF-8.
bool compare_tag_names(const XmlTag& a, const XmlTag& b);

}  // namespace quib
