// The program's one error type and the document byte order.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quib {

enum class ByteOrder { Little, Big };

std::string_view display_byte_order(ByteOrder order);

// An operating-system error, kept by its errno value.
struct OsError {
    int code = 0;
};

// The system's message followed by " (os error N)".
std::string display_os_error(const OsError& error);

struct Error {
    // code != 0: an operating-system error; code == 0: a message of our own
    // (the package writer's size limits).
    struct Io {
        int code = 0;
        std::string message;
    };
    struct NotIndd {};
    struct Truncated {
        std::uint64_t needed = 0;
        std::uint64_t got = 0;
    };
    struct UnknownByteOrder {
        std::uint8_t flag = 0;
    };
    struct BadContigObject {
        std::uint64_t offset = 0;
    };
    struct Corrupt {
        std::string message;
    };
    struct Unsupported {
        std::string_view message;  // always a fixed text
    };
    struct NoDatabase {
        std::uint32_t db_pages = 0;
        std::uint32_t directory = 0;
    };

    using Variant = std::variant<Io, NotIndd, Truncated, UnknownByteOrder, BadContigObject,
                                 Corrupt, Unsupported, NoDatabase>;
    Variant value;

    static Error io(OsError os) { return Error{Io{os.code, {}}}; }
    static Error io_message(std::string message) { return Error{Io{0, std::move(message)}}; }
    static Error corrupt(std::string message) { return Error{Corrupt{std::move(message)}}; }
    static Error unsupported(std::string_view message) { return Error{Unsupported{message}}; }

    template <class V>
    bool is() const {
        return std::holds_alternative<V>(value);
    }

    // The operating-system error that caused an Io error; nothing otherwise.
    std::optional<OsError> cause() const;
};

// The display text of every error shown anywhere in the program.
std::string display_error(const Error& error);

// Variant name with named fields, for debugging and test failure messages.
std::string debug_error(const Error& error);

template <class T>
using Expected = std::expected<T, Error>;

// The error of a failed result, handed on to the caller.
template <class T>
std::unexpected<Error> pass_error(const Expected<T>& result) {
    return std::unexpected(result.error());
}

// An error as a failed result.
inline std::unexpected<Error> failed(Error error) { return std::unexpected(std::move(error)); }

inline std::unexpected<Error> corrupt(std::string message) {
    return std::unexpected(Error::corrupt(std::move(message)));
}

}  // namespace quib
