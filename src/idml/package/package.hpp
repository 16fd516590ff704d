// The IDML package: every part rendered from the Document, then written as
// a stored ZIP archive.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "idml/archive/ceiling.hpp"
#include "idml/archive/sink.hpp"
#include "idml/part_paths.hpp"
#include "keyed_hash.hpp"
#include "warnings.hpp"

namespace quib {

struct Document;

inline constexpr std::string_view kMimetype = "application/vnd.adobe.indesign-idml-package";

// The fixed META-INF/container.xml.
extern const std::string_view kContainerXml;

// Rendered parts by path, in the byte order of the paths: the archive order
// after "mimetype". A path inserted again replaces the earlier part; the
// package writer renders each path once.
using PackageParts = std::map<std::string, std::string, std::less<>>;

// The swatch references ("Color/u1f", "Gradient/u2", "PastedSmoothShade/u3")
// that make up a whole attribute value or a whole element text in the parts.
HashSet<std::string> collect_used_swatches(const PackageParts& parts);

struct RenderedPackage {
    PackageParts parts;  // every part but "mimetype"; none past the ceiling
    WarningList warnings;
    // The package would pass its ceiling: rendering stopped there.
    bool past_ceiling = false;
    // The writings it took: more than one where names were refused.
    std::uint32_t writings = 1;
    // A Self claimed or reserved that no part holds, which references may
    // name: the writers' fault, and the package is not written. The
    // sanitized and fuzzing builds stop where it is found.
    std::optional<Error> broken;
};

// The entries of the package of this document, "mimetype" included: known
// from the document alone, so an archive that cannot be written fails before
// any part is rendered.
std::size_t count_package_entries(const Document& document);

// Every part of the package, rendered in memory, with the writers' warnings;
// or, once the archive would pass the ceiling, past_ceiling and no parts.
// A writing that refused names it could not afford is written again with
// them left out, whether it stayed under the ceiling or passed it: only a
// writing that passes the ceiling with nothing newly refused fails. At most
// three writings.
RenderedPackage render_package_parts(const Document& document, std::string_view document_name,
                                     PackageCeiling ceiling);

// Renders every part in memory, then writes the archive to the sink and
// flushes it. Gives the writers' warnings, or the Io error of the archive or
// the sink; a package that would pass the ceiling fails before any byte
// reaches the sink (package_past_ceiling).
Expected<WarningList> write_idml_package(const Document& document, std::string_view document_name,
                                         PackageCeiling ceiling, ByteSink& sink);

// The same package over a sink that drops every byte.
Expected<WarningList> write_idml_package_for_audit(const Document& document,
                                                   std::string_view document_name,
                                                   PackageCeiling ceiling);

}  // namespace quib
