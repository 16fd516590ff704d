#include "idml/package/package.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "idml/context.hpp"
#include "idml/designmap/designmap.hpp"
#include "idml/page_sections.hpp"
#include "idml/resources.hpp"
#include "idml/spreads/spread_part.hpp"
#include "idml/stories/story_part.hpp"
#include "idml/styles/styles_part.hpp"
#include "idml/xml/tags.hpp"
#include "idml/archive/zip.hpp"
#include "model/document.hpp"
#include "fileio.hpp"
#include "text.hpp"

namespace quib {

const std::string_view kContainerXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "\t<rootfiles>\n"
    "\t\t<rootfile full-path=\"designmap.xml\" media-type=\"text/xml\">\n"
    "\t\t</rootfile>\n"
    "\t</rootfiles>\n"
    "</container>";

namespace {

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// META-INF/container.xml, designmap.xml, XML/Tags.xml, XML/BackingStory.xml
// and the Fonts, Styles, Preferences and Graphic resources.
constexpr std::size_t kFixedParts = 8;

// A part per UID: a UID listed twice gives one part.
template <class Records>
std::size_t count_distinct_uids(const Records& records) {
    HashSet<std::uint32_t> uids;
    for (const auto& record : records) uids.insert(record.uid);
    return uids.size();
}

void insert_part(PackageParts& parts, std::string_view path, std::string content) {
    // A part grown by doubling holds up to twice its bytes; every part is
    // kept until the archive is written, so each keeps only its own. A large
    // part keeps its spare room: its copy would cost more at the peak than
    // the room saves.
    constexpr std::size_t kShrinkLimit = std::size_t{1} << 20;
    if (content.size() <= kShrinkLimit) content.shrink_to_fit();
    parts.insert_or_assign(std::string(path), std::move(content));
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

HashSet<std::string> collect_used_swatches(const PackageParts& parts) {
    // A used swatch is named "<kind>/u<hex>". The parts are read once, at each "/u": the kinds
    // share no ending, so at most one of them stands before it.
    constexpr std::array<std::string_view, 3> kKinds = {"Color", "Gradient", "PastedSmoothShade"};
    HashSet<std::string> used;
    for (const auto& [path, text] : parts) {
        for (std::size_t slash = text.find("/u"); slash != std::string::npos;
             slash = text.find("/u", slash + 2)) {
            for (std::string_view kind : kKinds) {
                if (slash < kind.size() || text.compare(slash - kind.size(), kind.size(), kind) != 0) {
                    continue;
                }
                const std::size_t p = slash - kind.size();
                std::size_t end = slash + 2;
                while (end < text.size() && is_hex_digit(text[end])) ++end;
                const bool opens = p > 0 && (text[p - 1] == '"' || text[p - 1] == '>');
                const bool has_digits = end > slash + 2;
                const bool closes = end < text.size() && (text[end] == '<' || text[end] == '"');
                if (opens && has_digits && closes) used.emplace(text, p, end - p);
                break;
            }
        }
    }
    return used;
}

std::size_t count_package_entries(const Document& document) {
    const std::size_t at_most = 1 + kFixedParts + document.master_spreads.size() +
                                document.spreads.size() + document.stories.size();
    if (at_most <= kMaxZipEntries) return at_most;
    return 1 + kFixedParts + count_distinct_uids(document.master_spreads) +
           count_distinct_uids(document.spreads) + count_distinct_uids(document.stories);
}

namespace {

// Renders the parts one by one, counting each with its ZIP structures on
// the context's meter, whose passing ends the rendering.
class PartsRenderer {
public:
    explicit PartsRenderer(const WriterContext& context) : meter_(context.meter) {
        meter_.add(zip_entry_overhead(std::string_view("mimetype").size()) + kMimetype.size() +
                   kZipEndRecordBytes);
    }

    // A path rendered already keeps its part: the Selfs written there may be
    // named, and a later rendering would find each of them taken.
    template <class Render>
    void add(std::string_view path, Render&& render) {
        if (parts_.contains(path)) return;
        meter_.add(zip_entry_overhead(path.size()));
        std::string content = render();
        meter_.add(content.size());
        insert_part(parts_, path, std::move(content));
    }

    const PackageParts& parts() const { return parts_; }
    PackageParts take() { return std::move(parts_); }

private:
    PackageMeter& meter_;
    PackageParts parts_;
};

void render_every_part(const WriterContext& context, std::string_view document_name,
                       PartsRenderer& parts) {
    const Document& document = context.document;
    parts.add(kContainerPath, [] { return std::string(kContainerXml); });
    parts.add(kDesignmapPath, [&] { return write_designmap(context, document_name); });
    parts.add(kFontsPath, [&] { return write_fonts_xml(context); });
    parts.add(kStylesPath, [&] { return write_styles_xml(context); });
    parts.add(kPreferencesPath, [&] { return write_preferences(context); });
    parts.add(kBackingStoryPath, [&] { return write_backing_story_xml(context); });
    parts.add(kTagsPath, [&] { return write_tags_xml(context); });

    std::uint64_t master_counter = 0;
    for (const Spread& spread : document.master_spreads) {
        parts.add(master_spread_part_path(spread.uid),
                  [&] { return write_spread_xml(context, spread, true, master_counter); });
    }
    std::uint64_t page_counter = 0;
    for (const Spread& spread : document.spreads) {
        parts.add(spread_part_path(spread.uid),
                  [&] { return write_spread_xml(context, spread, false, page_counter); });
    }
    for (const Story& story : document.stories) {
        parts.add(story_part_path(story.uid), [&] { return write_story_xml(context, story); });
    }

    parts.add(kGraphicPath, [&] {
        return write_graphic_xml(context, collect_used_swatches(parts.parts()));
    });
}

// A fault of the writers, not of the document: the sanitized and fuzzing
// builds stop on it, so that every input that reaches it is found.
Error broken_package(std::string text) {
#ifdef QUIB_STOP_ON_BROKEN_INVARIANT
    text.push_back('\n');
    (void)std::fputs(text.c_str(), stderr);
    discard_pending_output();
    std::abort();
#else
    return Error::io_message(std::move(text));
#endif
}

// Every Self the writers claimed or reserved is in the parts: what names
// one names something written. Checked on every package, as written.
std::optional<Error> check_selves_written(const SelfRegistry& selves) {
    const SelfRegistry::Unwritten unwritten = selves.unwritten();
    if (unwritten.count == 0) [[likely]] return std::nullopt;
    return broken_package("package not written: " + std::to_string(unwritten.count) +
                          (unwritten.count == 1 ? " Self" : " Selfs") + " claimed and not written, the first of " +
                          unwritten.first);
}

RenderedPackage render_parts(const WriterContext& context, std::string_view document_name,
                             PackageCeiling ceiling) {
    context.meter = PackageMeter(ceiling);
    RenderedPackage package;
    const Expected<void> rendered = context.meter.run([&] {
        PartsRenderer parts(context);
        render_every_part(context, document_name, parts);
        package.parts = parts.take();
    });
    package.warnings = context.warnings.take();
    package.past_ceiling = !rendered;
    if (rendered) package.broken = check_selves_written(context.selves);
    return package;
}

std::vector<ArchiveEntry> archive_entries(const PackageParts& parts) {
    std::vector<ArchiveEntry> entries;
    entries.reserve(parts.size() + 1);
    entries.push_back({"mimetype", as_bytes(kMimetype)});
    for (const auto& [path, content] : parts) entries.push_back({path, as_bytes(content)});
    return entries;
}

Expected<void> write_archive(std::span<const ArchiveEntry> entries, ByteSink& sink) {
    if (auto written = write_stored_zip(sink, entries); !written) return written;
    return sink.flush();
}

}  // namespace

RenderedPackage render_package_parts(const Document& document, std::string_view document_name,
                                     PackageCeiling ceiling) {
    // At most this many writings: each further one leaves out more, and
    // their cost stays within this multiple of one.
    constexpr std::uint32_t kMostWritings = 3;
    UidSet left_out;
    TopicSet topics_left_out;
    NameUsesLeftOut name_uses_left_out;
    for (std::uint32_t writing = 1;; ++writing) {
        const bool again = writing > 1;
        const WriterContext context(document, document_name, again ? &left_out : nullptr,
                                    again ? &topics_left_out : nullptr, again ? &name_uses_left_out : nullptr);
        RenderedPackage package = render_parts(context, document_name, ceiling);
        package.writings = writing;
        const UidSet& past = context.reference_budget.over_budget();
        TopicSet topics_past = context.topic_self_ids.past_budget();
        // Refused in this writing: what it was given to leave out is never asked.
        const bool refused = !past.empty() || !topics_past.empty() || context.name_uses.refused();
        // A writing without a refusal is the package, or passes the ceiling
        // whatever else is left out; so does the last one allowed.
        if (!refused || writing == kMostWritings) return package;
        // Some style's, index topic's or resource's references passed the
        // budget of repeated names while the parts were written, and its
        // later ones named the default or nothing: written again with those
        // left out, each is named one way throughout. A writing that passed
        // the ceiling stopped part-way, having paid for the refused names'
        // uses until the budget refused them: written again with every name
        // refused so far left out, it may keep within the ceiling. Either
        // way the package is judged against the ceiling by the last writing,
        // counted afresh, and its warnings are that writing's.
        name_uses_left_out =
            package.past_ceiling ? context.name_uses.refused_so_far() : context.name_uses.past_budget();
        left_out = context.left_out_for_references;
        left_out.insert(past.begin(), past.end());
        topics_left_out.insert(topics_past.begin(), topics_past.end());
    }
}

Expected<WarningList> write_idml_package(const Document& document, std::string_view document_name,
                                         PackageCeiling ceiling, ByteSink& sink) {
    if (count_package_entries(document) > kMaxZipEntries) {
        return std::unexpected(too_many_zip_entries());
    }
    RenderedPackage package = render_package_parts(document, document_name, ceiling);
    if (package.broken) return std::unexpected(std::move(*package.broken));
    const std::vector<ArchiveEntry> entries = archive_entries(package.parts);
    // The archive's size is known to the byte before any of it is written.
    if (package.past_ceiling || stored_zip_size(entries) > ceiling.limit) {
        return std::unexpected(package_past_ceiling(ceiling));
    }
    if (auto written = write_archive(entries, sink); !written) {
        return std::unexpected(written.error());
    }
    return std::move(package.warnings);
}

Expected<WarningList> write_idml_package_for_audit(const Document& document,
                                                   std::string_view document_name,
                                                   PackageCeiling ceiling) {
    DiscardSink sink;
    return write_idml_package(document, document_name, ceiling, sink);
}

}  // namespace quib
