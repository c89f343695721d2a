#include "FileMatchCheck.h"

#include "platform/NativeName.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kBlock = 1024 * 1024; // hashed per turn of the event loop

} // namespace

FileMatchCheck::FileMatchCheck(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &FileMatchCheck::step);
}

void FileMatchCheck::start(const QList<Item> &items)
{
    m_items = items;
    m_index = -1;
    m_file.reset();
    m_timer.start(0);
}

// Opens the next item's file, telling at once about one that is gone.
void FileMatchCheck::next()
{
    while (++m_index < m_items.size()) {
        const int fd =
            ::open(NativeName::encode(m_items[m_index].path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            emit checked(m_index, Match::Missing);
            continue;
        }
        m_file = std::make_unique<QFile>();
        m_file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        m_hash.reset();
        m_left = m_items[m_index].prefix;
        return;
    }
    m_timer.stop();
    emit finished();
}

void FileMatchCheck::step()
{
    if (!m_file) {
        next();
        return;
    }
    const bool wholeFile = m_left < 0;
    const qint64 wanted = wholeFile ? kBlock : std::min(kBlock, m_left);
    const QByteArray block = m_file->read(wanted);
    m_hash.addData(block);
    if (!wholeFile)
        m_left -= block.size();
    if (block.size() == wanted && wanted > 0 && (wholeFile || m_left > 0))
        return;
    const bool same = m_hash.result().toHex() == m_items[m_index].sha256;
    m_file.reset();
    emit checked(m_index, same ? Match::Matches : Match::Changed);
}
