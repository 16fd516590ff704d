#include "fileio.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "expect_error.hpp"
#include "indd_builder.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::slurp;

ByteVec pattern(std::size_t n) {
    ByteVec v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return v;
}

// Writes `bytes` into a new FIFO from another thread while the caller reads it.
class Fifo {
public:
    explicit Fifo(ByteVec bytes) : path_(fixture::temp_path("fifo")) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
        writer_ = std::thread([this, bytes = std::move(bytes)] {
            const int fd = ::open(path_.c_str(), O_WRONLY);
            if (fd < 0) return;
            (void)write_all(fd, bytes);
            ::close(fd);
        });
    }
    ~Fifo() {
        writer_.join();
        ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::thread writer_;
};

TEST(FileIoTest, RegularFilesByTheirSizeStreamsUpToALimit) {
    const ByteVec bytes = pattern(100000);
    const std::string path = fixture::write_temp_file(bytes, "regular");
    auto read = read_file(path, 1000);  // the limit is for streams only
    ASSERT_TRUE(read) << fixture::error_text(read);
    EXPECT_TRUE(*read == bytes);
    ::unlink(path.c_str());

    {
        Fifo fifo(bytes);
        read = read_file(fifo.path(), bytes.size());
        ASSERT_TRUE(read) << fixture::error_text(read);
        EXPECT_TRUE(*read == bytes);
    }
    {
        Fifo fifo(bytes);
        EXPECT_EQ(fixture::error_text(read_file(fifo.path(), bytes.size() - 1)),
                  "input is larger than 99999 bytes");
    }
    EXPECT_EQ(fixture::error_text(read_file("/dev/zero", std::uint64_t{1} << 20)),
              "input is larger than 1 MiB");
    EXPECT_EQ(kMaxStreamInput, std::uint64_t{4} << 30);
    EXPECT_EQ(fixture::error_text(read_file("/no/such/file")), "No such file or directory (os error 2)");
    EXPECT_EQ(fixture::error_text(read_file("/")), "Is a directory (os error 21)");
}

// An output that is not committed, however the run ends, leaves no
// temporary file and the earlier output as it was.
TEST(FileIoTest, UncommittedOutputLeavesNothingBehind) {
    const std::string folder = fixture::temp_path("output");
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/out.idml";
    std::ofstream(target) << "earlier";
    {
        auto output = open_output_file(target);
        ASSERT_TRUE(output);
        ASSERT_FALSE(output->temp_path().empty());
        EXPECT_TRUE(std::filesystem::exists(output->temp_path()));
        ASSERT_TRUE(write_all(output->fd(), pattern(10)));
        ::close(output->fd());
    }
    EXPECT_EQ(slurp(target), "earlier");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    {
        auto output = open_output_file(target);
        ASSERT_TRUE(output);
        ASSERT_TRUE(write_all(output->fd(), pattern(10)));
        ::close(output->fd());
        ASSERT_TRUE(output->commit());
    }
    EXPECT_TRUE(slurp(target) == std::string(reinterpret_cast<const char*>(pattern(10).data()), 10));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quib
