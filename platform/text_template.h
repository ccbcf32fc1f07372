// Texts with placeholders, filled in after they are translated. A placeholder
// is '%' followed by a letter ("%s", "%d"); "%%" stands for one '%'; any
// other '%' is kept as it is. Nothing here is ever handed to printf, so a
// translation's "%n" or an extra "%s" is text, not an instruction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace sv {

// The letters of a template's placeholders, in order ("%s of %d" -> "sd").
SV_EXPORT std::string placeholdersOf(std::string_view pattern);

// The pattern with its placeholders replaced by the arguments in order; a
// placeholder without an argument becomes empty. Arguments are inserted as
// they are: a '%' or "###" in one is never read again.
SV_EXPORT std::string fillTemplate(std::string_view pattern,
                                   const std::vector<std::string_view>& arguments);

// The translation when it has the default's placeholders in the same order,
// else the default.
SV_EXPORT std::string_view templateToUse(std::string_view translation,
                                         std::string_view defaultText);

}  // namespace sv
