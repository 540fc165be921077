// engine/platform/system_language.h — which language the player's system speaks.
// The locale variables are read the POSIX way: the first non-empty of LC_ALL, LC_MESSAGES and
// LANG decides ("ru_RU.UTF-8" → Russian, "C"/"POSIX" → Unknown). When none is set and SDL video
// is running, SDL's preferred locales are asked. Application::systemLanguage() applies the
// --lang override on top of this.
#pragma once

#include <optional>
#include <string_view>

#include "engine/platform/application.h"

namespace ostrel {

// "ru_RU.UTF-8", "pt-BR", "uk", "de_DE@euro" → the language of its first part.
SystemLanguage LanguageFromLocaleName(std::string_view locale);
// The --lang codes: "ru", "en", "es", "pt"; nullopt for anything else.
std::optional<SystemLanguage> LanguageFromCode(std::string_view code);
// Unknown when no locale variable is set (SDL is not consulted here).
SystemLanguage DetectLanguageFromEnvironment(const Application::EnvironmentLookup& env);
// True when one of the locale variables is non-empty.
bool EnvironmentNamesLocale(const Application::EnvironmentLookup& env);
const char* SystemLanguageName(SystemLanguage lang);

}  // namespace ostrel
