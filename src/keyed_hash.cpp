
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "keyed_hash.hpp"

namespace quib {

namespace {

std::optional<unsigned> hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// Fills `size` bytes with what `ask` answers (a count, or -1 and errno), in
// a few asks at most: a source that answers nothing, too little or only
// "interrupted" has failed, and is never asked again and again.
template <class Ask>
bool fill_by_asks(unsigned char* bytes, std::size_t size, Ask&& ask) {
    constexpr int kAsks = 4;
    std::size_t got = 0;
    for (int asked = 0; asked < kAsks && got < size; ++asked) {
        const ssize_t n = ask(bytes + got, size - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return got == size;
}

// The kernel's source, which never waits: GRND_NONBLOCK fails instead of
// waiting for the pool of an early boot.
bool fill_from_getrandom(unsigned char* bytes, std::size_t size) {
    return fill_by_asks(bytes, size, [](unsigned char* at, std::size_t left) {
        return getrandom(at, left, GRND_NONBLOCK);
    });
}

// The device, for a kernel without getrandom or a filter that refuses it.
// Opened without waiting (a named pipe put in its place would wait for a
// writer), and taken only when it is a character device.
bool fill_from_device(unsigned char* bytes, std::size_t size) {
    const int device = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (device < 0) return false;
    struct stat status {};
    const bool filled = ::fstat(device, &status) == 0 && S_ISCHR(status.st_mode) &&
                        fill_by_asks(bytes, size, [&](unsigned char* at, std::size_t left) {
                            return ::read(device, at, left);
                        });
    ::close(device);
    return filled;
}

bool fill_random(void* into, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(into);
    return fill_from_getrandom(bytes, size) || fill_from_device(bytes, size);
}

}  // namespace

std::optional<HashKey> parse_hash_key(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    HashKey key{};
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const std::optional<unsigned> digit = hex_digit(hex[i]);
        if (!digit) return std::nullopt;
        auto& word = key.words[i / 16];
        word = (word << 4) | *digit;
    }
    return key;
}

namespace hash_detail {

HashKey draw_run_key() {
    if (const char* fixed = std::getenv("QUIB_HASH_KEY")) {
        if (std::optional<HashKey> key = parse_hash_key(fixed)) return *key;
    }
    HashKey key{};
    if (fill_random(key.words, sizeof key.words)) return key;
    // No random source at all: a key no document can know in advance
    // still, though a weaker one.
    const std::uint64_t now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const HashKey seed{{now, static_cast<std::uint64_t>(getpid())}};
    const std::uint64_t here = reinterpret_cast<std::uintptr_t>(&key);
    key.words[0] = keyed_hash_words({here, now}, {}, seed);
    key.words[1] = keyed_hash_words({now, here}, {}, seed);
    return key;
}

}  // namespace hash_detail

}  // namespace quib
