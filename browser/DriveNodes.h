#pragma once

#include "platform/Volumes.h"

#include <QString>

namespace browser {

// A root node of the folder tree, made from a mounted volume by the drive-kind table.
struct DriveNode
{
    QString key;              // the root's key: it ends with "/"
    QString text;             // label, a blank, the mount point in parentheses: "Hard Drive (/)"
    QString image;            // key of the drive's picture
    bool readFolders = false; // whether the root's folders are read when the tree is built
};

DriveNode driveNodeFor(const platform::Volume &volume);

} // namespace browser
