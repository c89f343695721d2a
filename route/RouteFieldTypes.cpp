#include "RouteFieldTypes.h"

namespace route {

const QStringList &slotTypeChoices()
{
    static const QStringList choices = {
        QStringLiteral("None"),           QStringLiteral("String"),
        QStringLiteral("Pick List"),      QStringLiteral("Number"),
        QStringLiteral("Hidden Key"),     QStringLiteral("Leak Rate"),
        QStringLiteral("Dead Band Rate"), QStringLiteral("Response Factor")};
    return choices;
}

QString tagTypeName()
{
    return QStringLiteral("Tag");
}

FieldType fieldTypeOf(const QString &name)
{
    if (name == tagTypeName())
        return FieldType::Tag;
    const qsizetype position = slotTypeChoices().indexOf(name);
    return position < 0 ? FieldType::Unknown : static_cast<FieldType>(position);
}

bool isUsedType(const QString &name)
{
    return !name.isEmpty() && fieldTypeOf(name) != FieldType::None;
}

bool isSingleUse(FieldType type)
{
    return type == FieldType::HiddenKey || type == FieldType::LeakRate ||
           type == FieldType::DeadBandRate || type == FieldType::ResponseFactor;
}

char typeLetter(FieldType type)
{
    switch (type) {
    case FieldType::Tag:
        return 'T';
    case FieldType::String:
        return 'S';
    case FieldType::PickList:
        return 'P';
    case FieldType::Number:
        return 'N';
    case FieldType::HiddenKey:
        return 'H';
    case FieldType::LeakRate:
        return 'L';
    case FieldType::DeadBandRate:
        return 'D';
    case FieldType::ResponseFactor:
        return 'R';
    case FieldType::None:
    case FieldType::Unknown:
        break;
    }
    return '?';
}

char sampleCharacter(FieldType type)
{
    switch (type) {
    case FieldType::Number:
    case FieldType::LeakRate:
    case FieldType::DeadBandRate:
    case FieldType::ResponseFactor:
        return '0';
    default:
        return 'X';
    }
}

} // namespace route
