// Writes examples/sample.indd, the document that `make demo` converts.
#include <cstdio>
#include <fstream>

#include "sample_document.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample <out.indd>\n");
        return 2;
    }
    using namespace quib::fixture;
    const BuiltIndd built = build_indd(sample_document());
    // Binary mode keeps the built bytes as they are where text mode would translate line ends.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(built.bytes.data()),
              static_cast<std::streamsize>(built.bytes.size()));
    // A path that cannot be opened leaves the stream failed: exit code 1.
    return out ? 0 : 1;
}
