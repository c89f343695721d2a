#pragma once

// What the serial line is doing. Every command that could disturb a transfer checks it: transfer
// commands beep while one runs, and the tree and the list are disabled.
enum class TransferState { Idle = 0, Receiving = 1, Sending = 2 };

namespace Transfer {

inline TransferState TransferMode = TransferState::Idle;

inline bool transferRunning()
{
    return TransferMode != TransferState::Idle;
}

} // namespace Transfer
