// Builds the text tables data/text/<LANG>.xml from tab-separated sources.
//
// Usage: tool_make_texts OUT_DIR SOURCE.tsv...
// The first non-comment line "# key<TAB>ENG<TAB>CHN" names the languages; every other line is
// "key<TAB>text<TAB>text". Lines starting with "##" become group comments. A literal "\n" in a
// text is a line break. Every key must have a text in every language.
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A trailing tab yields no empty last field: "key<TAB>text<TAB>" gives two fields, so with two
// languages main() rejects the line for its field count.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

// Works in a single pass over the input, so the ampersands it writes are not escaped again. Quotes
// stay as they are, which is fine for element content but not for attribute values.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Backslash and "n" are two characters in the source, so the extra step skips the second.
        // A backslash before anything else, or at the very end, is copied unchanged.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "&#10;";
            ++i;
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

// For a group, key holds the comment's text and texts is empty, so isGroup must be tested before
// texts is indexed. Otherwise texts has one element per language, in the order of the header.
struct Entry {
    std::string key;
    std::vector<std::string> texts;
    bool isGroup = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tool_make_texts OUT_DIR SOURCE.tsv...\n";
        return 2;
    }
    std::vector<std::string> languages;
    std::vector<Entry> entries;
    // Maps each key to the file and line that defined it first, across all sources.
    std::map<std::string, std::string> seen;
    // Bad lines are counted instead of ending the run, so that one run lists them all.
    int errors = 0;
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a]);
        if (!in) {
            std::cerr << argv[a] << ": cannot read\n";
            return 1;
        }
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // Files with Windows line ends leave a carriage return here, which would otherwise
            // become part of the last text or language name.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.empty()) {
                continue;
            }
            // Has to come before the test for a single "#", which would drop these lines as plain
            // comments.
            if (line.rfind("##", 0) == 0) {
                entries.push_back({line.substr(2), {}, true});
                continue;
            }
            if (line.rfind("# key\t", 0) == 0) {
                // Cutting off "# " leaves "key" as the first field, so the languages start at the
                // second. Later files must repeat the same order, because texts are matched to
                // languages by position.
                auto header = splitTabs(line.substr(2));
                std::vector<std::string> langs(header.begin() + 1, header.end());
                if (!languages.empty() && langs != languages) {
                    std::cerr << argv[a] << ":" << lineNo
                              << ": languages differ from the first file\n";
                    return 1;
                }
                languages = langs;
                continue;
            }
            if (line[0] == '#') {
                continue;
            }
            auto fields = splitTabs(line);
            // Also catches a text line that comes before any header. Past this point there are at
            // least two fields, so fields[0] exists.
            if (languages.empty() || fields.size() != languages.size() + 1) {
                std::cerr << argv[a] << ":" << lineNo << ": expected a key and " << languages.size()
                          << " texts\n";
                ++errors;
                continue;
            }
            const std::string where = std::string(argv[a]) + ":" + std::to_string(lineNo);
            // A failed emplace() leaves the old entry untouched, so the message can still name the
            // first definition.
            if (!seen.emplace(fields[0], where).second) {
                std::cerr << where << ": key " << fields[0] << " already defined at "
                          << seen[fields[0]] << "\n";
                ++errors;
                continue;
            }
            entries.push_back({fields[0], {fields.begin() + 1, fields.end()}, false});
        }
    }
    // Stands before any output file is opened, so faulty sources leave existing tables as they
    // were.
    if (errors > 0) {
        return 1;
    }
    for (size_t l = 0; l < languages.size(); ++l) {
        const std::string path = std::string(argv[1]) + "/" + languages[l] + ".xml";
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
        for (const auto& entry : entries) {
            if (entry.isGroup) {
                out << "    <!--" << entry.key << " -->\n";
            } else {
                out << "    <string name=\"" << entry.key << "\">" << escapeXml(entry.texts[l])
                    << "</string>\n";
            }
        }
        out << "</resources>\n";
        // A stream stays in its failed state, so this one test also covers a file that could not
        // be opened, for instance because OUT_DIR does not exist.
        if (!out) {
            std::cerr << path << ": cannot write\n";
            return 1;
        }
    }
    return 0;
}
