#include "model/prefs.hpp"

#include "model/reader.hpp"

namespace quib {

// The preference object is read by later work; until then every preference
// takes its default.
Expected<Preferences> build_preferences(Reader&, std::uint32_t, std::uint32_t) {
    return Preferences{};
}

}  // namespace quib
