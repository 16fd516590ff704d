// The hostile story fixture, apart from the others as it builds on the
// story builders rather than the item builders.
#include <string>

#include "hostile_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "story_fixtures.hpp"

namespace quib::fixture::hostile {

ByteVec repeated_story(std::size_t repeats, std::size_t characters) {
    constexpr ByteOrder order = ByteOrder::Little;
    ByteWriter list(order);
    list.u32(static_cast<std::uint32_t>(repeats));
    for (std::size_t i = 0; i < repeats; ++i) list.u32(2);
    InddSpec spec;
    spec.set_document(order);
    spec.objects.push_back({1, 0xE01, chunk_run(order, {{0x222, list.take()}}), {}});
    // What every real document holds, so that its package resolves every reference.
    for (ObjectSpec& object : hostile_names::document_basic_objects()) spec.objects.push_back(std::move(object));
    for (ObjectSpec& object : stories::story_objects(order, stories::simple_story(order, 2, std::string(characters, 'a')))) {
        spec.objects.push_back(std::move(object));
    }
    return build_indd(spec).bytes;
}

}  // namespace quib::fixture::hostile
