
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "keyed_hash.hpp"

namespace quib {

namespace {

std::optional<unsigned> hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

bool fill_random(void* into, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(into);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = getrandom(bytes + got, size - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    if (got == size) return true;
    // A kernel without getrandom still has the device.
    std::ifstream device("/dev/urandom", std::ios::binary);
    return static_cast<bool>(device.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(size)));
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
