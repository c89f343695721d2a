#pragma once

#include <QString>

// The program's version information, set by the build.

// Major, minor and revision joined by ".": "1.1.1".
QString ProgramVersion();

// The legal notice of the version information.
QString LegalNotice();

// The version as the splash and the About box show it: the caption, a blank, the version.
QString VersionText(const QString &caption);
