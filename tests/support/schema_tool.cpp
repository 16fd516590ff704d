#include "schema_tool.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace quib::fixture {

namespace {

// An executable file named `name` in a folder of PATH.
bool on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const std::string file = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + std::string(name);
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

std::optional<std::string> schema_tool_missing() {
    if (on_path("jing")) return std::nullopt;
    return "jing is not on PATH (apt-get install jing): the package is not validated against the schema";
}

bool under_ci() {
    const char* ci = std::getenv("QUIB_CI");
    return ci != nullptr && *ci != '\0' && std::string_view(ci) != "0";
}

}  // namespace quib::fixture
