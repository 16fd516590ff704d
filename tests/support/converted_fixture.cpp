#include "converted_fixture.hpp"

#include "convert.hpp"
#include "idml/archive/sink.hpp"
#include "model/document.hpp"

namespace quib::fixture {

Expected<ConvertedFixture> convert_fixture(const ByteVec& bytes) {
    constexpr std::string_view kName = "fixture.indd";
    Expected<Document> document = read_input_document(Bytes(bytes));
    if (!document) return std::unexpected(document.error());
    ConvertedFixture converted;
    const PackageCeiling ceiling = PackageCeiling::of_input(bytes.size());
    converted.parts = render_package_parts(*document, kName, ceiling).parts;
    MemorySink sink;
    auto warnings = join_warnings(*document, write_idml_package(*document, kName, ceiling, sink));
    if (!warnings) return std::unexpected(warnings.error());
    converted.warnings = std::move(*warnings);
    converted.package = sink.bytes();
    return converted;
}

}  // namespace quib::fixture
