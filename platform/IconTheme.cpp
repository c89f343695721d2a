#include "IconTheme.h"

#include <QStringList>

namespace platform {

namespace {

const QString kSystemIconFolder = QStringLiteral("/usr/share/icons");
// Installed by scripts/install-deps.sh; carries the common action icons in PNG form.
const QString kFallbackTheme = QStringLiteral("Adwaita");

} // namespace

void prepareIconTheme()
{
    QStringList searchPaths = QIcon::themeSearchPaths();
    if (!searchPaths.contains(kSystemIconFolder)) {
        searchPaths << kSystemIconFolder;
        QIcon::setThemeSearchPaths(searchPaths);
    }
    QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    if (!fallbackPaths.contains(kSystemIconFolder)) {
        fallbackPaths << kSystemIconFolder;
        QIcon::setFallbackSearchPaths(fallbackPaths);
    }
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(kFallbackTheme);
    QIcon::setFallbackThemeName(kFallbackTheme);
}

} // namespace platform
