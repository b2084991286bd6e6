// Checks a data folder and prints one line per finding: file, element, problem.
//
// Usage: tool_lint_content [DATA_DIR]   (default: data)
// Exits with 1 when there is any finding (a folder that does not exist is one), with 2 when the
// command line is wrong.
#include <iostream>
#include <string>

#include "tools/lint/ContentLinter.h"

namespace {

void usage(std::ostream& out, const char* program) {
    out << "usage: " << program << " [DATA_DIR]\n"
        << "Checks the adventure's data folder (default: data) and prints one line per finding.\n"
        << "Exits with 0 when there is none, 1 when there are findings, 2 on a wrong command "
           "line.\n";
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "tool_lint_content";
    std::string dataDir = "data";
    if (argc > 2) {
        usage(std::cerr, program);
        return 2;
    }
    if (argc == 2) {
        const std::string arg = argv[1];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout, program);
            return 0;
        }
        // A folder named like an option is given after "./".
        if (arg.rfind('-', 0) == 0) {
            std::cerr << program << ": unknown option " << arg << "\n";
            usage(std::cerr, program);
            return 2;
        }
        dataDir = arg;
    }
    lint::ContentLinter linter(dataDir);
    const auto findings = linter.lintAll();
    for (const auto& finding : findings) {
        std::cout << finding << "\n";
    }
    std::cout << findings.size() << " finding(s)\n";
    return findings.empty() ? 0 : 1;
}
