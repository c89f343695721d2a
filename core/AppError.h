#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// An error carries a number, the place that raised it and a message. Routines throw AppError;
// the routine that owns the operation catches it and reports it with ShowError or FatalError.

// Errors raised by the program itself are numbered from this base (80040000h).
constexpr qint32 kErrorBase = static_cast<qint32>(0x80040000u);

struct PendingError
{
    qint32 number = 0; // 0: nothing pending
    QString source;
    QString description;

    bool isPending() const { return number != 0; }
};

class AppError : public std::runtime_error
{
public:
    AppError(qint32 number, const QString &source, const QString &description);
    explicit AppError(const PendingError &error);

    const PendingError &error() const { return m_error; }
    qint32 number() const { return m_error.number; }
    const QString &source() const { return m_error.source; }
    const QString &description() const { return m_error.description; }

private:
    PendingError m_error;
};

// Warning box "Error <n> in <source>:" / description, titled "Error in <where>"; the program
// goes on. Does nothing when no error is pending.
void ShowError(const QString &where, const PendingError &error);

// Critical box titled "Run-time error in <where>", then the program ends at once: no shut-down,
// nothing saved. Does nothing when no error is pending.
void FatalError(const QString &where, const PendingError &error);

// What FatalError does after its box; tests install a handler that throws instead of exiting.
using FatalExitHandler = std::function<void()>;
void setFatalExitHandler(FatalExitHandler handler);
