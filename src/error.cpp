/*
 * Turns an Error into text by handing its variant to one of two visitors: Display builds the
 * sentence shown to people, Debug a form that spells out the variant name and its values. Both are
 * stateless and hidden in the unnamed namespace, so callers reach them through the two functions
 * at the end. An Io error takes one of two paths, chosen by whether its code is zero, and cause()
 * applies the same test.
 */
#include "error.hpp"

#include <cstring>

#include "text.hpp"

namespace quib {

std::string_view display_byte_order(ByteOrder order) {
    // Both results are string literals, so the returned view stays valid for the whole run.
    return order == ByteOrder::Little ? "Little" : "Big";
}

std::string display_os_error(const OsError& error) {
    char buffer[256];
    // GNU strerror_r returns the message, which may or may not live in the buffer.
    const char* text = strerror_r(error.code, buffer, sizeof buffer);
    // The text is copied into a string here because it may point into the local buffer, which dies
    // on return.
    return std::string(text) + " (os error " + std::to_string(error.code) + ")";
}

std::optional<OsError> Error::cause() const {
    // get_if gives null for the other variants, so they yield nothing, as does an Io with code 0,
    // which carries only a message.
    if (const auto* io = std::get_if<Io>(&value); io != nullptr && io->code != 0) {
        return OsError{io->code};
    }
    return std::nullopt;
}

namespace {

// There is no catch-all overload, so a new alternative in Error::Variant does not compile until it
// is handled here and in Debug.
struct Display {
    std::string operator()(const Error::Io& e) const {
        return e.code != 0 ? display_os_error(OsError{e.code}) : e.message;
    }
    std::string operator()(const Error::NotIndd&) const { return "not an INDD file"; }
    std::string operator()(const Error::Truncated& e) const {
        return "file truncated: need " + std::to_string(e.needed) + " bytes, got " +
               std::to_string(e.got);
    }
    std::string operator()(const Error::UnknownByteOrder& e) const {
        return "unknown byte-order flag 0x" + hex_padded(e.flag, 2);
    }
    std::string operator()(const Error::BadContigObject& e) const {
        return "contiguous object at " + hex0x(e.offset) + " has no matching trailer";
    }
    std::string operator()(const Error::Corrupt& e) const {
        return "corrupt database: " + e.message;
    }
    std::string operator()(const Error::Unsupported& e) const {
        return "not supported yet: " + std::string(e.message);
    }
    std::string operator()(const Error::NoDatabase& e) const {
        return "no object database: the page directory is page " + std::to_string(e.directory) +
               ", but the file has only " + std::to_string(e.db_pages) + " database pages";
    }
};

struct Debug {
    std::string operator()(const Error::Io& e) const {
        if (e.code != 0) return "Io(OsError { code: " + std::to_string(e.code) + " })";
        return "Io(\"" + e.message + "\")";
    }
    std::string operator()(const Error::NotIndd&) const { return "NotIndd"; }
    std::string operator()(const Error::Truncated& e) const {
        return "Truncated { needed: " + std::to_string(e.needed) +
               ", got: " + std::to_string(e.got) + " }";
    }
    std::string operator()(const Error::UnknownByteOrder& e) const {
        // The one-byte flag widens to int, so it prints as a decimal number: flag 7 gives
        // UnknownByteOrder(7).
        return "UnknownByteOrder(" + std::to_string(e.flag) + ")";
    }
    std::string operator()(const Error::BadContigObject& e) const {
        return "BadContigObject { offset: " + std::to_string(e.offset) + " }";
    }
    std::string operator()(const Error::Corrupt& e) const {
        return "Corrupt(\"" + e.message + "\")";
    }
    std::string operator()(const Error::Unsupported& e) const {
        return "Unsupported(\"" + std::string(e.message) + "\")";
    }
    std::string operator()(const Error::NoDatabase& e) const {
        return "NoDatabase { db_pages: " + std::to_string(e.db_pages) +
               ", directory: " + std::to_string(e.directory) + " }";
    }
};

}  // namespace

std::string display_error(const Error& error) { return std::visit(Display{}, error.value); }

std::string debug_error(const Error& error) { return std::visit(Debug{}, error.value); }

}  // namespace quib
