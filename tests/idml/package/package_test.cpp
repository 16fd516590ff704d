/*
 * Checks the IDML package writer by building small documents in memory, writing them through a
 * sink and reading the resulting archive back. Most tests go through package_bytes, which runs
 * write_idml_package into a MemorySink, and then read_entries, which walks the local headers so
 * that names, order and contents can be compared with literals. One test hands the archive to
 * Python's zipfile as an independent reader, and another calls the swatch scan directly on
 * hand-written parts. The last two cover failure: a sink that refuses a write or the flush, and a
 * document with too many entries for the format.
 */
#include "idml/package/package.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bytes.hpp"
#include "expect_error.hpp"
#include "indd_builder.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"
#include "run_quib.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

using fixture::document_of_version;

// One file of the archive. Both strings are copies, so entries stay valid after the archive's byte
// vector is gone, as when package_bytes returns a temporary.
struct StoredEntry {
    std::string name;
    std::string data;
};

// The entries of a stored archive, read front to back from the local headers.
std::vector<StoredEntry> read_entries(const std::vector<std::uint8_t>& bytes) {
    // Walks from header to header using the sizes each one states. This works only while the
    // entries are stored and their sizes stand in the local header; a deflated entry would come
    // back as compressed bytes. The central directory has another signature, so the loop ends
    // there without an error.
    std::vector<StoredEntry> entries;
    std::size_t at = 0;
    while (at + 30 <= bytes.size() && load_le32(bytes, at) == 0x04034B50u) {
        // Offsets within a ZIP local header: 18 is the compressed size, 26 the name length and 28
        // the extra field length. The fixed part is 30 bytes, then come name, extra field and
        // data. For "mimetype" without an extra field the data starts 38 bytes after the
        // signature.
        const std::uint32_t size = load_le32(bytes, at + 18);
        const std::uint16_t name_length = load_le16(bytes, at + 26);
        const std::uint16_t extra_length = load_le16(bytes, at + 28);
        const std::size_t name_at = at + 30;
        const std::size_t data_at = name_at + name_length + extra_length;
        // An entry cut short by the end of the buffer is dropped along with what follows, so a
        // truncated archive shows up in the tests as a missing name or a lower count.
        if (data_at + size > bytes.size()) break;
        entries.push_back({std::string(bytes.begin() + name_at, bytes.begin() + name_at + name_length),
                           std::string(bytes.begin() + data_at, bytes.begin() + data_at + size)});
        at = data_at + size;
    }
    return entries;
}

// Keeps archive order and duplicates, so one comparison checks which entries exist, their sequence
// and that none is written twice.
std::vector<std::string> names_of(const std::vector<StoredEntry>& entries) {
    std::vector<std::string> names;
    for (const StoredEntry& e : entries) names.push_back(e.name);
    return names;
}

// Returns a pointer into the given vector, so the vector must outlive it and must not grow
// meanwhile. Null means no such entry; callers assert on that before they read the data.
const StoredEntry* find_entry(const std::vector<StoredEntry>& entries, std::string_view name) {
    for (const StoredEntry& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

std::vector<std::uint8_t> package_bytes(const Document& document) {
    MemorySink sink;
    // The name "doc.indd" and the unbounded ceiling are fixed here, so tests that use this helper
    // differ only in the document.
    auto written = write_idml_package(document, "doc.indd", PackageCeiling::unbounded(), sink);
    // A failed write is recorded without ending the test, and the bytes collected so far are still
    // returned. Later mismatches in the same test may then be mere consequences of this one.
    EXPECT_TRUE(written) << fixture::error_text(written);
    return sink.bytes();
}

// Pins the smallest package: nine entries that exist even when the document holds nothing to put
// in them. After "mimetype", which comes first, the names run in byte order, where capitals sort
// before small letters; hence "designmap.xml" is last.
TEST(PackageTest, DocumentWithoutSpreadsOrStories) {
    const std::vector<StoredEntry> entries = read_entries(package_bytes(document_of_version(16, 2)));
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{
                                     "mimetype", "META-INF/container.xml", "Resources/Fonts.xml",
                                     "Resources/Graphic.xml", "Resources/Preferences.xml",
                                     "Resources/Styles.xml", "XML/BackingStory.xml", "XML/Tags.xml",
                                     "designmap.xml"}));
    // Fatal, because the next lines index entries[0] and entries[1].
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0].data, "application/vnd.adobe.indesign-idml-package");
    EXPECT_EQ(entries[1].data.size(), 252u);
    EXPECT_EQ(entries[1].data,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
              "\t<rootfiles>\n"
              "\t\t<rootfile full-path=\"designmap.xml\" media-type=\"text/xml\">\n"
              "\t\t</rootfile>\n"
              "\t</rootfiles>\n"
              "</container>");
    // Each part carries the package root of its kind and the DOM version; a
    // document without swatches still has the Black and Paper colours the
    // defaults name, the None swatch and the stroke styles.
    const StoredEntry* graphic = find_entry(entries, "Resources/Graphic.xml");
    ASSERT_NE(graphic, nullptr);
    // Version 16, 2 of the document must appear as DOMVersion "16.2". Matching the start of the
    // part also fixes Black as its first child.
    EXPECT_TRUE(graphic->data.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<idPkg:Graphic "
        "xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" DOMVersion=\"16.2\">\n"
        "\t<Color Self=\"Color/Black\" "));
    // The leading newline and tab pin the element to its own line, one level deep, so a match
    // inside another element's attributes does not count.
    EXPECT_NE(graphic->data.find("\n\t<Color Self=\"Color/Paper\" "), std::string::npos);
    EXPECT_NE(graphic->data.find("\n\t<Swatch Self=\"Swatch/None\" "), std::string::npos);
    EXPECT_TRUE(graphic->data.ends_with("<StrokeStyle Self=\"StrokeStyle/$ID/Solid\" Name=\"$ID/Solid\" />\n"
                                        "</idPkg:Graphic>"));
    const std::pair<std::string_view, std::string_view> roots[] = {
        {"Resources/Fonts.xml", "idPkg:Fonts"},
        {"XML/BackingStory.xml", "idPkg:BackingStory"},
        {"XML/Tags.xml", "idPkg:Tags"},
    };
    for (const auto& [path, root] : roots) {
        const StoredEntry* entry = find_entry(entries, path);
        ASSERT_NE(entry, nullptr) << path;
        // Compared whole: with nothing to hold, these parts are a single self-closed root with no
        // trailing newline.
        EXPECT_EQ(entry->data, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" +
                                   std::string(root) +
                                   " xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\""
                                   " DOMVersion=\"16.2\" />");
    }
    // The styles part holds the root groups and the built-in root, table and
    // cell styles even without a style record.
    const StoredEntry* styles = find_entry(entries, "Resources/Styles.xml");
    ASSERT_NE(styles, nullptr);
    EXPECT_TRUE(styles->data.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<idPkg:Styles"
        " xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" DOMVersion=\"16.2\">\n"
        "\t<RootCharacterStyleGroup Self=\"RootCharacterStyleGroup\">\n"
        "\t\t<CharacterStyle Self=\"CharacterStyle/$ID/[No character style]\""));
    EXPECT_NE(styles->data.find("<ParagraphStyle Self=\"ParagraphStyle/$ID/[No paragraph style]\""),
              std::string::npos);
    EXPECT_NE(styles->data.find("<CellStyle Self=\"CellStyle/$ID/[None]\""), std::string::npos);
    EXPECT_TRUE(styles->data.ends_with("\n</idPkg:Styles>"));
    // The preferences part holds the embedded defaults even without a preference object.
    const StoredEntry* preferences = find_entry(entries, "Resources/Preferences.xml");
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(preferences->data.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<idPkg:Preferences"
        " xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" DOMVersion=\"16.2\">\n"
        "\t<ButtonPreference Name=\"\" />\n"));
    EXPECT_TRUE(preferences->data.ends_with("\n</idPkg:Preferences>"));
}

// UIDs appear in paths as lower-case hexadecimal without padding, and paths sort as text, not as
// numbers. So u10 precedes u9 because '1' is below '9', and ua0 precedes ub because 'a' is below
// 'b', although 0xa0 is the larger number.
TEST(PackageTest, PartsFollowTheBytesOfTheirPaths) {
    Document document = document_of_version(16, 2);
    document.spreads.resize(2);
    document.spreads[0].uid = 0x9;
    document.spreads[1].uid = 0x10;
    document.master_spreads.resize(2);
    document.master_spreads[0].uid = 0xb;
    document.master_spreads[1].uid = 0xa0;
    // 0x10 comes twice on purpose: the archive must hold Story_u10.xml once, while the designmap
    // refers to it twice.
    for (std::uint32_t uid : {0x9u, 0x10u, 0xAu, 0x10u}) {
        Story story;
        story.uid = uid;
        document.stories.push_back(story);
    }
    const std::vector<StoredEntry> entries = read_entries(package_bytes(document));
    EXPECT_EQ(names_of(entries),
              (std::vector<std::string>{
                  "mimetype", "META-INF/container.xml", "MasterSpreads/MasterSpread_ua0.xml",
                  "MasterSpreads/MasterSpread_ub.xml", "Resources/Fonts.xml", "Resources/Graphic.xml",
                  "Resources/Preferences.xml", "Resources/Styles.xml", "Spreads/Spread_u10.xml",
                  "Spreads/Spread_u9.xml", "Stories/Story_u10.xml", "Stories/Story_u9.xml",
                  "Stories/Story_ua.xml", "XML/BackingStory.xml", "XML/Tags.xml", "designmap.xml"}));

    // The designmap keeps the document's order, and every reference names a part.
    const StoredEntry* designmap = find_entry(entries, "designmap.xml");
    ASSERT_NE(designmap, nullptr);
    std::vector<std::string> sources;
    // The five characters of src=" are skipped to reach the value, which runs to the next quote.
    // Each path found must also be an entry of the archive.
    for (std::size_t at = designmap->data.find("src=\""); at != std::string::npos;
         at = designmap->data.find("src=\"", at + 1)) {
        const std::size_t end = designmap->data.find('"', at + 5);
        sources.push_back(designmap->data.substr(at + 5, end - at - 5));
        EXPECT_NE(find_entry(entries, sources.back()), nullptr) << sources.back();
    }
    // Master spreads, spreads and stories keep the order in which the document lists them, so ub
    // comes before ua0 here, the reverse of the archive order above.
    EXPECT_EQ(sources,
              (std::vector<std::string>{
                  "Resources/Graphic.xml", "Resources/Fonts.xml", "Resources/Styles.xml",
                  "Resources/Preferences.xml", "XML/Tags.xml", "MasterSpreads/MasterSpread_ub.xml",
                  "MasterSpreads/MasterSpread_ua0.xml", "Spreads/Spread_u9.xml",
                  "Spreads/Spread_u10.xml", "XML/BackingStory.xml", "Stories/Story_u9.xml",
                  "Stories/Story_u10.xml", "Stories/Story_ua.xml", "Stories/Story_u10.xml"}));
}

TEST(PackageTest, ReadsBackWithZipfileAndPassesThePackageCheck) {
    Document document = document_of_version(20, 4);
    document.spreads.resize(1);
    document.spreads[0].uid = 0xe2;
    document.xml_tags.push_back({"Story", std::nullopt, 0x40});
    const std::vector<std::uint8_t> bytes = package_bytes(document);
    // A second write of the same document must match byte for byte, so nothing that varies between
    // runs, such as the clock or hash order, may reach the output.
    EXPECT_EQ(package_bytes(document), bytes);  // the same bytes every time

    const std::string path = fixture::write_temp_file(bytes, "package.idml");
    // zipfile finds entries through the central directory, which read_entries does not look at,
    // and testzip compares each entry's data with its CRC. Together they cover the half of the
    // archive the other tests skip.
    const fixture::RunResult zipfile = fixture::run_program(
        {"python3", "-c",
         "import sys, zipfile\n"
         "z = zipfile.ZipFile(sys.argv[1])\n"
         "assert z.testzip() is None\n"
         "assert all(i.compress_type == zipfile.ZIP_STORED for i in z.infolist())\n"
         "print(len(z.infolist()))\n",
         path});
    EXPECT_EQ(zipfile.status, 0) << zipfile.err;
    // Nine fixed entries and one spread; the XML tag adds content to a part but no entry.
    EXPECT_EQ(zipfile.out, "10\n");
    if (fixture::can_check(fixture::SharedCheck::package_tool, "idml_package_check.py")) {
        const fixture::RunResult check = fixture::run_program(
            {"python3", fixture::shared_tool_path("idml_package_check.py"), "--strict-order", path});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
    ::unlink(path.c_str());
}

TEST(PackageTest, UsedSwatchesAreWholeValuesOrTexts) {
    // A reference counts only if it fills a whole attribute value or element text and ends in
    // hexadecimal digits. Case is kept, so u1f and u1F are two results. In d.xml a missing number,
    // a trailing x, a leading x and a trailing space each rule one out. In f.xml the value goes on
    // after u37, u38 stands in single quotes and uu39 is not hexadecimal.
    const PackageParts parts = {
        {"a.xml", "<E Fill=\"Color/u1f\" Stroke=\"Color/u1F\" />"},
        {"b.xml", "<P><Fill type=\"object\">Color/u20</Fill><G>Gradient/u5</G></P>"},
        {"c.xml", "<E Shade=\"PastedSmoothShade/uab\" List=\"Color/u30 Color/u31\" />"},
        {"d.xml", "<E A=\"Color/u\" B=\"Color/u32x\" C=\"xColor/u33\" D=\"Color/u34 \" />"},
        {"e.xml", "Color/u35\" <E A=\"Color/u36"},  // one at the start, one at the end
        {"f.xml", "<E A=\"Gradient/u37>\" B='Color/u38' C=\"Color/uu39\" />"},
    };
    const HashSet<std::string> expected = {"Color/u1f", "Color/u1F", "Color/u20",
                                                      "Gradient/u5", "PastedSmoothShade/uab"};
    EXPECT_EQ(collect_used_swatches(parts), expected);
}

// Fails the write that would pass `limit` bytes, or the flush.
class FailingSink final : public ByteSink {
public:
    FailingSink(std::size_t limit, bool fail_flush) : limit_(limit), fail_flush_(fail_flush) {}
    Expected<void> write(std::span<const std::uint8_t> bytes) override {
        // All or nothing: a refused write is not counted, while one that ends exactly at the limit
        // passes.
        if (written_ + bytes.size() > limit_) return std::unexpected(Error::io(OsError{ENOSPC}));
        written_ += bytes.size();
        return {};
    }
    Expected<void> flush() override {
        if (fail_flush_) return std::unexpected(Error::io(OsError{EIO}));
        return {};
    }

private:
    std::size_t written_ = 0;
    std::size_t limit_;
    bool fail_flush_;
};

TEST(PackageTest, SinkErrorsEndTheRunAsIo) {
    const Document document = document_of_version(16, 2);
    for (const auto& [limit, fail_flush, code] :
         {std::tuple{std::size_t{100}, false, ENOSPC}, std::tuple{std::size_t{1} << 20, true, EIO}}) {
        FailingSink sink(limit, fail_flush);
        const auto result =
            write_idml_package(document, "doc.indd", PackageCeiling::unbounded(), sink);
        ASSERT_FALSE(result);
        // The kind is asserted before cause() is dereferenced on the next line.
        ASSERT_TRUE(result.error().is<Error::Io>()) << debug_error(result.error());
        EXPECT_EQ(result.error().cause()->code, code);
    }
}

// The entry count is known from the document: a package that cannot be
// written fails before a part is rendered or a byte written, and the count
// is that of the archive a writable one gets.
TEST(PackageTest, EntryCountIsCheckedBeforeAnyPartIsRendered) {
    Document document = document_of_version(16, 2);
    document.spreads.resize(70000);
    for (std::size_t i = 0; i < document.spreads.size(); ++i) {
        document.spreads[i].uid = static_cast<std::uint32_t>(0x1000 + i);
    }
    // 70,000 spreads with distinct UIDs plus the nine fixed entries. A ZIP end record counts
    // entries in 16 bits, hence the limit of 65,535.
    EXPECT_EQ(count_package_entries(document), 70009u);
    MemorySink sink;
    const auto result = write_idml_package(document, "doc.indd", PackageCeiling::unbounded(), sink);
    EXPECT_EQ(fixture::error_text(result), "package has more than 65535 entries");
    EXPECT_TRUE(sink.bytes().empty());

    // One UID named 70,000 times is one part; stories named twice are one part each.
    for (Spread& spread : document.spreads) spread.uid = 0x1000;
    for (std::uint32_t uid : {0x9u, 0x10u, 0x9u}) {
        Story story;
        story.uid = uid;
        document.stories.push_back(story);
    }
    document.master_spreads.resize(1);
    // Nine fixed entries, one spread, two stories (u9 and u10) and one master spread make 13. The
    // count must merge repeated UIDs just as the writer does, which the next line confirms on a
    // real archive.
    EXPECT_EQ(count_package_entries(document), 13u);
    EXPECT_EQ(read_entries(package_bytes(document)).size(), 13u);
}

}  // namespace
}  // namespace quib
