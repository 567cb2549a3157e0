/*
 * Finds display texts by key in two separate sources, a JSON document and a table of key and value
 * lines. Each is loaded on first use into a variable shared by the whole file, from the Japanese
 * or the English file according to the device language at that moment. A later change of language
 * therefore shows only after forgetLoadedTexts() has emptied both. Nothing here locks these
 * variables, so lookups from several threads need ordering by the caller.
 */
#include "GameEngine/LocalizedString.h"

#include <map>
#include <optional>

#include "engine/device.h"
#include "engine/file_utils.h"
#include "engine/json.h"
#include "engine/log.h"

namespace {

std::optional<engine::JsonDocument> localizedDocument;
bool loadFailureLogged = false;

std::map<std::string, std::string> stringsTable;

bool isJapaneseDevice() {
    return engine::Device::getCurrentLanguage() == engine::LanguageType::JAPANESE;
}

// Fills localizedDocument only when the text parses to a JSON object; otherwise it stays empty, so
// the next lookup tries again.
void loadLocalizedDocument() {
    const char* file = isJapaneseDevice() ? "localized_ja.json" : "localized_en.json";
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(file);
    std::optional<engine::JsonDocument> document;
    if (!text.empty()) document = engine::JsonDocument::parse(text);
    if (!document || !document->isObject()) {
        // Each lookup repeats a failed load, so without this flag a missing file would add a log
        // line per text shown.
        if (!loadFailureLogged) {
            engine::log("LocalizedString: cannot load %s, using the default texts.", file);
            loadFailureLogged = true;
        }
        return;
    }
    localizedDocument = std::move(document);
}

bool startsOrEndsWith(char c) { return c == ' ' || c == '\t'; }

// Narrows two bounds from both ends before copying once; text made only of blanks gives an empty
// string.
std::string stripBlanks(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && startsOrEndsWith(text[begin])) ++begin;
    while (end > begin && startsOrEndsWith(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Removes the whole run of c, not just one. The value "" followed by a semicolon loses both quotes
// here, then the semicolon, and ends up empty.
void stripLeading(std::string& text, char c) {
    size_t n = 0;
    while (n < text.size() && text[n] == c) ++n;
    text.erase(0, n);
}

void stripTrailing(std::string& text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
}

// Each backslash-n pair becomes a line feed.
std::string expandLineBreaks(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The length check keeps a lone backslash at the end of the text as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            // Steps over the 'n', which the line feed has already replaced.
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void addToTable(const std::string& key, const std::string& value, void*) {
    stringsTable.emplace(key, value);  // the first line for a key wins
}

}  // namespace

std::string LocalizedString(const std::string& key, const std::string& defaultText) {
    if (!localizedDocument) loadLocalizedDocument();
    if (!localizedDocument) return defaultText;
    const engine::JsonValue value = (*localizedDocument)[key];
    return value.isString() ? value.getString(defaultText) : defaultText;
}

namespace localization {

void forgetLoadedTexts() {
    localizedDocument.reset();
    stringsTable.clear();
    // The next file read is a new attempt (another language's file, say): its failure is news.
    loadFailureLogged = false;
}

// Cuts the text into lines and hands each pair to add in file order. Repeated keys are all passed
// on; which one counts is up to the callback.
void parseStringsFile(const std::string& text,
                      void (*add)(const std::string&, const std::string&, void*), void* context) {
    size_t lineStart = 0;
    // The last line may lack a line feed: lineEnd then becomes the text size and lineStart goes
    // one past it, which ends the loop. An empty last line has no equals sign and is skipped.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Files written on Windows keep a carriage return before the line feed.
        if (!line.empty() && line.back() == '\r') line.pop_back();

        // A comment mark anywhere drops the whole line, so a pair whose text contains two slashes
        // does not reach add.
        if (line.find("/*") != std::string::npos || line.find("//") != std::string::npos ||
            line.find("*/") != std::string::npos) {
            continue;
        }
        const size_t equals = line.find('=');
        // No key can stand before an equals sign at the very start.
        if (equals == std::string::npos || equals == 0) continue;

        std::string key = stripBlanks(line.substr(0, equals - 1));
        std::string value = stripBlanks(line.substr(equals + 1));
        stripLeading(key, '"');
        stripTrailing(key, '"');
        stripLeading(value, '"');
        // The semicolon stands behind the closing quote, so it has to go first; otherwise the
        // quote would not be last and would stay in the text.
        stripTrailing(value, ';');
        stripTrailing(value, '"');
        add(key, expandLineBreaks(value), context);
    }
}

}  // namespace localization

const char* StringsFileLocalizedString(const std::string& key, const std::string& comment) {
    static std::map<std::string, std::string> missing;  // keeps returned keys alive
    // An empty table means that nothing was read yet or that the last read gave no pairs, so a
    // missing file is looked for again on each call.
    if (stringsTable.empty()) {
        const char* base = isJapaneseDevice() ? "Localized_ja" : "Localized_en";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string path = files->fullPathForFilename(base);
        if (!path.empty()) {
            const engine::Bytes bytes = files->getDataFromFile(path);
            localization::parseStringsFile(std::string(bytes.begin(), bytes.end()), addToTable,
                                           nullptr);
        }
    }
    const auto it = stringsTable.find(key);
    if (it != stringsTable.end()) return it->second.c_str();
    // Map entries do not move when others are added, so pointers returned earlier stay good, and a
    // repeated key gets its existing entry back.
    return missing.emplace(key, key).first->second.c_str();
}
