#include "TransferRecord.h"

#include "platform/NativeName.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFieldCount = 10;
constexpr int kSaveFieldCount = kFieldCount + 1; // a save's line names where it came from

QByteArray escaped(QByteArray field)
{
    return field.replace('%', "%25").replace('\t', "%09").replace('\r', "%0D").replace('\n', "%0A");
}

QByteArray unescaped(const QByteArray &field)
{
    return QByteArray::fromPercentEncoding(field);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

} // namespace

TransferRecord::TransferRecord(const QString &path) : m_path(path) {}

QString TransferRecord::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Korvex/transfers.log");
}

QByteArray TransferRecord::line(const TransferRecordEntry &entry)
{
    QList<QByteArray> fields{
        entry.when.toString(Qt::ISODate).toUtf8(),
        entry.model.toUtf8(),
        entry.direction.toUtf8(),
        entry.kind.toUtf8(),
        QByteArray("COM") + QByteArray::number(entry.port),
        NativeName::encode(entry.device),
        NativeName::encode(entry.file),
        QByteArray::number(entry.bytes),
        entry.sha256,
        entry.ending.toUtf8(),
    };
    if (!entry.savedFrom.isEmpty())
        fields << NativeName::encode(entry.savedFrom);
    QByteArray text;
    for (const QByteArray &field : fields) {
        if (!text.isEmpty())
            text += '\t';
        text += escaped(field);
    }
    return text + '\n';
}

std::optional<TransferRecordEntry> TransferRecord::parse(const QByteArray &line)
{
    const QList<QByteArray> fields = line.trimmed().split('\t');
    if ((fields.size() != kFieldCount && fields.size() != kSaveFieldCount) ||
        !fields[4].startsWith("COM"))
        return std::nullopt;
    TransferRecordEntry entry;
    entry.when = QDateTime::fromString(QString::fromUtf8(unescaped(fields[0])), Qt::ISODate);
    entry.model = QString::fromUtf8(unescaped(fields[1]));
    entry.direction = QString::fromUtf8(unescaped(fields[2]));
    entry.kind = QString::fromUtf8(unescaped(fields[3]));
    bool portNumber = false;
    bool byteCount = false;
    entry.port = fields[4].mid(3).toInt(&portNumber);
    entry.device = NativeName::decode(unescaped(fields[5]));
    entry.file = NativeName::decode(unescaped(fields[6]));
    entry.bytes = fields[7].toLongLong(&byteCount);
    entry.sha256 = fields[8];
    entry.ending = QString::fromUtf8(unescaped(fields[9]));
    if (fields.size() == kSaveFieldCount)
        entry.savedFrom = NativeName::decode(unescaped(fields[10]));
    if (!entry.when.isValid() || !portNumber || !byteCount)
        return std::nullopt;
    return entry;
}

bool TransferRecord::append(const TransferRecordEntry &entry, QString *error) const
{
    const QByteArray text = line(entry);
    const QByteArray native = NativeName::encode(m_path);
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
    int fd = ::open(native.constData(), flags, 0600);
    // The record's folder is made with its first line.
    if (fd < 0 && errno == ENOENT && QDir().mkpath(QFileInfo(m_path).absolutePath()))
        fd = ::open(native.constData(), flags, 0600);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    struct stat before = {};
    ::fstat(fd, &before);
    const ssize_t written = ::write(fd, text.constData(), static_cast<size_t>(text.size()));
    const int writeError = errno;
    const bool whole = written == text.size();
    // Part of a line would run into the next one: what did get written is taken back.
    if (!whole && written > 0)
        (void)::ftruncate(fd, before.st_size);
    const bool closed = ::close(fd) == 0;
    if (!whole)
        *error = systemError(written < 0 ? writeError : ENOSPC);
    else if (!closed)
        *error = systemError(errno);
    return whole && closed;
}

QList<TransferRecordEntry> TransferRecord::read() const
{
    QList<TransferRecordEntry> entries;
    // Whatever has been put in the record's place (a FIFO would wait for a writer for good),
    // only a regular file is read.
    const int fd =
        ::open(NativeName::encode(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
    if (fd < 0)
        return entries;
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return entries;
    }
    // The entry of each receive whose data is still in its temporary file, by that file.
    QHash<QString, qsizetype> unsaved;
    for (QByteArray text; !(text = file.readLine()).isEmpty();) {
        std::optional<TransferRecordEntry> entry = parse(text);
        if (!entry)
            continue;
        const auto received = unsaved.constFind(entry->savedFrom);
        if (!entry->savedFrom.isEmpty() && received != unsaved.cend()) {
            TransferRecordEntry &receive = entries[*received];
            receive.file = entry->file;
            receive.savedFrom = entry->savedFrom;
            unsaved.erase(received);
            continue;
        }
        if (entry->direction == QLatin1String("receive") && entry->savedFrom.isEmpty())
            unsaved.insert(entry->file, entries.size());
        entries << *entry;
    }
    return entries;
}
