// hgrc: compiles the resource script into the C++ tables the program links.
//   hgrc input.rc -o output.cpp [-I dir]...
// A fault in the script is printed as "path:line: error: message" and the exit status is 1.
#include "RcError.h"
#include "RcParser.h"
#include "TablesWriter.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An empty input or output path means it was not given, which ParseArguments relies on.
struct SOptions {
    std::filesystem::path input;
    std::filesystem::path output;
    std::vector<std::filesystem::path> includeDirs;
};

constexpr int kUsageError = 2;

// Returns nullopt for a missing -o or -I operand, an unknown option, a second input, or an absent
// input or output. A repeated -o replaces the earlier path, while each -I adds a directory in
// command-line order.
std::optional<SOptions> ParseArguments(int argc, char** argv) {
    SOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-o" || arg == "-I") {
            // Only the chosen side of the conditional below is evaluated, so -o does not add an
            // empty include directory.
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            (arg == "-o" ? options.output : options.includeDirs.emplace_back()) = argv[++i];
        } else if (arg.starts_with("-I") && arg.size() > 2) {
            // The attached form: "-Iinc" adds "inc".
            options.includeDirs.emplace_back(arg.substr(2));
        } else if (arg.starts_with("-") || !options.input.empty()) {
            return std::nullopt;
        } else {
            options.input = arg;
        }
    }
    if (options.input.empty() || options.output.empty()) {
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = ParseArguments(argc, argv);
    if (!options) {
        std::cerr << "usage: hgrc input.rc -o output.cpp [-I dir]...\n";
        return kUsageError;
    }
    try {
        // Parsing and generating both finish before the output is touched, so a script error
        // leaves an existing target as it was. Only the file name is passed on, which keeps the
        // input's directory out of the generated header comment.
        const NRc::SScript script = NRc::CRcParser(options->input, options->includeDirs).Parse();
        const std::string tables =
            NRc::CTablesWriter::Write(script, options->input.filename().generic_string());
        NRc::CTablesWriter::WriteFileAtomically(options->output, tables);
    } catch (const NRc::CRcError& error) {
        std::cerr << error.Diagnostic() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // Other failures have no script position, so the tool's name stands in for it.
        std::cerr << "hgrc: error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
