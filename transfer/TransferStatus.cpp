#include "TransferStatus.h"
#include "TransferState.h"

namespace Transfer {

TransferState transferMode()
{
    return TransferMode;
}

bool transferRunning()
{
    return TransferMode != TransferState::Idle;
}

} // namespace Transfer
