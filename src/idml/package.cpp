/*
 * Writes a two-entry stored ZIP, built from constant text, to a byte sink and flushes it; the
 * audit variant takes the same path over a local sink, so its caller gets just the result.
 */
#include "idml/package.hpp"

#include "idml/zip.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

constexpr std::string_view kMimetype = "application/vnd.adobe.indesign-idml-package";

}  // namespace

// A first package: mimetype and the container part, until the part writers land.
Expected<std::vector<std::string>> write_idml_package(const Document&, std::string_view,
                                                      ByteSink& sink) {
    const std::string container =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
        "\t<rootfiles>\n"
        "\t\t<rootfile full-path=\"designmap.xml\" media-type=\"text/xml\">\n"
        "\t\t</rootfile>\n"
        "\t</rootfiles>\n"
        "</container>";
    // Gives a view, not a copy: the text behind it has to live until write_stored_zip returns,
    // which is why container is a named local.
    auto bytes = [](std::string_view text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    const ArchiveEntry entries[] = {{"mimetype", bytes(kMimetype)},
                                    {"META-INF/container.xml", bytes(container)}};
    if (auto written = write_stored_zip(sink, entries); !written) {
        return std::unexpected(written.error());
    }
    // Flushed once the archive is complete, so a failure the sink reports late still becomes this
    // function's error instead of an empty warning list.
    if (auto flushed = sink.flush(); !flushed) return std::unexpected(flushed.error());
    return std::vector<std::string>{};
}

Expected<std::vector<std::string>> write_idml_package_for_audit(const Document& document,
                                                                std::string_view document_name) {
    DiscardSink sink;
    return write_idml_package(document, document_name, sink);
}

}  // namespace quib
