#include "DropFiles.h"
#include "FileUri.h"

#include <QMimeData>
#include <QtEndian>

namespace platform {

namespace {

constexpr quint32 kWideFlag = 0xFFFFFFFFu;

void appendUInt32(QByteArray &block, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    block.append(bytes, 4);
}

quint32 uint32At(const QByteArray &block, int offset)
{
    return qFromLittleEndian<quint32>(block.constData() + offset);
}

QByteArray header(bool wide)
{
    QByteArray block;
    appendUInt32(block, kDropFilesHeaderSize); // pFiles
    appendUInt32(block, 0);                    // pt.x
    appendUInt32(block, 0);                    // pt.y
    appendUInt32(block, 0);                    // fNC
    appendUInt32(block, wide ? kWideFlag : 0); // fWide
    return block;
}

void appendWide(QByteArray &block, const QString &text)
{
    for (const QChar c : text) {
        block.append(static_cast<char>(c.unicode() & 0xFF));
        block.append(static_cast<char>(c.unicode() >> 8));
    }
    block.append(2, '\0');
}

void appendNarrow(QByteArray &block, const QString &text)
{
    for (const QChar c : text)
        block.append(static_cast<char>(c.unicode() & 0xFF));
    block.append('\0');
}

QString wideText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(qFromLittleEndian<quint16>(bytes.constData() + i)));
    return text; // an odd last byte is no whole character
}

const QString kUriListFormat = QStringLiteral("text/uri-list");
const QString kGnomeFormat = QStringLiteral("x-special/gnome-copied-files");

// The local files a list of URIs names, one a line. Lines that name no local file are passed
// over: comments, other schemes and hosts, and the first line of a GNOME list ("copy" or
// "cut"; pasting always copies).
QStringList localFilesOf(const QByteArray &lines)
{
    QStringList paths;
    for (const QByteArray &line : lines.split('\n')) {
        if (line.startsWith('#'))
            continue;
        const std::optional<QString> path = localPathOfUri(line);
        if (path && !path->isEmpty())
            paths.append(*path);
    }
    return paths;
}

} // namespace

QByteArray buildDropFiles(const QStringList &paths, bool wide)
{
    QByteArray block = header(wide);
    for (const QString &path : paths) {
        if (wide)
            appendWide(block, path);
        else
            appendNarrow(block, path);
    }
    // The list's final NUL, then one spare byte the shell's blocks carry.
    block.append(wide ? 3 : 2, '\0');
    return block;
}

QStringList parseDropFiles(const QByteArray &block)
{
    if (block.size() < kDropFilesHeaderSize)
        return {};
    const quint32 listOffset = uint32At(block, 0);
    if (listOffset < kDropFilesHeaderSize || listOffset > static_cast<quint32>(block.size()))
        return {};
    const QByteArray list = block.mid(listOffset);
    const QString text = uint32At(block, 16) != 0 ? wideText(list) : QString::fromLatin1(list);
    QStringList paths;
    for (const QString &piece : text.split(QChar(0))) {
        if (piece.isEmpty())
            break;
        paths.append(piece);
    }
    return paths;
}

QString dropFilesFormat()
{
    return QStringLiteral("application/x-korvexzelmora-dropfiles");
}

QMimeData *dropFilesMimeData(const QByteArray &block)
{
    QByteArrayList uris;
    for (const QString &path : parseDropFiles(block))
        uris.append(fileUri(path));
    auto *data = new QMimeData;
    data->setData(dropFilesFormat(), block);
    QByteArray uriList;
    for (const QByteArray &uri : uris)
        uriList += uri + "\r\n";
    data->setData(kUriListFormat, uriList);
    data->setData(kGnomeFormat, QByteArray("copy\n") + uris.join('\n'));
    data->setData(QStringLiteral("application/x-kde-cutselection"), QByteArray("0"));
    return data;
}

QByteArray dropFilesOf(const QMimeData *data)
{
    if (!data)
        return {};
    if (data->hasFormat(dropFilesFormat()))
        return data->data(dropFilesFormat());
    // Another program's list: the standard one, else the GNOME one that some file managers
    // offer alone.
    for (const QString &format : {kUriListFormat, kGnomeFormat}) {
        if (!data->hasFormat(format))
            continue;
        const QStringList paths = localFilesOf(data->data(format));
        if (!paths.isEmpty())
            return buildDropFiles(paths, true);
    }
    return {};
}

} // namespace platform
