#pragma once

#include <QString>

// What a technician's folders hold: analyzer data and text mostly, some pictures and documents,
// a few files whose name says nothing, programs and launchers. Makes folder (once) with count
// such files.
void makeMixedFolder(const QString &folder, int count);

// A folder for the benches' large folders and files, made once and kept between runs: beside
// the bench programs in the build tree, out of the source tree and of the user's own folders.
QString benchCacheFolder();
