/*
 * Looks for hints that give away the answer of a puzzle which also has a solution. For each hint
 * with a solution it takes the words of the hint's text in the first language, then compares them
 * with the answers of the puzzles in the hint's scene file. Names and text are both reduced to
 * lower-case words so that they can be compared. Data that cannot be loaded is passed over without
 * a finding.
 */
#include "tools/lint/HintAnswerLinter.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "tools/lint/LintText.h"

namespace lint {

namespace {

std::string lower(std::string text) {
    // The character goes in as unsigned char because std::tolower is undefined for negative
    // values, which bytes of non-ASCII text can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "mushBlue" -> "blue", "moon" -> "moon".
std::string lastWord(const std::string& name) {
    std::size_t start = 0;
    // Each capital moves the start forward, so the last one wins; a name without capitals is kept
    // whole.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::isupper(static_cast<unsigned char>(name[i]))) start = i;
    }
    return lower(name.substr(start));
}

// The words of a text, in lower case: runs of letters.
std::set<std::string> wordsOf(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    // The added space ends the last word, which would otherwise not be stored.
    for (const char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    return words;
}

}  // namespace

void HintAnswerLinter::lint(std::vector<LintFinding>& out) const {
    if (data_.languages().empty()) return;
    const std::string textFile = "text/" + data_.languages().front() + ".xml";
    pugi::xml_document texts;
    if (!texts.load_file((data_.dataDir() / textFile).c_str())) return;
    for (const auto& found : data_.gameState().select_nodes("/gameState/hints//hint[@solution]")) {
        const auto hint = found.node();
        const std::string key = hint.attribute("message").value();
        const std::string scene = hint.attribute("scene").value();
        if (!data_.sceneFileExists(scene)) continue;
        const auto text =
            texts.child("resources").find_child_by_attribute("string", "name", key.c_str());
        // A key without a text gives an empty node and so no words, and then no answer can match.
        const auto words = wordsOf(text.text().get());
        pugi::xml_document doc;
        if (!doc.load_file((data_.dataDir() / "game_data/scenes" / (scene + ".xml")).c_str())) {
            continue;
        }
        for (const auto& puzzle :
             doc.select_nodes("//command[@name='solveSequence' or @name='solvePuzzle']/args")) {
            const bool isSequence =
                std::string(puzzle.node().parent().attribute("name").value()) == "solveSequence";
            const auto answer = LintText::split(
                puzzle.node().attribute(isSequence ? "entities" : "states").value(), ',');
            std::string named;
            // An answer of a single part is not judged. With the entities "mushRed,mushBlue", a
            // text holding both "red" and "blue" is reported, in whatever order they stand; one
            // holding only "red" is not.
            bool all = answer.size() > 1;
            for (const auto& part : answer) {
                const std::string word = lastWord(part);
                all = all && !word.empty() && words.count(word) > 0;
                named += (named.empty() ? "" : ", ") + word;
            }
            if (all) {
                out.push_back({textFile, LintText::describe(text),
                               "the hint of a puzzle with a solution names its whole answer (" +
                                   named + "); leave the answer to the solution"});
            }
        }
    }
}

}  // namespace lint
