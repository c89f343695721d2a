#include "RouteFieldTypes.h"

#include <algorithm>
#include <array>

namespace route {

namespace {

// Literals with nothing to destroy: a template is still written when the display is lost and
// the program is ended by exit(), after which statics first made once the program had started
// are gone (SessionEnd.XServerGoneWithTheWizardOpenKeepsTheUnsavedTemplate wrote "?" for every
// type letter while this was a static list).
constexpr std::array<QLatin1String, 8> kSlotTypeNames = {
    QLatin1String("None"),           QLatin1String("String"),         QLatin1String("Pick List"),
    QLatin1String("Number"),         QLatin1String("Hidden Key"),     QLatin1String("Leak Rate"),
    QLatin1String("Dead Band Rate"), QLatin1String("Response Factor")};

} // namespace

const QStringList &slotTypeChoices()
{
    static const QStringList choices(kSlotTypeNames.begin(), kSlotTypeNames.end());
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
    const auto named = std::find(kSlotTypeNames.begin(), kSlotTypeNames.end(), name);
    return named == kSlotTypeNames.end() ? FieldType::Unknown
                                         : static_cast<FieldType>(named - kSlotTypeNames.begin());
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
