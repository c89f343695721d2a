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
    // The URIs are built from the paths' bytes: QUrl would turn a byte that is not UTF-8 into
    // U+FFFD, and the other program would look for a file that is not there.
    QByteArrayList uris;
    for (const QString &path : parseDropFiles(block))
        uris.append(fileUri(path));
    auto *data = new QMimeData;
    data->setData(dropFilesFormat(), block);
    data->setData(QStringLiteral("text/uri-list"),
                  uris.isEmpty() ? QByteArray() : uris.join("\r\n") + "\r\n");
    data->setData(QStringLiteral("x-special/gnome-copied-files"),
                  QByteArray("copy\n") + uris.join('\n'));
    data->setData(QStringLiteral("application/x-kde-cutselection"), QByteArray("0"));
    return data;
}

QByteArray dropFilesOf(const QMimeData *data)
{
    if (!data)
        return {};
    if (data->hasFormat(dropFilesFormat()))
        return data->data(dropFilesFormat());
    QStringList paths = localPathsOfUriList(data->data(QStringLiteral("text/uri-list")));
    // Some file managers offer only their own list: "copy" or "cut" on the first line, then one
    // URI a line. Pasting always copies, so the word is passed over with the other non-URIs.
    if (paths.isEmpty())
        paths = localPathsOfUriList(data->data(QStringLiteral("x-special/gnome-copied-files")));
    if (paths.isEmpty())
        return {};
    return buildDropFiles(paths, true);
}

} // namespace platform
