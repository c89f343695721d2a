#include "ToolbarRouter.h"

#include "core/AppError.h"
#include "core/Catalogue.h"

namespace Transfer {

namespace {

// The number of a failure that brings none of its own.
constexpr qint32 kCommandFailed = kErrorBase + 3000;

} // namespace

void ToolbarRouter::route(ToolbarCommand command, std::function<void()> action)
{
    m_actions[command] = std::move(action);
}

void ToolbarRouter::click(const QString &key) const
{
    const auto routed = m_actions.find(toolbarCommand(key));
    if (routed == m_actions.end())
        return;
    const QString where = LoadText(Text::T2100_ToolbarButton).arg(key);
    try {
        routed->second();
    } catch (const AppError &error) {
        ShowError(where, error.error());
    } catch (const std::exception &error) {
        ShowError(where, PendingError{kCommandFailed, key, QString::fromLocal8Bit(error.what())});
    }
}

} // namespace Transfer
