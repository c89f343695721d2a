#include "TransferStatus.h"
#include "TransferState.h"

namespace Transfer {

bool transferRunning()
{
    return TransferMode != TransferState::Idle;
}

} // namespace Transfer
