/*
 * Turns the words of the command line into one command call and one exit status. run_main picks
 * the command by its first word and the number of words, turns UID arguments into numbers, and
 * passes most results to finish, which prints a failure and returns 1. Status 2 stands for a
 * command line that matches no form. The info command returns a status of its own instead.
 * run_guarded wraps a command so that running out of memory also ends in a status.
 */
#include "cli.hpp"

#include <new>
#include <optional>

#include "audit/audit.hpp"
#include "convert.hpp"
#include "fileio.hpp"
#include "inspect.hpp"

namespace quib {

// Has no final newline; usage and help each add it.
const char* const kUsageText =
    "usage:\n"
    "  quib convert <in.indd> <out.idml>  convert to IDML\n"
    "  quib info <file.indd>...         header, master page and container summary\n"
    "  quib objects <file.indd>         one line per object: UID, class, length, first bytes\n"
    "  quib uids <file.indd>            one line per object: UID, class (no object data read)\n"
    "  quib object <file.indd> <uid>    write one object's bytes to stdout\n"
    "  quib dump [--full] <file.indd> <uid>...\n"
    "                                   print objects' chunks in hex (the first\n"
    "                                   120 bytes of each, or all with --full)\n"
    "  quib xmp <file.indd>             write the document's XMP packet to stdout\n"
    "  quib audit [--tsv] <file.indd>   what the converter does not read in a document";

namespace {

// At most one "+", then one or more digits of the base; the value fits 32 bits.
std::optional<std::uint32_t> parse_number(std::string_view text, unsigned base) {
    // Only one sign is removed, so "++5" fails at its second plus and a lone "+" is refused as
    // empty.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        // Tested after each digit, so value is below 2^32 before every multiplication and a long
        // text cannot wrap the 64-bit sum: "4294967295" passes, "4294967296" fails on its last
        // digit.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

CommandError not_a_uid(const std::string& text) { return CommandError("not a UID: " + text); }

void print_stderr_line(const std::string& text) {
    std::string line = text + "\n";
    (void)write_all(2, std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

int fail(const CommandError& error) {
    // A broken pipe yields no line, but the status is still 1.
    if (auto line = command_error_line(error)) print_stderr_line(*line);
    return 1;
}

int usage() {
    print_stderr_line(kUsageText);
    return 2;
}

// --help: the usage on standard output, and success.
int help() {
    const std::string text = std::string(kUsageText) + "\n";
    auto written = write_all(1, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (written) return 0;
    return fail(written.error());
}

int finish(const CommandResult& result) {
    if (result) return 0;
    return fail(result.error());
}

int run_dump(const std::string& path, const std::vector<std::string>& uid_args,
             std::optional<std::size_t> limit) {
    std::vector<std::uint32_t> uids;
    for (const std::string& arg : uid_args) {
        auto uid = parse_uid(arg);
        // All UIDs are parsed before dump_objects runs, so one bad argument stops the command
        // before it prints any object. The status is 1, not the 2 of a usage error.
        if (!uid) return finish(std::unexpected(uid.error()));
        uids.push_back(*uid);
    }
    return finish(dump_objects(path, uids, limit));
}

}  // namespace

std::expected<std::uint32_t, CommandError> parse_uid(const std::string& text) {
    std::optional<std::uint32_t> value;
    // The prefix is cut before parsing: "0x1f" and "u1f" both give 31, while a bare "0x" leaves
    // nothing and is refused. A bare "u" goes to the decimal branch and fails there, as does an
    // uppercase "0X" prefix.
    if (text.size() > 1 && text.starts_with("0x")) {
        value = parse_number(std::string_view(text).substr(2), 16);
    } else if (text.size() > 1 && text.starts_with("u")) {
        value = parse_number(std::string_view(text).substr(1), 16);
    } else {
        value = parse_number(text, 10);
    }
    if (!value) return std::unexpected(not_a_uid(text));
    return *value;
}

std::expected<std::uint32_t, CommandError> parse_decimal_uid(const std::string& text) {
    auto value = parse_number(text, 10);
    if (!value) return std::unexpected(not_a_uid(text));
    return *value;
}

int run_guarded(const std::function<int()>& command) {
    try {
        // Only an allocation failure is caught here; any other exception passes on to the caller.
        return command();
    } catch (const std::bad_alloc&) {
        // Written without allocating.
        static constexpr char kText[] = "out of memory\n";
        (void)write_all(2, std::span(reinterpret_cast<const std::uint8_t*>(kText), sizeof kText - 1));
        return 1;
    }
}

int run_main(const std::vector<std::string>& args) {
    constexpr std::size_t kDumpLimit = 120;
    const std::size_t n = args.size();
    if (n == 0) return usage();
    const std::string& word = args[0];
    // Recognised only as the sole word; with more words it falls through to the usage error.
    if (n == 1 && word == "--help") return help();

    if (word == "info") {
        if (n == 1) return usage();
        return print_file_info(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    // From here the word count is tested before the command name, so a known command with the
    // wrong number of arguments ends in usage().
    if (n == 2) {
        if (word == "xmp") return finish(write_xmp_packet(args[1]));
        if (word == "uids") return finish(list_uids(args[1]));
        if (word == "objects") return finish(list_objects(args[1]));
        if (word == "audit") return finish(print_audit_report(args[1], false));
        return usage();
    }
    if (n == 3) {
        if (word == "convert") return finish(run_convert(args[1], args[2]));
        if (word == "audit") {
            if (args[1] != "--tsv") return usage();
            return finish(print_audit_report(args[2], true));
        }
        if (word == "dump") return run_dump(args[1], {args[2]}, kDumpLimit);
        if (word == "object") {
            // Stricter than dump: "0x1f" and "u1f" are refused here.
            auto uid = parse_decimal_uid(args[2]);
            if (!uid) return finish(std::unexpected(uid.error()));
            return finish(write_object_bytes(args[1], *uid));
        }
        return usage();
    }
    // Four words leave at least one UID after --full and the path, so the list passed on is not
    // empty in either form.
    if (n >= 4 && word == "dump") {
        if (args[1] == "--full") {
            return run_dump(args[2], std::vector<std::string>(args.begin() + 3, args.end()),
                            std::nullopt);
        }
        return run_dump(args[1], std::vector<std::string>(args.begin() + 2, args.end()),
                        kDumpLimit);
    }
    return usage();
}

}  // namespace quib
