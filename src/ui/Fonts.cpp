/*
 * Builds the window and credits fonts from a preferred family when it is installed, else from a
 * system font of the matching kind, both at kFontPixels.
 */
#include "Fonts.h"

#include <QFontDatabase>

namespace tarnix {

namespace {

QFont PreferredFont(const char* family, QFontDatabase::SystemFont fallback) {
    QFont font =
        QFontDatabase::hasFamily(family) ? QFont(family) : QFontDatabase::systemFont(fallback);
    // Set in pixels, so the height does not follow the screen's resolution.
    font.setPixelSize(kFontPixels);
    return font;
}

} // namespace

QFont WindowFont() {
    return PreferredFont("Tahoma", QFontDatabase::GeneralFont);
}

QFont CreditsFont() {
    return PreferredFont("Lucida Console", QFontDatabase::FixedFont);
}

} // namespace tarnix
