/*
 * Checks the functions that turn stored bytes into text: conversion between Latin-1, UTF-8 and
 * UTF-16, and the scanners that look for an encoded string somewhere in a block of bytes. The
 * first tests use chosen inputs and one measures how scan time grows. The last test takes a table
 * of decoders, changes each byte of a good input to every value, cuts the input at every length,
 * and compares the answers with the row's rules and with a separate UTF-8 check. While it runs,
 * two globals name the current case, and a timer signal ends the process if a decoder hangs.
 */
#include "model/strings.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <bit>
#include <functional>

#include "cost_growth.hpp"
#include "idml/fonts/fonts.hpp"
#include "idml/stories/content.hpp"
#include "idml/unicode_lower.hpp"
#include "indd_builder.hpp"
#include "model/attrs.hpp"
#include "model/cursor.hpp"
#include "model/fonts/font.hpp"
#include "model/xmp/xmp.hpp"
#include "text.hpp"
#include "written_xml.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::encode_string;
using fixture::encode_unflagged_string;
using fixture::join;
using fixture::kByteOrders;


// The value 0xEE is not the byte two that the scanners look for, so padding never starts a
// candidate of its own.
ByteVec filler(std::size_t n) { return ByteVec(n, 0xEE); }

TEST(Strings, Latin1AndUtf8) {
    // Each Latin-1 byte is the code point of the same number, so 0xE9 becomes U+00E9, which takes
    // two bytes in UTF-8.
    EXPECT_EQ(latin1_to_string(ByteVec{0x41, 0xE9}), "A\xC3\xA9");
    EXPECT_EQ(latin1_to_string(ByteVec{}), "");

    struct Case {
        ByteVec bytes;
        bool valid;
    };
    // Each refused row breaks a different rule or sits just past a limit. The last four are a
    // five-byte lead, a continuation byte on its own, a sequence cut short and a sequence whose
    // second byte is no continuation.
    const Case cases[] = {
        {{'a', 'b'}, true},
        {{0xC3, 0xA9}, true},
        {{0xE2, 0x82, 0xAC}, true},
        {{0xF0, 0x9F, 0x98, 0x80}, true},
        {{0xF4, 0x8F, 0xBF, 0xBF}, true},   // U+10FFFF
        {{0xC0, 0x80}, false},              // overlong NUL
        {{0xC1, 0xBF}, false},              // overlong
        {{0xE0, 0x9F, 0xBF}, false},        // overlong three-byte
        {{0xF0, 0x8F, 0xBF, 0xBF}, false},  // overlong four-byte
        {{0xED, 0xA0, 0x80}, false},        // surrogate D800
        {{0xED, 0xBF, 0xBF}, false},        // surrogate DFFF
        {{0xF4, 0x90, 0x80, 0x80}, false},  // above U+10FFFF
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
        {{0x80}, false},
        {{0xE2, 0x82}, false},
        {{0xE2, 0x28, 0xAC}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
    }
}

TEST(Strings, LossyUtf8ReplacesEachMaximalInvalidSubpart) {
    const auto lossy = [](std::string_view text) {
        return utf8_to_string_lossy(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    // U+FFFD in UTF-8, the replacement for one bad stretch.
    const std::string r = "\xEF\xBF\xBD";
    // E2 82 is a proper beginning of a three-byte sequence, so both bytes together give one
    // replacement, and the "z" that interrupts them is kept.
    EXPECT_EQ(lossy("a\xE2\x82z"), "a" + r + "z");
    // After F0 the second byte has to be 90 or above, so F0 stands alone as a bad stretch and each
    // 80 after it is another: three replacements. The next three lines work the same way, as C0
    // starts nothing, ED allows at most 9F next, and F4 at most 8F.
    EXPECT_EQ(lossy("\xF0\x80\x80"), r + r + r);
    EXPECT_EQ(lossy("\xC0\xAF"), r + r);
    EXPECT_EQ(lossy("\xED\xA0\x80"), r + r + r);
    EXPECT_EQ(lossy("\xF4\x90"), r + r);
    EXPECT_EQ(lossy("\xE2\x82\xAC\xF0\x9F"), "\xE2\x82\xAC" + r);
    // The literal is split because a hex escape takes in every hex digit that follows; without the
    // split the "c" would become part of \xFE.
    EXPECT_EQ(lossy("a\xFF\xFE" "c\x80"), "a" + r + r + "c" + r);
    // Plain text is passed over eight bytes at a time: a byte that is not ASCII is met at
    // every offset of a long run, and the run's last bytes are read too.
    for (std::size_t at = 0; at < 20; ++at) {
        const std::string plain(20, 'a');
        std::string bad = plain;
        bad[at] = '\xFF';
        std::string euro = plain;
        // Trades one "a" for the three bytes of the euro sign, so the text is 22 bytes long and,
        // across the loop, the sequence meets every alignment to a group of eight, including being
        // split between two groups.
        euro.replace(at, 1, "\xE2\x82\xAC");
        EXPECT_EQ(lossy(bad), plain.substr(0, at) + r + plain.substr(at + 1)) << at;
        EXPECT_EQ(lossy(euro), euro) << at;
        EXPECT_FALSE(is_valid_utf8(Bytes(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size())))
            << at;
        EXPECT_TRUE(is_valid_utf8(Bytes(reinterpret_cast<const std::uint8_t*>(euro.data()), euro.size())))
            << at;
    }
    // The same subparts become one unit each on the way to UTF-16.
    EXPECT_EQ(string_to_utf16("a\xE2\x82z\xF0\x9F\x98\x80"),
              (std::vector<std::uint16_t>{'a', 0xFFFD, 'z', 0xD83D, 0xDE00}));
}

TEST(Strings, FlaggedScannersFindTheFirstDecodableString) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // A candidate that fails to decode, then a string.
        ByteVec broken = order == ByteOrder::Big ? ByteVec{0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}
                                                 : ByteVec{0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00};
        // "Name" starts at 3 + 7 = 10, after the padding and the seven broken bytes. The scanner
        // has to give up on the broken candidate and go on, not stop there.
        const ByteVec data = join({filler(3), broken, encode_string(order, "Name", true), filler(2)});
        auto found = find_embedded_string(order, 2, data, 0);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, (EmbeddedString{10, true, "Name"}));
        // The start offset is inclusive: a scan from 10 finds the string at 10, and a scan from 11
        // has passed it.
        EXPECT_EQ(find_embedded_string(order, 2, data, 10), found);
        EXPECT_FALSE(find_embedded_string(order, 2, data, 11));
    }
}

TEST(Strings, FlaggedScannerBounds) {
    for (ByteOrder order : kByteOrders) {
        // An empty string is 5 bytes; the last candidate is L - 7.
        const ByteVec data = join({encode_string(order, "", false), filler(2)});
        ASSERT_EQ(data.size(), 7u);
        // With 7 bytes the last candidate is 7 - 7 = 0, so the string at 0 is found. Without the
        // last byte no candidate is left, although the string's own 5 bytes are all there.
        EXPECT_EQ(find_embedded_string(order, 2, data, 0), (EmbeddedString{0, false, ""}));
        EXPECT_FALSE(find_embedded_string(order, 2, Bytes(data).first(6), 0));
        EXPECT_FALSE(find_embedded_string(order, 2, Bytes{}, 0));

        const ByteVec later = join({filler(3), data});
        // The data is now 10 bytes, so the last candidate is 10 - 7 = 3, and a start of 4 already
        // lies beyond it.
        EXPECT_TRUE(find_embedded_string(order, 2, later, 3));
        EXPECT_FALSE(find_embedded_string(order, 2, later, 4));
        // The largest possible start must simply find nothing; a bound computed by adding to it
        // would wrap round to a small number and let the scan read far outside the data.
        EXPECT_FALSE(find_embedded_string(order, 2, later, ~std::uint64_t{0}));
    }
}

TEST(Strings, NonemptyScannerPassesOverEmptyTexts) {
    // The five bytes in the middle are an empty string in little-endian form. At offset 10 of 20
    // it is well inside the last candidate, 13, so the two scanners differ because of the empty
    // text and not because of the bounds.
    const ByteVec data = join({filler(10), ByteVec{0x00, 0x02, 0x00, 0x00, 0x00}, filler(5)});
    ASSERT_EQ(data.size(), 20u);
    EXPECT_EQ(find_embedded_string(ByteOrder::Little, 2, data, 0), (EmbeddedString{10, false, ""}));
    EXPECT_FALSE(find_embedded_nonempty_string(ByteOrder::Little, 2, data, 0));

    for (ByteOrder order : kByteOrders) {
        const ByteVec two = join({encode_string(order, "", false), filler(1),
                                    encode_string(order, "x", false), filler(2)});
        // The empty string takes 5 bytes and the padding 1, so "x" is found at 6.
        EXPECT_EQ(find_embedded_nonempty_string(order, 2, two, 0), (EmbeddedString{6, false, "x"}));
    }
}

// The text has to begin with "urn:uuid:" in lower case, and nothing needs to follow the prefix. A
// prefix further into the text does not count.
TEST(Strings, UuidScannerWantsTheExactPrefix) {
    struct Case {
        std::string text;
        bool found;
    };
    const Case cases[] = {
        {"urn:uuid:", true},
        {"urn:uuid:0f3c-11", true},
        {"urn:uuid", false},
        {"URN:uuid:0f3c", false},
        {"xurn:uuid:", false},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            // The string "other" comes first and decodes well, so the scanner must pass over a
            // good string that lacks the prefix and try the next one.
            const ByteVec data = join({encode_string(order, "other", false),
                                         encode_string(order, c.text, false), filler(2)});
            auto found = find_embedded_uuid_string(order, 2, data, 0);
            EXPECT_EQ(found.has_value(), c.found) << c.text;
            if (found) {
                EXPECT_EQ(found->text, c.text);
            }
        }
    }
}

TEST(Strings, FlaggedScannersLookForByteTwoWhateverTheTag) {
    // Tag 1: a little-endian candidate holds a 2 where the tag must be 1,
    // so nothing decodes.
    const ByteVec little = join({encode_string(ByteOrder::Little, "ab", false, 1), filler(2)});
    // The result depends on how the search works, not only on the encoding: a string written with
    // tag 1 stays unfound even when the scanner is told to look for tag 1.
    EXPECT_FALSE(find_embedded_string(ByteOrder::Little, 1, little, 0));
    // Big-endian: the 2 is taken as the flag and the tag 1 follows it.
    const ByteVec big = {0x02, 0x01, 0x05, 0x00, 0x00, 0x02, 0x40, 0x02, 'H', 'i'};
    EXPECT_EQ(find_embedded_string(ByteOrder::Big, 1, big, 0), (EmbeddedString{0, false, "Hi"}));
    // With tag 2 the same bytes are a built-in empty string.
    EXPECT_EQ(find_embedded_string(ByteOrder::Big, 2, big, 0), (EmbeddedString{0, true, ""}));
}

TEST(Strings, UnflaggedScanner) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // The four bytes before the string contain a two as well, so the scan meets a false start
        // before the real one.
        const ByteVec data =
            join({filler(4), ByteVec{0x02, 0x00, 0x00, 0x00}, encode_unflagged_string(order, "Layer 1")});
        EXPECT_EQ(find_unflagged_string(order, 2, data, 0), "Layer 1");
        // This scanner returns a plain string, so an empty result is the only sign that nothing
        // was found. That is also why it cannot report an empty string.
        EXPECT_EQ(find_unflagged_string(order, 2, filler(40), 0), "");
        EXPECT_EQ(find_unflagged_string(order, 2, Bytes{}, 0), "");
        EXPECT_EQ(find_unflagged_string(order, 2, data, data.size()), "");
        // A count of zero is never a candidate.
        const ByteVec empty_first =
            join({encode_unflagged_string(order, ""), encode_unflagged_string(order, "z")});
        EXPECT_EQ(find_unflagged_string(order, 2, empty_first, 0), "z");
    }
    // The shortest candidates: little-endian one Latin-1 unit takes 7 bytes.
    const ByteVec little = encode_unflagged_string(ByteOrder::Little, "a");
    // These inputs are exactly as long as the shortest candidate in each byte order, with no
    // padding behind them, so a limit that is off by one byte would miss them.
    ASSERT_EQ(little.size(), 7u);
    EXPECT_EQ(find_unflagged_string(ByteOrder::Little, 2, little, 0), "a");
    const ByteVec big = encode_unflagged_string(ByteOrder::Big, "a");
    ASSERT_EQ(big.size(), 8u);
    EXPECT_EQ(find_unflagged_string(ByteOrder::Big, 2, big, 0), "a");
}

TEST(Strings, CraftedOverlappingCandidatesDoNotMakeTheScanQuadratic) {
    // Every 29 bytes a candidate claims 65,535 units whose Latin-1 segments
    // chain through the following blocks until they overshoot. A MiB of
    // them costs about twice half a MiB; a scan that follows each
    // candidate's chain costs four times.
    const auto scanned = [](std::size_t size) {
        ByteVec block = {0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
        // Fills the rest of the 29 bytes with 0xFF, so whichever place a chain reaches there, it
        // reads a segment header that sends it onward.
        block.resize(29, 0xFF);
        ByteVec data;
        while (data.size() < size) data.insert(data.end(), block.begin(), block.end());
        // Starts as true so that the check below also fails if the timed function never ran.
        bool found = true;
        const double seconds =
            fixture::cpu_seconds_of([&] { found = find_embedded_string(ByteOrder::Little, 2, data, 0).has_value(); });
        EXPECT_FALSE(found);
        return seconds;
    };
    // The sizes are 2^20 and 2^19 bytes. What is compared is the growth between them, not a time
    // limit, so the speed of the machine matters little; the larger size is passed first.
    EXPECT_TRUE(fixture::grows_within([&] { return scanned(std::size_t{1} << 20); },
                                      [&] { return scanned(std::size_t{1} << 19); }));
}

// Well-formed UTF-8, decided without the decoders under test: each
// sequence's code point, taken from its bits, must encode to exactly it.
bool oracle_well_formed_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        // The number of leading one bits gives the length: none for ASCII, two to four for a
        // longer sequence. A single one is a continuation byte, which cannot lead, and five or
        // more is no UTF-8.
        const int ones = std::countl_one(lead);
        const std::size_t length = ones == 0 ? 1 : static_cast<std::size_t>(ones);
        if (ones == 1 || ones > 4 || text.size() - i < length) return false;
        // The shift drops the length bits. For E2 82 AC the length is 3, so the mask is 0x0F and
        // the lead leaves 2; the loop then gives 0x82 and at last 0x20AC.
        std::uint32_t code = ones == 0 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<std::uint8_t>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = (code << 6) | (b & 0x3Fu);
        }
        std::string encoded;
        append_utf8(encoded, code);
        // Encoding the code again catches overlong forms: C0 80 gives code 0, which append_utf8
        // writes as one byte and not two. Surrogates and codes above U+10FFFF are refused only as
        // long as append_utf8 does not write them back as the same bytes.
        if (encoded != text.substr(i, length)) return false;
        i += length;
    }
    return true;
}

// A view of the caller's bytes, not a copy, so the bytes have to outlive it. Decoders that return
// it as an answer build a string from it first.
std::string_view text_of(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ByteVec bytes_of_text(std::string_view text) { return ByteVec(text.begin(), text.end()); }

// The case a decoder is on, for the watch below: a decoder that stops
// moving on never returns, and the test then ends with the case named
// instead of waiting for the test timeout.
volatile sig_atomic_t g_decoder_row = -1;
// Set by the test loop and read by the signal handler, which can interrupt the loop at any point;
// volatile sig_atomic_t is the type the language allows for that. Cases count from 0 within each
// row, so a case number means something only together with its row.
volatile sig_atomic_t g_decoder_case = -1;

// Every ten seconds of the process's CPU time the watch looks at the case:
// one still on the case it was on at the last look is stuck (a case takes
// microseconds), however long a busy machine makes the whole run.
extern "C" void on_decoder_watch(int) {
    // Starts at -2, which neither global ever holds, so the first look always records the case and
    // returns. A stuck case is reported at the second look that finds it, between 10 and 20
    // seconds of CPU time after it began.
    static sig_atomic_t seen_row = -2;
    static sig_atomic_t seen_case = -2;
    if (g_decoder_row != seen_row || g_decoder_case != seen_case) {
        seen_row = g_decoder_row;
        seen_case = g_decoder_case;
        return;
    }
    // A signal handler may only call functions that are safe there, such as write and _exit.
    // Streams, printf and std::string might be caught halfway through an allocation or a lock, so
    // the line is put together by hand in a fixed buffer.
    char line[96];
    std::size_t n = 0;
    const auto put = [&](const char* text) {
        while (*text != '\0' && n < sizeof line) line[n++] = *text++;
    };
    // Digits come out last first and are then copied in reverse: 42 is stored as '2', '4' and
    // written as "42". The do loop makes sure that 0 still gives one digit.
    const auto put_number = [&](long value) {
        char digits[24];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 && k < 24);
        while (k > 0 && n < sizeof line) line[n++] = digits[--k];
    };
    // The line reads, for example, "decoder row 3 never returned on case 600". The row is the
    // index into the result of every_decoder, counted from 0.
    put("decoder row ");
    put_number(g_decoder_row);
    put(" never returned on case ");
    put_number(g_decoder_case);
    put("\n");
    (void)!::write(2, line, n);
    ::_exit(1);
}

// How a decoder answers damaged input.
enum class Answers {
    Text,    // always a text, which keeps what lies around the damage
    Framed,  // a count or tag frames the body: an input cut short is refused
    Any,     // a value or none; only the well-formed input's value is known
};

// One row of the table. Rows are written with designated initialisers, which have to follow the
// order of declaration, so moving a field here means reordering the rows in every_decoder.
struct Decoder {
    std::string name;
    ByteVec well_formed;
    std::string decoded;  // of well_formed
    Answers answers;
    // Wraps the decoder so that all of them take bytes and give an optional text. Numbers and
    // dates are printed into a text, and a refusal becomes nullopt.
    std::function<std::optional<std::string>(Bytes)> decode;
    // Text: the bytes at each end of the input left alone, and what their
    // decoding starts and ends with.
    std::size_t kept_front = 0;
    std::size_t kept_back = 0;
    // These defaults suit the rows built on "a", an emoji and "c". A row whose decoded text begins
    // or ends otherwise and which keeps bytes at its ends would have to set its own.
    std::string front = "a";
    std::string back = "c";
    bool utf8_out = false;  // the text is always well-formed UTF-8
    // A further check of one decoding, against the input it came from.
    std::function<void(Bytes, const std::optional<std::string>&)> agrees = nullptr;
};

// Moves on by the length the decoder reports. A length of 0 would keep the loop on the same byte
// for ever, which is the kind of hang the watch reports.
std::string utf8_of_codes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = next_text_character(text, i);
        append_utf8(out, c.code);
        i += c.length;
    }
    return out;
}

// An odd last byte is dropped, so 5 bytes give 2 units. Inputs cut in the middle of a unit
// therefore reach utf16_to_string as whole units.
std::vector<std::uint16_t> units_of_bytes(ByteOrder order, Bytes bytes) {
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(load_u16(bytes, i, order));
    return units;
}

std::vector<Decoder> every_decoder() {
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, four bytes, a pair in UTF-16
    const std::string text = "a" + emoji + "c";
    const auto lossy = [](Bytes b) { return std::optional(utf8_to_string_lossy(b)); };
    std::vector<Decoder> rows;
    rows.push_back({.name = "utf8_to_string_lossy",
                    .well_formed = bytes_of_text(text),
                    .decoded = text,
                    .answers = Answers::Text,
                    .decode = lossy,
                    .kept_front = 1,
                    .kept_back = 1,
                    .utf8_out = true,
                    .agrees = [](Bytes in, const std::optional<std::string>& out) {
                        // Has to hold in both directions: well-formed input comes back unchanged,
                        // and any damage shows as a difference.
                        EXPECT_EQ(*out == text_of(in), oracle_well_formed_utf8(text_of(in)));
                    }});
    rows.push_back({.name = "is_valid_utf8",
                    .well_formed = bytes_of_text(text),
                    .decoded = text,
                    .answers = Answers::Any,
                    .decode = [](Bytes b) -> std::optional<std::string> {
                        // Gives the input itself as the answer when it is accepted, so that this
                        // yes-or-no function fits the table.
                        if (!is_valid_utf8(b)) return std::nullopt;
                        return std::string(text_of(b));
                    },
                    .agrees = [](Bytes in, const std::optional<std::string>& out) {
                        EXPECT_EQ(out.has_value(), oracle_well_formed_utf8(text_of(in)));
                    }});
    rows.push_back({.name = "string_to_utf16",
                    .well_formed = bytes_of_text(text),
                    .decoded = text,
                    .answers = Answers::Text,
                    .decode =
                        [](Bytes b) { return std::optional(utf16_to_string(string_to_utf16(text_of(b)))); },
                    .kept_front = 1,
                    .kept_back = 1,
                    .utf8_out = true,
                    .agrees = [](Bytes in, const std::optional<std::string>& out) {
                        // Going through UTF-16 must replace the same stretches as the direct
                        // conversion does, so both ways give the same text for any input.
                        EXPECT_EQ(*out, utf8_to_string_lossy(in));
                    }});
    rows.push_back({.name = "next_text_character",
                    .well_formed = bytes_of_text(text),
                    .decoded = text,
                    .answers = Answers::Text,
                    .decode = [](Bytes b) { return std::optional(utf8_of_codes(text_of(b))); },
                    .kept_front = 1,
                    .kept_back = 1,
                    .utf8_out = true});
    rows.push_back({.name = "XmlWriter::set_attribute",
                    .well_formed = bytes_of_text(text),
                    .decoded = text,
                    .answers = Answers::Text,
                    .decode =
                        [](Bytes b) { return std::optional(fixture::written_attribute_value(text_of(b))); },
                    .kept_front = 1,
                    .kept_back = 1,
                    .utf8_out = true});
    // The input has capitals at both ends, but the default "a" and "c" still apply, since they
    // describe the decoded text. utf8_out stays false, so nothing is claimed about the form of the
    // damaged part.
    rows.push_back({.name = "to_lower_full",
                    .well_formed = bytes_of_text("A" + emoji + "C"),
                    .decoded = text,
                    .answers = Answers::Text,
                    .decode = [](Bytes b) { return std::optional(to_lower_full(text_of(b))); },
                    .kept_front = 1,
                    .kept_back = 1});
    // The last "c" is not white space, so nothing may be trimmed as long as it is intact, whatever
    // the damaged byte before it has become.
    rows.push_back({.name = "trim_trailing_white_space",
                    .well_formed = bytes_of_text(text),
                    .decoded = text,
                    .answers = Answers::Text,
                    .decode =
                        [](Bytes b) {
                            return std::optional(std::string(trim_trailing_white_space(text_of(b))));
                        },
                    .kept_front = 1,
                    .kept_back = 1});
    // Every byte value is a character in Latin-1, so no input counts as damaged and the text is
    // always well-formed UTF-8.
    rows.push_back({.name = "latin1_to_string",
                    .well_formed = {'a', 0xE9, 'c'},
                    .decoded = "a\xC3\xA9" "c",
                    .answers = Answers::Text,
                    .decode = [](Bytes b) { return std::optional(latin1_to_string(b)); },
                    .kept_front = 1,
                    .kept_back = 1,
                    .utf8_out = true});
    // The two escapes are the halves of one surrogate pair and have to be joined into a single
    // character. One is in capitals and the other in small letters, so both kinds of hex digit are
    // covered.
    rows.push_back({.name = "unescape_font_name",
                    .well_formed = bytes_of_text("a<D83D><de00>c"),
                    .decoded = text,
                    .answers = Answers::Text,
                    .decode = [](Bytes b) { return std::optional(unescape_font_name(text_of(b))); },
                    .kept_front = 1,
                    .kept_back = 1});
    // The largest 32-bit value, with a leading plus that is accepted and dropped. A cut input such
    // as "+42" is still a number, so the kind is Any and not Framed.
    rows.push_back({.name = "parse_u32_decimal",
                    .well_formed = bytes_of_text("+4294967295"),
                    .decoded = "4294967295",
                    .answers = Answers::Any,
                    .decode = [](Bytes b) -> std::optional<std::string> {
                        const auto value = parse_u32_decimal(text_of(b));
                        if (!value) return std::nullopt;
                        return std::to_string(*value);
                    }});
    rows.push_back({.name = "parse_nested_style_delimiter",
                    .well_formed = bytes_of_text("(" + emoji + ")+12"),
                    .decoded = emoji + " 12",
                    .answers = Answers::Any,
                    .decode = [](Bytes b) -> std::optional<std::string> {
                        const auto parsed = parse_nested_style_delimiter(text_of(b));
                        if (!parsed) return std::nullopt;
                        const auto* character = std::get_if<std::string>(&parsed->delimiter);
                        // The delimiter is a variant, and only a literal character is held as a
                        // string; any other alternative prints as "code".
                        return (character ? *character : "code") + " " + std::to_string(parsed->repetition);
                    }});
    // One day and one second after the epoch is 86,401; taking off the offset of 1 h 30 min, 5,400
    // seconds, leaves 81,001. The half second is dropped.
    rows.push_back({.name = "read_xmp_dates",
                    .well_formed =
                        bytes_of_text("<xmp:CreateDate>1970-01-02T00:00:01.5+01:30</xmp:CreateDate>"),
                    .decoded = "81001 5400",
                    .answers = Answers::Any,
                    .decode = [](Bytes b) -> std::optional<std::string> {
                        const auto dates = read_xmp_dates(b);
                        if (dates.empty()) return std::nullopt;
                        return std::to_string(dates[0].seconds) + " " + std::to_string(dates[0].offset);
                    }});
    // The list is never closed after the red value, and the colorant must still be read. The value
    // -1.5e2 is -150, which the conversion to int prints without decimals.
    rows.push_back({.name = "read_xmp_colorants",
                    .well_formed = bytes_of_text(
                        "<xmpTPg:Colorants><rdf:li><xmpG:swatchName>K</xmpG:swatchName>"
                        "<xmpG:mode>RGB</xmpG:mode><xmpG:red>-1.5e2</xmpG:red>"),
                    .decoded = "K -150",
                    .answers = Answers::Any,
                    .decode = [](Bytes b) -> std::optional<std::string> {
                        const auto colorants = read_xmp_colorants(b);
                        if (colorants.empty() || colorants[0].values.empty()) return std::nullopt;
                        return colorants[0].swatch_name + " " +
                               std::to_string(static_cast<int>(colorants[0].values[0]));
                    }});
    for (ByteOrder order : kByteOrders) {
        const std::string in = " (" + fixture::order_name(order) + ")";
        const ByteVec units = fixture::u16s(order, {'a', 0xD83D, 0xDE00, 'c'});
        // Two bytes are kept at each end because "a" and "c" are whole units here. The lambdas in
        // this loop capture order by copy, since they run long after the loop variable is gone.
        rows.push_back({.name = "utf16_to_string" + in,
                        .well_formed = units,
                        .decoded = text,
                        .answers = Answers::Text,
                        .decode =
                            [order](Bytes b) {
                                return std::optional(utf16_to_string(units_of_bytes(order, b)));
                            },
                        .kept_front = 2,
                        .kept_back = 2,
                        .utf8_out = true});
        rows.push_back({.name = "read_flag_and_string" + in,
                        .well_formed = fixture::encode_string(order, text, false),
                        .decoded = text,
                        .answers = Answers::Framed,
                        .decode = [order](Bytes b) -> std::optional<std::string> {
                            Cursor cursor(b, order, 2);
                            auto read = cursor.read_flag_and_string();
                            if (!read) return std::nullopt;
                            return read->text;
                        }});
        rows.push_back({.name = "read_counted_utf16_string" + in,
                        .well_formed = fixture::encode_counted_text(order, text),
                        .decoded = text,
                        .answers = Answers::Framed,
                        .decode = [order](Bytes b) -> std::optional<std::string> {
                            Cursor cursor(b, order, 2);
                            auto read = cursor.read_counted_utf16_string();
                            if (!read) return std::nullopt;
                            return *read;
                        }});
        // Holds just the pair, 4 bytes. Cut to 2 bytes it is a high surrogate without its partner,
        // which has to be refused like any other cut.
        rows.push_back({.name = "read_utf16_char" + in,
                        .well_formed = fixture::u16s(order, {0xD83D, 0xDE00}),
                        .decoded = emoji,
                        .answers = Answers::Framed,
                        .decode = [order](Bytes b) -> std::optional<std::string> {
                            Cursor cursor(b, order, 2);
                            auto read = cursor.read_utf16_char();
                            if (!read) return std::nullopt;
                            std::string out;
                            append_utf8(out, *read);
                            return out;
                        }});
        rows.push_back({.name = "find_embedded_string" + in,
                        .well_formed = fixture::encode_string(order, text, false),
                        .decoded = text,
                        .answers = Answers::Framed,
                        .decode = [order](Bytes b) -> std::optional<std::string> {
                            auto found = find_embedded_string(order, 2, b, 0);
                            // Only a string at the very start counts. A changed byte may make a
                            // later offset look like a string, and such a find must not pass for
                            // an answer to the input as a whole.
                            if (!found || found->position != 0) return std::nullopt;
                            return found->text;
                        }});
        rows.push_back({.name = "find_unflagged_string" + in,
                        .well_formed = fixture::encode_unflagged_string(order, text),
                        .decoded = text,
                        .answers = Answers::Framed,
                        .decode = [order](Bytes b) -> std::optional<std::string> {
                            std::string found = find_unflagged_string(order, 2, b, 0);
                            // An empty result means that nothing was found, so it is turned into a
                            // refusal, as the Framed kind expects for cut inputs.
                            if (found.empty()) return std::nullopt;
                            return found;
                        }});
    }
    return rows;
}

// Every decoder of stored bytes, given its well-formed input with each byte
// in turn set to each of the 256 values (so every lead byte at every place),
// and cut short at every length. Each must return, read nothing past its
// input (the sanitizers watch), and answer as its kind says.
TEST(Decoders, EveryLeadByteAndEveryTruncation) {
    struct sigaction watch {};
    watch.sa_handler = on_decoder_watch;
    // Lets system calls that the signal interrupts carry on instead of failing, so the timer does
    // not disturb output or file access during the test.
    watch.sa_flags = SA_RESTART;
    struct sigaction before {};
    // The handler has to be in place before the timer starts, because an unhandled SIGPROF ends
    // the process. The former handler is saved so that it can be put back at the end.
    ASSERT_EQ(sigaction(SIGPROF, &watch, &before), 0);
    // The first value is the interval, the second the time to the first signal. ITIMER_PROF counts
    // the CPU time of the process, so time spent waiting for the processor does not bring a signal
    // closer.
    const itimerval every_ten_seconds{{10, 0}, {10, 0}};
    ASSERT_EQ(setitimer(ITIMER_PROF, &every_ten_seconds, nullptr), 0);
    const std::vector<Decoder> rows = every_decoder();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Decoder& row = rows[r];
        SCOPED_TRACE(row.name);
        g_decoder_row = static_cast<sig_atomic_t>(r);
        const ByteVec& whole = row.well_formed;
        // Proves that the row itself is right before any damage is tried; otherwise the failures
        // that follow would say little.
        EXPECT_EQ(row.decode(whole), row.decoded);
        // `front_kept` and `back_kept`: whether the input still holds the
        // row's front and back bytes as they were.
        const auto check = [&](const ByteVec& input, bool front_kept, bool back_kept,
                               const std::string& what) {
            const std::optional<std::string> out = row.decode(input);
            // Comes before the return below, so a row's further check runs for every kind of
            // answer and for cut inputs too.
            if (row.agrees) row.agrees(input, out);
            if (row.answers != Answers::Text) return out;
            if (!out) {
                ADD_FAILURE() << what << ": no text";
                return out;
            }
            // Bounds how much a decoder may add: 6 bytes of input may give at most 56 bytes of
            // text. The extra 8 leave room for the empty input.
            EXPECT_LE(out->size(), 8 * input.size() + 8) << what;
            if (row.utf8_out) {
                EXPECT_TRUE(oracle_well_formed_utf8(*out)) << what;
            }
            if (front_kept) {
                EXPECT_TRUE(out->starts_with(row.front)) << what;
            }
            if (back_kept) {
                EXPECT_TRUE(out->ends_with(row.back)) << what;
            }
            return out;
        };
        int case_number = 0;
        for (std::size_t at = 0; at < whole.size(); ++at) {
            // The front counts as intact when the changed byte lies behind it. With one byte kept
            // at each end of a 6-byte input, byte 0 gives up the front check, byte 5 the back
            // check, and bytes 1 to 4 keep both.
            const bool front_kept = at >= row.kept_front;
            const bool back_kept = at + row.kept_back < whole.size();
            for (unsigned value = 0; value < 256; ++value) {
                // The number is 256 times the byte's place plus its value, so case 600 is byte 2
                // set to 88. The cuts follow on: for a 6-byte input the cut to 3 bytes is case 6 *
                // 256 + 3 = 1539.
                g_decoder_case = case_number++;
                ByteVec input = whole;
                input[at] = static_cast<std::uint8_t>(value);
                const auto out = check(input, front_kept, back_kept,
                                       "byte " + std::to_string(at) + " set to " + std::to_string(value));
                // One of the 256 values is the byte's own, and with it the input is whole again
                // and has to decode in full.
                if (input == whole) {
                    EXPECT_EQ(out, row.decoded);
                }
            }
        }
        // Begins with the empty input and stops one byte short of the whole, which was checked
        // above.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            g_decoder_case = case_number++;
            const ByteVec input(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            const auto out =
                check(input, length >= row.kept_front, false, "cut to " + std::to_string(length) + " bytes");
            if (row.answers == Answers::Framed) {
                EXPECT_EQ(out, std::nullopt) << "cut to " << length << " bytes";
            }
        }
    }
    // A zero value stops the timer. This has to come before the old handler is put back, or a late
    // signal could meet the default action and end the process.
    const itimerval stopped{};
    setitimer(ITIMER_PROF, &stopped, nullptr);
    sigaction(SIGPROF, &before, nullptr);
}

}  // namespace
}  // namespace quib
