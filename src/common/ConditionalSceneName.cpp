#include "common/ConditionalSceneName.h"

namespace {

bool isWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A run of at least one character of the class, starting at pos; pos moves past it.
template <class Pred>
bool run(std::string_view text, std::size_t& pos, Pred pred, std::string_view& out) {
    const std::size_t start = pos;
    while (pos < text.size() && pred(text[pos])) ++pos;
    out = text.substr(start, pos - start);
    return pos > start;
}

bool literal(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// area "/" scene, both word runs.
bool pair(std::string_view text, std::size_t& pos, std::string_view& out) {
    const std::size_t start = pos;
    std::string_view part;
    if (!run(text, pos, isWord, part) || !literal(text, pos, '/') ||
        !run(text, pos, isWord, part)) {
        return false;
    }
    out = text.substr(start, pos - start);
    return true;
}

bool readOp(std::string_view text, std::size_t& pos, std::string_view& out) {
    static constexpr std::string_view twoChar[] = {"<=", ">=", "||", "&&", "=="};
    for (std::string_view candidate : twoChar) {
        if (text.substr(pos, 2) == candidate) {
            out = text.substr(pos, 2);
            pos += 2;
            return true;
        }
    }
    if (pos < text.size() && (text[pos] == '<' || text[pos] == '>')) {
        out = text.substr(pos, 1);
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<ConditionalSceneName> ConditionalSceneName::find(std::string_view text) {
    if (text.size() > MAX_LENGTH) return std::nullopt;
    // A stretch starts with a word character; where one exists starting inside a run of word
    // characters, the same stretch exists from the run's first character, so only run starts
    // are tried. Each attempt reads at most a handful of runs past its start.
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!isWord(text[start]) || (start > 0 && isWord(text[start - 1]))) continue;
        ConditionalSceneName name;
        std::size_t pos = start;
        if (run(text, pos, isWord, name.variable) && readOp(text, pos, name.op) &&
            run(text, pos, isDigit, name.number) && literal(text, pos, '?') &&
            pair(text, pos, name.firstPair) && literal(text, pos, ':') &&
            pair(text, pos, name.secondPair)) {
            return name;
        }
    }
    return std::nullopt;
}
