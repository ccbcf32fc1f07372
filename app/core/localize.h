// The front end's language unit (file "messages.dat"): every text of the
// program's windows, menus and dialogs that carries "Key###Default" goes
// through localize(). Until a language is chosen (app/core/language_choice.h)
// every text is its default. What lookups add is written back to the
// language's file at each switch and when the process ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"

namespace sv::app {

sv::LanguageUnit& frontEndLanguage();

// The translation of a "Key###Default" text, or its default.
std::string localize(std::string_view keyed);

// A message with names or numbers put in: the template is translated first
// and filled in afterwards, so a name holding "###" or '%' is shown as it is.
// "SavePrompt###Save changes to %s?" with {"Rock"} gives the translation of
// key "SavePrompt" with "Rock" for its "%s".
std::string localizeFormat(std::string_view keyed, const std::vector<std::string_view>& arguments);

// The word for files after `count` ("5 files", "5 файлов").
std::string pluralOfFile(int64_t count);

}  // namespace sv::app
