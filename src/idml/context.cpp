#include "idml/context.hpp"

#include "idml/lookup.hpp"
#include "idml/version.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

std::string document_dom_version(const Document& document) {
    std::optional<RecordVersion> record;
    if (document.record_version) {
        record = RecordVersion{document.record_version->first, document.record_version->second};
    }
    return format_dom_version(document.version_major, document.version_minor, record);
}

}  // namespace

WriterContext::WriterContext(const Document& document, std::string_view document_name)
    : dom_version(document_dom_version(document)),
      document_name(document_name),
      document(document),
      style_group_paths(build_style_group_paths(document)),
      page_alternate_layouts(alternate_layout_lengths(document).by_page),
      page_section_entries(quib::page_section_entries(document)),
      element_defaults(parse_dom_version(dom_version).major),
      topic_self_ids(build_topic_self_ids(document)) {}

void push_writer_warning(const WriterContext& context, std::string text) {
    context.warnings.push_back(std::move(text));
}

}  // namespace quib
