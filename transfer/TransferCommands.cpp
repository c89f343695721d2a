#include "TransferCommands.h"

#include "AnalyzerModels.h"
#include "TransferController.h"
#include "TransferStatus.h"
#include "core/Config.h"
#include "platform/Beep.h"

namespace Transfer {

TransferCommands::TransferCommands(TransferController &controller, FileSelection selection)
    : m_controller(controller), m_selection(std::move(selection))
{
}

void TransferCommands::sendSelectedFile()
{
    if (transferRunning()) {
        platform::beep();
        return;
    }
    if (m_selection.gone())
        return;
    Config::SetCurrentFile(m_selection.path(), true);
    if (Config::Files.Current.isEmpty())
        platform::beep();
    else
        m_controller.TxStart(Config::Files.Current);
}

void TransferCommands::receiveItem(AnalyzerModel model, int index)
{
    if (const std::optional<quint8> code = codeForMenuIndex(model, index))
        m_controller.RequestData(*code);
}

void TransferCommands::getDefaultKind()
{
    m_controller.RequestData(getButtonCode(Config::Serial.Analyzer));
}

void TransferCommands::getKind(const QString &buttonKey)
{
    if (const std::optional<quint8> code = codeForButtonKey(buttonKey))
        m_controller.RequestData(*code);
}

} // namespace Transfer
