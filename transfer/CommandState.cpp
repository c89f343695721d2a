#include "CommandState.h"

#include "AnalyzerModels.h"
#include "core/Catalogue.h"

#include <QFileInfo>
#include <algorithm>

namespace Transfer {

namespace {

constexpr int kProductNameText = 1060;

} // namespace

CommandState commandStateFor(qint32 analyzer, const QString &mendaloPath)
{
    const AnalyzerModelInfo &model =
        *findAnalyzerModel(analyzer == DaxAnalyzer ? DaxAnalyzer : KelAnalyzer);
    CommandState state;
    state.caption =
        LoadText(kProductNameText) + QStringLiteral(" - ") + LoadText(model.displayNameText);
    state.receiveModel = model.model;
    state.routeBuilderVisible = model.routeWizard;
    state.mendaloVisible =
        model.mendaloItems && !mendaloPath.isEmpty() && QFileInfo(mendaloPath).isFile();
    return state;
}

bool CommandState::showsButtonEntry(const QString &buttonKey) const
{
    const std::span<const DataKind> kinds = dataKinds(receiveModel);
    return std::any_of(kinds.begin(), kinds.end(), [&](const DataKind &kind) {
        return buttonKey == QLatin1String(kind.buttonKey);
    });
}

ToolbarCommand toolbarCommand(const QString &key)
{
    static const struct
    {
        const char *key;
        ToolbarCommand command;
    } buttons[] = {
        {"Send", ToolbarCommand::Send},
        {"Get", ToolbarCommand::Get},
        {"Abort", ToolbarCommand::Abort},
        {"New", ToolbarCommand::New},
        {"Open", ToolbarCommand::Open},
        {"Print", ToolbarCommand::Print},
        {"Mendalo", ToolbarCommand::Mendalo},
        {"Copy", ToolbarCommand::Copy},
        {"Paste", ToolbarCommand::Paste},
        {"Delete", ToolbarCommand::Delete},
        {"View Large Icons", ToolbarCommand::ViewLargeIcons},
        {"View Small Icons", ToolbarCommand::ViewSmallIcons},
        {"View List", ToolbarCommand::ViewList},
        {"View Details", ToolbarCommand::ViewDetails},
        {"Help", ToolbarCommand::Help},
    };
    for (const auto &button : buttons) {
        if (key == QLatin1String(button.key))
            return button.command;
    }
    return ToolbarCommand::None;
}

int viewModeFor(ToolbarCommand command)
{
    switch (command) {
    case ToolbarCommand::ViewLargeIcons:
        return 0;
    case ToolbarCommand::ViewSmallIcons:
        return 1;
    case ToolbarCommand::ViewList:
        return 2;
    case ToolbarCommand::ViewDetails:
        return 3;
    default:
        return -1;
    }
}

} // namespace Transfer
