// A small interactive document built with the fixture builder, converted
// end to end by the quib binary.
#include <gtest/gtest.h>

#include <filesystem>

#include "indd_builder.hpp"
#include "media_fixtures.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;

ByteVec uid_list(ByteOrder order, std::initializer_list<std::uint32_t> uids) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(uids.size()));
    for (std::uint32_t uid : uids) w.u32(uid);
    return w.take();
}

// The designmap.xml of the package that `quib convert` makes of the document.
std::string converted_designmap(const fixture::InddSpec& spec, std::string_view stem) {
    const std::string input = fixture::write_temp_file(fixture::build_indd(spec).bytes, stem);
    const std::string output = input + ".idml";
    const auto run = fixture::run_quib({"convert", input, output});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto unzip = fixture::run_program({"unzip", "-p", output, "designmap.xml"});
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    return unzip.out;
}

TEST(InteractiveDocumentTest, MotionPresetsReachTheDesignmap) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        SCOPED_TRACE(order == ByteOrder::Little ? "little" : "big");
        fixture::InddSpec spec;
        spec.set_document(order);
        spec.objects = {
            {1, 0xE01, fixture::chunk_run(order, {}), {}},
            {30, 0x2202, fixture::chunk_run(order, {{0x2053E, uid_list(order, {0x40, 0x41})}}), {}},
            {0x40, 0x20517,
             fixture::chunk_run(order, {{0x20532, fixture::motion_preset_chunk(order, "<m/>", "Fly-in", true)}}),
             {}},
            {0x41, 0x20517,
             fixture::chunk_run(order, {{0x20532, fixture::motion_preset_chunk(order, "", "Mine", false)}}),
             {}},
        };
        const std::string designmap = converted_designmap(spec, "motion");
        EXPECT_NE(designmap.find("<MotionPreset Self=\"u40\" Name=\"$ID/Fly-in\""), std::string::npos)
            << designmap;
        EXPECT_NE(designmap.find("<MotionPreset Self=\"u41\" Name=\"Mine\""), std::string::npos);
        EXPECT_NE(designmap.find("<Contents><![CDATA[<m/>]]></Contents>"), std::string::npos);
    }
}

}  // namespace
}  // namespace quib
