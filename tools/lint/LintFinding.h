#pragma once

#include <ostream>
#include <string>

namespace lint {

// One problem found in the content: the file (relative to the data folder), the element that
// holds it, and what is wrong.
struct LintFinding {
    std::string file;
    std::string element;
    std::string message;
};

inline std::ostream& operator<<(std::ostream& out, const LintFinding& finding) {
    return out << finding.file << ": " << finding.element << ": " << finding.message;
}

}  // namespace lint
