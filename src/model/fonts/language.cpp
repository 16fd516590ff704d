/*
 * Reads language records into two places in DocumentResources: a map from uid to name, and a list
 * of full languages. read_language_resource takes the name first and carries on with the same
 * cursor through the remaining fields, then looks for quote characters in a second chunk. A record
 * that breaks off after its name still gives the name, and broken quotes cost just the quotes.
 */
#include "model/fonts/fonts.hpp"
#include "model/reader.hpp"
#include "model/strings.hpp"

namespace quib {
namespace {

constexpr std::uint32_t kLanguageRecordChunk = 0x2D0F;
constexpr std::uint32_t kQuoteChunk = 0x2D26;

Expected<std::string> read_unkept_flag_string(Cursor& c) {
    if (auto flag = c.read_string_flag(); !flag) return std::unexpected(flag.error());
    return c.read_tagged_string();
}

// What follows the name; nothing when any of it cannot be read.
std::optional<Language> read_language_fields(Cursor& c) {
    Language language;
    auto primary = read_unkept_flag_string(c);
    if (!primary) return std::nullopt;
    auto sublanguage = read_unkept_flag_string(c);
    if (!sublanguage) return std::nullopt;
    auto id = c.read_u16();
    if (!id) return std::nullopt;
    auto spelling = read_vendor(c);
    if (!spelling) return std::nullopt;
    auto hyphenation = read_vendor(c);
    if (!hyphenation) return std::nullopt;
    language.primary_name = std::move(*primary);
    language.sublanguage_name = std::move(*sublanguage);
    language.language_id = *id;
    language.spelling_vendor = std::move(*spelling);
    language.hyphenation_vendor = std::move(*hyphenation);
    return language;
}

// Two quote characters as one text.
std::string quote_pair(std::uint32_t opening, std::uint32_t closing) {
    std::string text;
    append_utf8(text, opening);
    append_utf8(text, closing);
    return text;
}

}  // namespace

Expected<std::uint32_t> read_quote_character(Cursor& c) {
    auto unit = c.read_u16();
    if (!unit) return std::unexpected(unit.error());
    // These values are halves of surrogate pairs and have no UTF-8 form of their own. 0x201C, the
    // left double quotation mark, passes.
    if (*unit >= 0xD800 && *unit <= 0xDFFF) return corrupt("quote is not a character");
    return std::uint32_t{*unit};
}

Expected<LanguageVendor> read_vendor(Cursor& c) {
    auto code = c.read_u8();
    if (!code) return std::unexpected(code.error());
    if (auto ok = c.skip_bytes(4); !ok) return std::unexpected(ok.error());
    auto name = c.read_tagged_string();
    if (!name) return std::unexpected(name.error());
    return LanguageVendor{*code, std::move(*name)};
}

Expected<LanguageQuotes> read_quote_characters(bool big_endian, std::uint8_t string_tag,
                                               Bytes chunk) {
    Cursor c(chunk, big_endian ? ByteOrder::Big : ByteOrder::Little, string_tag);
    if (auto dropped = read_unkept_flag_string(c); !dropped) {
        return std::unexpected(dropped.error());
    }
    std::uint32_t quotes[4] = {};
    // All four have to read. The first two form one text and the last two the other, so 0x201C and
    // 0x201D in front give a pair of curly double quotes.
    for (std::uint32_t& quote : quotes) {
        auto character = read_quote_character(c);
        if (!character) return std::unexpected(character.error());
        quote = *character;
    }
    return LanguageQuotes{quote_pair(quotes[0], quotes[1]), quote_pair(quotes[2], quotes[3])};
}

Expected<void> read_language_resource(Reader& reader, DocumentResources& resources,
                                      std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kLanguageRecordChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // An absent or shorter chunk is passed over quietly: no name is stored and the quotes are not
    // looked at.
    if (!*chunk || (*chunk)->size() < 2) return {};
    Cursor c = reader.cursor(**chunk);
    auto name = read_unkept_flag_string(c);
    if (!name) return std::unexpected(name.error());
    std::optional<Language> language = read_language_fields(c);

    // Fetched before anything is stored, so an error of the reader here leaves the resources
    // untouched.
    auto quote_chunk = reader.get_chunk(uid, kQuoteChunk);
    if (!quote_chunk) return std::unexpected(quote_chunk.error());
    std::optional<LanguageQuotes> quotes;
    if (*quote_chunk) {
        auto read = read_quote_characters(reader.byte_order() == ByteOrder::Big,
                                          reader.string_tag(), **quote_chunk);
        // An unreadable quote chunk raises neither error nor warning; the language is stored
        // without quotes.
        if (read) quotes = std::move(*read);
    }

    // Copied here because the move below empties it. The map keeps one name for a uid, while the
    // list gains an entry on each call that yields a language.
    resources.language_names.insert_or_assign(uid, *name);
    if (language) {
        language->name = std::move(*name);
        language->uid = uid;
        language->quotes = std::move(quotes);
        resources.languages.push_back(std::move(*language));
    }
    return {};
}

}  // namespace quib
