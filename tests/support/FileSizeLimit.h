#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file this process writes may grow past the limit: the write fails with
// EFBIG instead of raising SIGXFSZ. It stops root as well, where permissions would not.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Whether the limit could be set.
    bool active() const { return m_active; }

private:
    void (*m_oldHandler)(int);
    rlimit m_old = {};
    bool m_active = false;
};
