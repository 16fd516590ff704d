/*
 * Writes the Link element of a placed object and turns file references into paths. write_link
 * passes three gates before it opens the element: the link must not be a page item or story, must
 * not have been written for another owner, and must get its Self. The second gate relies on the
 * map of written links in the context, which lasts from one call to the next. The text functions
 * work apart from this: file_uri_to_path strips the scheme, decodes the escapes and then fixes the
 * slashes.
 */
#include "idml/spreads/link.hpp"

#include <vector>

#include "idml/context.hpp"
#include "idml/document_maps.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/items/link.hpp"
#include "model/strings.hpp"
#include "text.hpp"

namespace quib {

namespace {

// Written when the document has no class for the link object.
constexpr std::uint32_t kDefaultLinkClassId = 35906;
// The two DomVersion limits are compared with the DOM version being written, the two plain numbers
// below with the major version of the source document.
constexpr DomVersion kAiAttributesVersion{21, 5};
constexpr DomVersion kSourceObjectNameVersion{21, 4};
constexpr std::uint32_t kRenditionDataVersion = 13;
constexpr std::uint32_t kPdfIdentifierVersion = 21;

std::string_view boolean_text(bool value) { return value ? "true" : "false"; }

// Gives -1 for a character that is no hexadecimal digit, which escaped_byte passes on as "not an
// escape".
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte of an escape's two characters: two hexadecimal digits, or "+"
// and one, as an unsigned number parser reads them.
int escaped_byte(char first, char second) {
    // The second character must be a digit in both forms, so it is tested first. "4F" gives 4 * 16
    // + 15 = 79, "+A" gives 10, and "4G" gives -1.
    const int low = hex_digit(second);
    if (low < 0) return -1;
    if (first == '+') return low;
    const int high = hex_digit(first);
    return high < 0 ? -1 : high * 16 + low;
}

}  // namespace

void write_link(const WriterContext& context, XmlWriter& writer, const Link& link,
                LinkOwner owner) {
    // Called only from within the warning lambdas below, so a link that is written needs no such
    // text.
    const auto named = [&] { return owner.kind + " " + decimal(owner.uid) + ": link " + decimal(link.uid); };
    // A link object that is also a page item or story of the package would
    // repeat that one's Self.
    if (written_objects(context, Target::page_item).contains(link.uid) ||
        written_objects(context, Target::story).contains(link.uid)) {
        push_writer_warning(context, "link that is another object", [&] {
            return named() + " is also a page item or story; left out";
        });
        return;
    }
    // try_emplace leaves an existing entry as it is, so `first` names the owner that came first,
    // and the warning can quote it.
    const auto [first, added] = context.written_links.try_emplace(link.uid, owner.kind, owner.uid);
    if (!added) {
        push_writer_warning(context, "link written with another owner", [&] {
            return named() + " is written with " + first->second.first + " " +
                   decimal(first->second.second) + "; left out";
        });
        return;
    }
    const Document& document = context.document;
    const DomVersion dom = parse_dom_version(context.dom_version);
    // Claimed before start_element: a return after that would leave an open element behind.
    const AttributeText* self = context.selves.claim(format_object_ref(link.uid), {kSelfTaken, "link", link.uid});
    if (!self) return;
    writer.start_element("Link");
    writer.set_attribute("Self", *self);
    if (dom >= kAiAttributesVersion) {
        writer.set_attribute("AiGeneratedAsset", "false");
        writer.set_attribute("AiFullyGeneratedAsset", "false");
        writer.set_attribute("AiC2paArchiveData", "$ID/");
    }
    writer.set_attribute("AssetURL", "$ID/");
    writer.set_attribute("AssetID", "$ID/");
    writer.set_attribute("LinkResourceURI", link.resource_uri);
    if (link.resource_format) writer.set_attribute("LinkResourceFormat", "$ID/" + *link.resource_format);
    // Embedded is tested first, so a link with both flags set is written as "Embedded".
    writer.set_attribute("StoredState", link.embedded    ? "Embedded"
                                        : link.contained ? "Contained"
                                                         : "Normal");
    writer.set_attribute("LinkClassID",
                         std::to_string(link.class_id == 0 ? kDefaultLinkClassId : link.class_id));
    writer.set_attribute("LinkClientID", "257");
    if (link.resource_modified) {
        writer.set_attribute("LinkResourceModified", boolean_text(*link.resource_modified));
    }
    writer.set_attribute("LinkObjectModified", "false");
    if (link.show_in_ui) writer.set_attribute("ShowInUI", boolean_text(*link.show_in_ui));
    writer.set_attribute("CanEmbed", "true");
    writer.set_attribute("CanUnembed", "true");
    writer.set_attribute("CanPackage", "true");
    writer.set_attribute("ImportPolicy", "NoAutoImport");
    writer.set_attribute("ExportPolicy", "NoAutoExport");
    // The modification time is written only along with a stamp, while the import time further down
    // needs no stamp.
    if (link.import_stamp) {
        writer.set_attribute("LinkImportStamp", *link.import_stamp);
        if (link.import_times) {
            writer.set_attribute("LinkImportModificationTime",
                                 format_filetime(link.import_times->first, xmp_dates_by_day(context)));
        }
    }
    if (link.import_times) {
        writer.set_attribute("LinkImportTime",
                             format_filetime(link.import_times->second, xmp_dates_by_day(context)));
    }
    // The two halves of the size are written as separate hexadecimal numbers with "~" between
    // them, not joined into one number.
    if (link.resource_size) {
        writer.set_attribute("LinkResourceSize",
                             hex(link.resource_size->first) + "~" + hex(link.resource_size->second));
    }
    if (document.version_major >= kRenditionDataVersion) {
        writer.set_attribute("RenditionData", "Actual");
    }
    if (document.version_major >= kPdfIdentifierVersion) {
        // A link without an identifier still gets the attribute, as 0.
        writer.set_attribute("PDFIdentifier", std::to_string(link.pdf_identifier.value_or(0)));
    }
    if (dom >= kSourceObjectNameVersion) writer.set_attribute("SourceObjectName", "");
    writer.end_element();
}

std::string percent_decode_lossy(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the "%". In "%41" at the start, 3 - 0 > 2 holds and the byte
        // 0x41 results; in "a%4" the rest is only 2 long, so the "%" stays as text.
        if (text[i] == '%' && text.size() - i > 2) {
            const int byte = escaped_byte(text[i + 1], text[i + 2]);
            if (byte >= 0) {
                bytes.push_back(static_cast<std::uint8_t>(byte));
                // Skips the two digits; the loop's own step skips the "%".
                i += 2;
                continue;
            }
        }
        bytes.push_back(static_cast<std::uint8_t>(text[i]));
    }
    // Read as UTF-8 only once all bytes are there, since one character may span several escapes:
    // "%C3%A9" is a single "é".
    return utf8_to_string_lossy(bytes);
}

std::string file_uri_to_path(std::string_view text) {
    // The scheme is removed before decoding, so an escaped "file%3A" does not count as one.
    if (text.size() > 4 && text.starts_with("file:")) text.remove_prefix(5);
    std::string path = percent_decode_lossy(text);
    const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Tested on the decoded text, so "file:c%3A/a/b" is seen as a drive path too and becomes
    // "c:\a\b". Other paths keep their slashes.
    if (path.size() > 2 && is_letter(path[0]) && path[1] == ':' && path[2] == '/') {
        for (char& c : path) {
            if (c == '/') c = '\\';
        }
    }
    return path;
}

}  // namespace quib
