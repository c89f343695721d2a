#pragma once

// What the serial line is doing. Every command that could disturb a transfer checks it: transfer
// commands beep while one runs, and the tree and the list are disabled. The rest of the program
// reads it here; only the transfers change it (TransferState.h).
enum class TransferState { Idle = 0, Receiving = 1, Sending = 2 };

namespace Transfer {

bool transferRunning();

} // namespace Transfer
