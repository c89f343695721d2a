#pragma once

#include <QString>

// What a technician's folders hold: analyzer data and text mostly, some pictures and documents,
// a few files whose name says nothing, programs and launchers. Makes folder (once) with count
// such files.
void makeMixedFolder(const QString &folder, int count);
