/*
 * Finds out whether jing, the schema and the shared tools are present, and runs jing on single
 * texts, groups of texts or a whole package. check_missing builds its reason from two answers that
 * are worked out on first use and then kept, or from a fresh look at the file for a package tool.
 * The validate functions start jing through `env` with added JVM options and return its exit
 * status and output. They do not ask whether jing is there, so a caller goes through check_missing
 * first.
 */
#include "schema_tool.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string_view>

#include "indd_builder.hpp"
#include "run_quib.hpp"

namespace quib::fixture {

namespace {

// An executable file named `name` in a folder of PATH.
bool on_path(std::string_view name) {
    // An unset PATH is read as an empty one, which still gives one empty folder to try.
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty folder in PATH means the current one: "/usr/bin::/bin" tries /usr/bin, then
        // ".", then /bin.
        const std::string file = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + std::string(name);
        struct stat st {};
        // A folder can pass X_OK as well, so the regular-file test keeps a folder called jing from
        // counting as the program.
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return true;
        // Tested after the lookup so that the last folder is tried too; with no colon left, npos +
        // 1 would be 0 and the loop would never advance.
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

// The shared folder beside the clone, without the "..": the reasons name it.
const std::string kShared = std::filesystem::path(QUIB_SHARED_DIR).lexically_normal().string();

std::string not_in_shared(std::string_view what, const std::string& folder) {
    return std::string(what) + " is not in " + folder + " (the shared folder beside the clone)";
}

// Asked once per run: neither PATH nor the shared folder changes under it.
const std::optional<std::string>& jing_missing() {
    static const std::optional<std::string> missing =
        on_path("jing") ? std::nullopt : std::optional<std::string>("jing is not on PATH (apt-get install jing)");
    return missing;
}

const std::optional<std::string>& schema_missing() {
    static const std::optional<std::string> missing =
        std::filesystem::is_directory(schema_folder()) ? std::nullopt
                                                        : std::optional(not_in_shared("the schema", schema_folder()));
    return missing;
}

// jing's JVM spends most of a short run compiling and collecting with every
// core; the quick compiler and one collector thread cut its CPU time by a
// third or more. Given through the environment, so that the shared tools'
// own runs of jing take them too.
std::string jing_java_options() {
    const char* own = std::getenv("JDK_JAVA_OPTIONS");
    // The result is one NAME=value argument for `env`. Options already in the environment stay in
    // front, since setting the variable replaces its old value.
    return "JDK_JAVA_OPTIONS=" + (own != nullptr && *own != '\0' ? std::string(own) + " " : std::string()) +
           "-XX:TieredStopAtLevel=1 -XX:+UseSerialGC -Xshare:auto";
}

// The schema of a part, below the schema folder.
std::string schema_of(std::string_view part) {
    constexpr std::pair<std::string_view, std::string_view> kFolders[] = {
        {"Stories/", "Stories/Story.rnc"},
        {"Spreads/", "Spreads/Spread.rnc"},
        {"MasterSpreads/", "MasterSpreads/MasterSpread.rnc"},
    };
    // "Stories/Story_u1.xml" gives Stories/Story.rnc, whatever the file's name; a part outside
    // these folders swaps its extension, so "Resources/Fonts.xml" gives Resources/Fonts.rnc.
    for (const auto& [folder, schema] : kFolders) {
        if (part.starts_with(folder)) return std::string(schema);
    }
    return std::string(part.substr(0, part.rfind('.'))) + ".rnc";
}

}  // namespace

std::string schema_folder() { return kShared + "/corpus/schema/any-version"; }

std::string shared_tool_path(std::string_view tool) { return kShared + "/tools/" + std::string(tool); }

std::optional<std::string> check_missing(SharedCheck check, std::string_view tool) {
    switch (check) {
        case SharedCheck::schema_tool: {
            const auto& jing = jing_missing();
            // Both are asked before either is reported, so that one reason can name both absences.
            const auto& schema = schema_missing();
            if (!jing && !schema) return std::nullopt;
            const std::string missing = jing && schema ? *jing + " and " + *schema : jing ? *jing : *schema;
            return missing + ": not validated against the schema";
        }
        case SharedCheck::schema:
            if (const auto& schema = schema_missing()) return *schema + ": not checked against the schema";
            return std::nullopt;
        case SharedCheck::package_tool:
            // Reading is enough, because validate_package hands the script to bash as an argument.
            if (::access(shared_tool_path(tool).c_str(), R_OK) == 0) return std::nullopt;
            return not_in_shared(tool, kShared + "/tools") + ": not run";
    }
    // Reached only by a value outside the enumerators.
    return "unknown check";
}

std::optional<std::string> schema_tool_missing() { return check_missing(SharedCheck::schema_tool); }

bool under_ci() {
    const char* ci = std::getenv("QUIB_CI");
    // Unset, empty and "0" mean no CI; any other value counts, even "false".
    return ci != nullptr && *ci != '\0' && std::string_view(ci) != "0";
}

std::string schema_of_part(std::string_view part) { return schema_folder() + "/" + schema_of(part); }

SchemaVerdict validate_text(const std::string& schema, std::string_view text) {
    if (!std::filesystem::exists(schema)) return {false, "no schema " + schema};
    const std::string file = write_temp_file(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "part");
    // `-c` tells jing that the schema is in the compact syntax, as the .rnc files are.
    const RunResult run = run_program({"env", jing_java_options(), "jing", "-c", schema, file});
    std::filesystem::remove(file);
    return {run.status == 0, run.out + run.err};
}

SchemaVerdict validate_texts(const std::string& schema, const std::vector<const PartText*>& parts) {
    if (!std::filesystem::exists(schema)) return {false, "no schema " + schema};
    std::vector<std::string> argv{"env", jing_java_options(), "jing", "-c", schema};
    // Five arguments come before the files, so part i is argv[5 + i]; the loop below relies on
    // this to pair each file with its label.
    const std::size_t first = argv.size();
    for (const PartText* part : parts) {
        argv.push_back(write_temp_file(
            std::span(reinterpret_cast<const std::uint8_t*>(part->text.data()), part->text.size()), "part"));
    }
    const RunResult run = run_program(argv);
    std::string message = run.out + run.err;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& file = argv[first + i];
        for (std::size_t at = message.find(file); at != std::string::npos; at = message.find(file, at)) {
            message.replace(at, file.size(), parts[i]->label);
            // Going on behind the inserted label keeps a label that itself holds the file's name
            // from being replaced without end.
            at += parts[i]->label.size();
        }
        std::filesystem::remove(file);
    }
    // One status covers the whole group: a single invalid part makes the verdict invalid, and the
    // labels in the message tell which.
    return {run.status == 0, message};
}

RunResult validate_package(const std::string& package) {
    return run_program({"env", jing_java_options(), "bash", shared_tool_path("idml_validate.sh"), package});
}

}  // namespace quib::fixture
