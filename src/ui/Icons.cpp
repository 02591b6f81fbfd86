/*
 * Picks each tab's and button's icon from the desktop theme by name. When the theme lacks one, it
 * falls back to a picture under ":/icons/" in the built-in resources, which are registered on the
 * first icon request.
 */
#include "Icons.h"

// Outside any namespace, as the resource compiler's initialiser requires.
static void InitIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace tarnix {

namespace {

QIcon Themed(const char* themeName, const char* fallback) {
    // A static initialiser, so the resources are registered once, before the first fallback path
    // is looked up.
    static const bool loaded = (InitIconResources(), true);
    (void)loaded;
    return QIcon::fromTheme(themeName, QIcon(QString(":/icons/") + fallback));
}

} // namespace

QIcon TabIcon(TMainTab tab) {
    switch (tab) {
    case TMainTab::Apply:
        return Themed("document-edit", "apply.png");
    case TMainTab::Create:
        return Themed("document-new", "create.png");
    case TMainTab::About:
        return Themed("help-about", "about.png");
    }
    return {};
}

QIcon ActionIcon(TMainTab tab) {
    return tab == TMainTab::Apply ? Themed("dialog-ok-apply", "ok.png") : TabIcon(tab);
}

QIcon BrowseIcon() {
    return Themed("document-open", "open.png");
}

QIcon SaveIcon() {
    return Themed("document-save", "save.png");
}

} // namespace tarnix
