#include "Locale.h"

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <locale>
#include <string>

namespace tarnix {

namespace {

// UTF-8 (or the locale's multibyte text) to lower-case wide text. Bytes that
// don't decode are kept as their own code so no text compares equal by loss.
std::wstring FoldedWide(std::string_view text) {
    std::wstring wide;
    std::mbstate_t state{};
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, p, left, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            c = static_cast<wchar_t>(static_cast<unsigned char>(*p));
            state = std::mbstate_t{};
            p += 1;
            left -= 1;
        } else {
            const std::size_t step = used == 0 ? 1 : used;
            p += step;
            left -= step;
        }
        wide += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return wide;
}

struct TUserLocale {
    TUserLocale() {
        // The program's texts collate by the user's locale; fall back to the
        // C locale when the environment names one that isn't installed.
        if (!std::setlocale(LC_COLLATE, "") || !std::setlocale(LC_CTYPE, ""))
            std::setlocale(LC_ALL, "C.UTF-8");
    }
};

} // namespace

int CompareTextLocale(std::string_view a, std::string_view b) {
    static const TUserLocale locale;
    const std::wstring wa = FoldedWide(a);
    const std::wstring wb = FoldedWide(b);
    const int result = std::wcscoll(wa.c_str(), wb.c_str());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace tarnix
