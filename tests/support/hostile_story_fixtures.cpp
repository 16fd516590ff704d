// The hostile story fixture, apart from the others: the story builders and
// the item builders both name the story class.
#include <string>

#include "hostile_fixtures.hpp"
#include "story_fixtures.hpp"

namespace quib::fixture {

ByteVec repeated_story(std::size_t repeats, std::size_t characters) {
    constexpr ByteOrder order = ByteOrder::Little;
    ByteWriter list(order);
    list.u32(static_cast<std::uint32_t>(repeats));
    for (std::size_t i = 0; i < repeats; ++i) list.u32(2);
    InddSpec spec;
    spec.set_document(order);
    spec.objects.push_back({1, 0xE01, chunk_run(order, {{0x222, list.take()}}), {}});
    for (ObjectSpec& object : story_objects(order, simple_story(order, 2, std::string(characters, 'a')))) {
        spec.objects.push_back(std::move(object));
    }
    return build_indd(spec).bytes;
}

}  // namespace quib::fixture
