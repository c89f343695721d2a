#pragma once

#include <QString>

// The folder the program makes its own temporary files in (the transfer log, a receive's data):
// GetTempDir's folder, or where others may write in it too (such as /tmp) the user's private
// subfolder "korvexzelmora-<uid>" of it, made with mode 0700 when missing, so another user's
// files there never get in the way. Another user can still put something of theirs in that
// subfolder's place before we make it: a fresh private folder beside it (mkdtemp) then serves
// instead, the same one for the rest of the run, and the user is told once.
class PrivateTempFolder
{
public:
    // Throws AppError 80040201h when no folder serves.
    QString path();
    // What the user is to be told of a fresh folder made in place of the usual one, the first
    // time only; "" otherwise.
    QString takeNotice();

private:
    // A new private folder beside blocked, the usual one that is in another's hands.
    QString freshFolder(const QString &blocked);

    QString m_fresh; // made by this run, when the usual one was in another's hands
    QString m_notice;
};
