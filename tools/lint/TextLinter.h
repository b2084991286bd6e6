#pragma once

#include <vector>

#include "tools/lint/ContentData.h"
#include "tools/lint/LintFinding.h"
#include "tools/lint/ReferenceChecker.h"

namespace lint {

// Checks the text tables: every listed language has one, the keys the screens use are there, the
// tables hold the same keys, and the bitmap font has a glyph for the texts it draws.
class TextLinter {
public:
    explicit TextLinter(ContentData& data) : data_(data), refs_(data) {}

    void lintTexts(std::vector<LintFinding>& out);
    void lintFontGlyphs(std::vector<LintFinding>& out);

private:
    ContentData& data_;
    ReferenceChecker refs_;
};

}  // namespace lint
