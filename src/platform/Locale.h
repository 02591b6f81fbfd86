#pragma once
// Comparison of texts as the user's locale orders them, ignoring letter case.

#include <string_view>

namespace tarnix {

// Negative, zero or positive as `a` sorts before, equal to or after `b`.
int CompareTextLocale(std::string_view a, std::string_view b);

} // namespace tarnix
