#pragma once

#include <string>

// The text under `key` in "localized_ja.json" (Japanese devices) or "localized_en.json" (every
// other language), or `defaultText` when the file or the key is missing. The file is read once,
// at the first lookup that succeeds in loading it; a failed load is tried again next time.
std::string LocalizedString(const std::string& key, const std::string& defaultText);

// The value under `key` in the strings file "Localized_ja" or "Localized_en" (lines of the form
// "key" = "value";), or `key` itself. The comment is not used. The result stays valid for the
// process.
const char* StringsFileLocalizedString(const std::string& key, const std::string& comment);

// Reads strings-file text into key/value pairs (first line for a key wins). Exposed for tests.
namespace localization {
// Drops the loaded texts, so the next lookup reads the files again (tests, a language switch).
void forgetLoadedTexts();
void parseStringsFile(const std::string& text,
                      void (*add)(const std::string&, const std::string&, void*), void* context);
}  // namespace localization
