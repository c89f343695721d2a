#pragma once

#include "platform/Prompt.h"
#include "route/RouteTemplate.h"

#include <QString>

// Fills a field slot as the user does: type chosen from its list, then width and label typed
// and left.
void fillField(route::RouteTemplate &t, int slot, const QString &type, const QString &width,
               const QString &label, bool editable = true);

// Adds items to the pick list at position index, as typed into the entry box.
void addItems(route::RouteTemplate &t, int index, const QStringList &items);

// Places a field on the display: chosen, then line, start column and length typed.
void placeField(route::RouteTemplate &t, int row, const QString &field, const QString &line,
                const QString &start, const QString &length, bool rightJustified = false);

// The template of the worked example: run ID 42, Tag, Area, Unit, LeakRate and a comment,
// LeakSource and Unit with items, three rows on the display without overlap.
void buildWorkedExample(route::RouteTemplate &t);

// The file the worked example gives.
QByteArray workedExampleFile();

// Answers every question with Yes: the save checks then let overlap and an empty display pass.
class YesPrompt : public platform::Prompt
{
public:
    platform::Answer ask(const platform::MessageRequest &) override
    {
        return platform::Answer::Yes;
    }
    std::optional<QString> saveFile(const platform::SaveFileRequest &) override { return {}; }
    std::optional<QString> openFile(const platform::OpenFileRequest &) override { return {}; }
};
