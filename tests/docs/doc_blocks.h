#pragma once

// The commands the documentation quotes. A command is a line of a fenced block whose info string
// starts with "sh" (a trailing backslash continues it on the next line; lines starting with '#'
// are comments); "sh check=NAME" names what the test checks beyond the block's exit status.

#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace docs {

struct DocCommand {
    int line = 0;
    // The command on one line (continuations joined with a blank), for matching.
    std::string text;
};

struct DocBlock {
    std::string file;  // relative to the source root: "README.md", "docs/engine.md"
    int line = 0;      // of the opening fence
    int index = 0;     // 1-based among the sh blocks of its file
    std::string check;
    std::vector<DocCommand> commands;
};

// How a test names a block in its output.
inline void PrintTo(const DocBlock& block, std::ostream* os) {
    *os << block.file << ":" << block.line;
}

// A code span of the prose, outside the fenced blocks.
struct InlineSpan {
    std::string file;
    int line = 0;
    std::string text;
};

struct DocFile {
    std::vector<DocBlock> blocks;
    std::vector<InlineSpan> spans;
    // Targets of the file's links and pictures, as written: [text](target), ![alt](target).
    std::vector<InlineSpan> links;
};

inline std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

inline void collectProse(const std::string& file, int lineNo, const std::string& line,
                         DocFile& doc) {
    static const std::regex span("`([^`]+)`");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), span);
         it != std::sregex_iterator(); ++it)
        doc.spans.push_back({file, lineNo, (*it)[1].str()});
    // Code spans are taken out first: a bracket in `[ID]` is no link.
    const std::string prose = std::regex_replace(line, span, "``");
    static const std::regex link(R"(\]\(([^)\s]+)\))");
    for (auto it = std::sregex_iterator(prose.begin(), prose.end(), link);
         it != std::sregex_iterator(); ++it)
        doc.links.push_back({file, lineNo, (*it)[1].str()});
}

// `text` is the file's contents; `file` its name for messages.
inline DocFile parseDoc(const std::string& file, const std::string& text) {
    DocFile doc;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool inFence = false;
    DocBlock* block = nullptr;
    std::string pending;  // a command continued with a backslash
    int pendingLine = 0;
    int index = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Fences may be indented (inside a list item).
        const std::string bare = trimmed(line);
        if (bare.rfind("```", 0) == 0) {
            if (inFence) {
                inFence = false;
                block = nullptr;
                continue;
            }
            inFence = true;
            std::istringstream info(bare.substr(3));
            std::string language, attribute;
            info >> language;
            if (language == "sh") {
                doc.blocks.push_back({file, lineNo, ++index, "", {}});
                block = &doc.blocks.back();
                while (info >> attribute)
                    if (attribute.rfind("check=", 0) == 0) block->check = attribute.substr(6);
            }
            continue;
        }
        if (!inFence) {
            collectProse(file, lineNo, line, doc);
            continue;
        }
        if (!block) continue;
        std::string part = trimmed(line);
        if (pending.empty() && (part.empty() || part[0] == '#')) continue;
        if (pending.empty()) pendingLine = lineNo;
        const bool continued = !part.empty() && part.back() == '\\';
        if (continued) part = trimmed(part.substr(0, part.size() - 1));
        pending += (pending.empty() ? "" : " ") + part;
        if (!continued) {
            block->commands.push_back({pendingLine, pending});
            pending.clear();
        }
    }
    return doc;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of a command, split at blanks (documented commands quote no blanks).
inline std::vector<std::string> words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The value after `flag` ("--data-dir X" or "--data-dir=X"); empty when the flag is not there.
inline std::string flagValue(const std::string& command, const std::string& flag) {
    const std::vector<std::string> w = words(command);
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == flag && i + 1 < w.size()) return w[i + 1];
        if (w[i].rfind(flag + "=", 0) == 0) return w[i].substr(flag.size() + 1);
    }
    return "";
}

}  // namespace docs
