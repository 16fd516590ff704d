/*
 * Pins the exact wording that display_error gives for errors built through the factories and from
 * the nested structs, and checks which errors carry an OS cause.
 */
#include "error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace quib {
namespace {

TEST(ErrorTest, DisplayTexts) {
    struct Case {
        Error error;
        std::string text;
    };
    // Field order matters in the two-number cases: Truncated takes the needed size before the
    // actual one, and NoDatabase the page count before the directory's page. Flags are padded to
    // two hex digits (3 gives 0x03), offsets print in hex (40960 is 0xa000), and an empty corrupt
    // detail keeps the prefix with its trailing space.
    const Case cases[] = {
        {Error::io(OsError{ENOENT}), "No such file or directory (os error 2)"},
        {Error::io_message("entry too large"), "entry too large"},
        {Error{Error::NotIndd{}}, "not an INDD file"},
        {Error{Error::Truncated{8192, 5000}}, "file truncated: need 8192 bytes, got 5000"},
        {Error{Error::UnknownByteOrder{3}}, "unknown byte-order flag 0x03"},
        {Error{Error::UnknownByteOrder{255}}, "unknown byte-order flag 0xff"},
        {Error{Error::UnknownByteOrder{0}}, "unknown byte-order flag 0x00"},
        {Error{Error::BadContigObject{40960}}, "contiguous object at 0xa000 has no matching trailer"},
        {Error::corrupt(""), "corrupt database: "},
        {Error::corrupt("object 5 is missing segment 2"),
         "corrupt database: object 5 is missing segment 2"},
        {Error::unsupported("InDesign 1.x file layout"),
         "not supported yet: InDesign 1.x file layout"},
        {Error{Error::NoDatabase{3, 7}},
         "no object database: the page directory is page 7, but the file has only 3 database pages"},
    };
    for (const Case& c : cases) EXPECT_EQ(display_error(c.error), c.text) << debug_error(c.error);
}

TEST(ErrorTest, CauseIsTheOsErrorOfIoOnly) {
    // ASSERT ends the test here if the optional is empty, since the next line dereferences it.
    ASSERT_TRUE(Error::io(OsError{ENOSPC}).cause().has_value());
    EXPECT_EQ(Error::io(OsError{ENOSPC}).cause()->code, ENOSPC);
    EXPECT_FALSE(Error::io_message("package larger than 4 GB").cause().has_value());
    EXPECT_FALSE(Error::corrupt("x").cause().has_value());
    EXPECT_EQ(display_byte_order(ByteOrder::Little), "Little");
    EXPECT_EQ(display_byte_order(ByteOrder::Big), "Big");
}

}  // namespace
}  // namespace quib
