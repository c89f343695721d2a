#include "DeviceTest.h"

#include "TransferStatus.h"
#include "core/Catalogue.h"
#include "platform/Prompt.h"
#include "platform/SerialPort.h"

namespace Transfer {

bool deviceOpens(const QString &device)
{
    if (transferRunning()) {
        platform::prompt().message(platform::MessageIcon::Critical, platform::MessageButtons::Ok,
                                   LoadText(Text::T1174_CanNotCallTestPort),
                                   LoadText(Text::T1109_ProgramError));
        return false;
    }
    platform::SerialPort port;
    port.setDevice(device);
    const bool opened = port.OpenPort();
    if (opened)
        port.ClosePort();
    return opened;
}

} // namespace Transfer
