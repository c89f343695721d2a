#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

namespace platform {

// The shell's file-list block (clipboard format 15, CF_HDROP) as the clipboard and drag data
// carry it: a 20-byte DROPFILES header (pFiles, pt.x, pt.y, fNC, fWide, little-endian) and the
// paths, each ended by a NUL character, the list ended by one more.

constexpr int kDropFilesHeaderSize = 20;

// Builds the block for paths. wide: UTF-16LE paths and fWide 0xFFFFFFFF, the block one byte
// longer than the list (zero); narrow: the low byte of each character, fWide 0, and the list
// ends with three NUL bytes for a single path.
QByteArray buildDropFiles(const QStringList &paths, bool wide);

// The paths of a block, in order, up to the first empty one. Blocks from other programs are
// outside data: a block too short for its header, a pFiles outside the block or a list without
// its final NULs gives what can be read inside the block, never more.
QStringList parseDropFiles(const QByteArray &block);

// The block's own format on our clipboard and drag data.
QString dropFilesFormat();

// Clipboard and drag data holding the block, offered to other programs also as text/uri-list,
// x-special/gnome-copied-files and application/x-kde-cutselection (a copy, never a cut).
QMimeData *dropFilesMimeData(const QByteArray &block);

// The file-list block of data: our own block, else one built from the local files of its
// text/uri-list or, failing that, its x-special/gnome-copied-files; empty when it holds no file
// list.
QByteArray dropFilesOf(const QMimeData *data);

} // namespace platform
