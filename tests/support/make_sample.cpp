// Writes examples/sample.indd: a small document built by the test fixture
// builder, with a root object and an XMP packet.
#include <cstdio>
#include <fstream>

#include "indd_builder.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample <out.indd>\n");
        return 2;
    }
    using namespace quib::fixture;
    InddSpec spec;
    spec.set_document(quib::ByteOrder::Little, 16, 4);
    ByteWriter root(quib::ByteOrder::Little);
    root.u32(0).u32(0);
    spec.objects.push_back(ObjectSpec{
        1, 0xe01,
        chunk_run(quib::ByteOrder::Little,
                  {{0x101, ByteWriter(quib::ByteOrder::Little).u32(2).u32(3).take()},
                   {0x201, root.take()}}),
        {}});
    spec.objects.push_back(ObjectSpec{2, 0x1d4, {}, {}});
    spec.objects.push_back(ObjectSpec{3, 0x1d4, {}, {}});
    spec.contiguous.push_back(
        ContiguousSpec{1, xmp_object_data(sample_xmp_packet(), quib::ByteOrder::Little)});
    BuiltIndd built = build_indd(spec);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(built.bytes.data()),
              static_cast<std::streamsize>(built.bytes.size()));
    return out ? 0 : 1;
}
