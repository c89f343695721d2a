#pragma once

#include "CommandState.h"

#include <QString>
#include <functional>
#include <map>

namespace Transfer {

// The toolbar's routing: a click on a button runs the command routed to the button's key. A key
// the toolbar does not know, or a command nobody routed, does nothing. A command that fails is
// reported in the program's error box, naming the button; the toolbar goes on working.
class ToolbarRouter
{
public:
    void route(ToolbarCommand command, std::function<void()> action);
    void click(const QString &key) const;

private:
    std::map<ToolbarCommand, std::function<void()>> m_actions;
};

} // namespace Transfer
