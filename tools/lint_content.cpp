// Checks a data folder and prints one line per finding: file, element, problem.
//
// Usage: tool_lint_content [DATA_DIR]   (default: data)
// Exits with 1 when there is any finding.
#include <iostream>

#include "tools/lint/ContentLinter.h"

int main(int argc, char** argv) {
    lint::ContentLinter linter(argc > 1 ? argv[1] : "data");
    const auto findings = linter.lintAll();
    for (const auto& finding : findings) {
        std::cout << finding << "\n";
    }
    std::cout << findings.size() << " finding(s)\n";
    return findings.empty() ? 0 : 1;
}
