/*
 * Turns locale names and language codes into SystemLanguage values. The environment is walked in
 * the order of one shared variable list, so the yes/no check and the detection agree on which
 * variables count; the first non-empty value is cut down to its language part, lowercased and
 * looked up in a table.
 */
#include "engine/platform/system_language.h"

#include <cctype>
#include <string>

namespace ostrel {

namespace {

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for most negative values, and a plain char above 127 can be
    // negative; hence the cast.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* const kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

}  // namespace

SystemLanguage LanguageFromLocaleName(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; SDL and BCP 47 use '-' as the separator.
    size_t end = locale.find_first_of("_-.@");
    // With no separator, end is npos and substr takes the whole name: "uk" stays "uk", "pt-BR"
    // becomes "pt".
    std::string lang = LowerAscii(locale.substr(0, end));
    if (lang.empty() || lang == "c" || lang == "posix") return SystemLanguage::Unknown;
    struct Entry {
        const char* code;
        SystemLanguage lang;
    };
    static const Entry kTable[] = {
        {"ru", SystemLanguage::Russian}, {"uk", SystemLanguage::Ukrainian}, {"be", SystemLanguage::Belarusian},
        {"en", SystemLanguage::English}, {"es", SystemLanguage::Spanish},   {"pt", SystemLanguage::Portuguese},
        {"de", SystemLanguage::German},  {"fr", SystemLanguage::French},    {"it", SystemLanguage::Italian},
    };
    for (const auto& e : kTable)
        if (lang == e.code) return e.lang;
    // A named but unlisted language such as "ja_JP" gives Other; Unknown is kept for empty, "C"
    // and "POSIX" names.
    return SystemLanguage::Other;
}

std::optional<SystemLanguage> LanguageFromCode(std::string_view code) {
    // The whole code has to match: "RU" works, "ru_RU" gives nullopt.
    std::string c = LowerAscii(code);
    if (c == "ru") return SystemLanguage::Russian;
    if (c == "en") return SystemLanguage::English;
    if (c == "es") return SystemLanguage::Spanish;
    if (c == "pt") return SystemLanguage::Portuguese;
    return std::nullopt;
}

bool EnvironmentNamesLocale(const Application::EnvironmentLookup& env) {
    for (const char* name : kLocaleVariables) {
        auto v = env(name);
        if (v && !v->empty()) return true;
    }
    return false;
}

SystemLanguage DetectLanguageFromEnvironment(const Application::EnvironmentLookup& env) {
    for (const char* name : kLocaleVariables) {
        auto v = env(name);
        // The first non-empty variable settles it even when it yields Unknown: LC_ALL=C hides
        // LANG=ru_RU.
        if (v && !v->empty()) return LanguageFromLocaleName(*v);
    }
    return SystemLanguage::Unknown;
}

const char* SystemLanguageName(SystemLanguage lang) {
    switch (lang) {
    case SystemLanguage::Unknown: return "Unknown";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Ukrainian: return "Ukrainian";
    case SystemLanguage::Belarusian: return "Belarusian";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::German: return "German";
    case SystemLanguage::French: return "French";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Other: return "Other";
    }
    return "Unknown";
}

}  // namespace ostrel
