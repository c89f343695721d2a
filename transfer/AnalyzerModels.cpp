#include "AnalyzerModels.h"

#include "core/Catalogue.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kUnknownKindText = 1195;

constexpr std::array<qint32, 5> kDaxBaudRates{19200, 9600, 4800, 2400, 1200};
constexpr std::array<qint32, 1> kKelBaudRates{9600};

const std::array<AnalyzerModelInfo, 2> kModels{{
    {DaxAnalyzer, 1128, 8, kDaxBaudRates, 9, false, true},
    {KelAnalyzer, 1129, 7, kKelBaudRates, 4, true, false},
}};

constexpr std::array<DataKind, 13> kDataKinds{{
    {KelAnalyzer, 0, 1085, 4, "GetKelLog", 1137, 1183},
    {KelAnalyzer, 1, 1086, 12, "GetKelCal", 1138, 1184},
    {KelAnalyzer, 2, 1087, 5, "GetKelRoute_All", 1139, 1185},
    {KelAnalyzer, 3, 1243, 14, "GetKelRoute_New", 1245, 1244},
    {KelAnalyzer, 4, 1088, 7, "GetKelSetup", 1140, 1186},
    {DaxAnalyzer, 0, 1089, 9, "GetDaxLog", 1141, 1187},
    {DaxAnalyzer, 1, 1090, 2, "GetDaxLib", 1142, 1188},
    {DaxAnalyzer, 2, 1091, 21, "GetDaxSetup", 1143, 1189},
    {DaxAnalyzer, 3, 1092, 14, "GetDaxGen", 1144, 1190},
    {DaxAnalyzer, 4, 1093, 7, "GetDaxUserLib", 1145, 1191},
    {DaxAnalyzer, 5, 1094, 18, "GetDaxRptDef", 1146, 1192},
    {DaxAnalyzer, 6, 1095, 4, "GetDaxLoc", 1147, 1193},
    {DaxAnalyzer, 7, 1096, 16, "GetDaxSupLoc", 1148, 1194},
}};

constexpr std::size_t kKelKindCount = 5;

} // namespace

const AnalyzerModelInfo *findAnalyzerModel(qint32 model)
{
    if (model != DaxAnalyzer && model != KelAnalyzer)
        return nullptr;
    return &kModels[static_cast<std::size_t>(model)];
}

int dataBitsFor(qint32 model)
{
    return kModels[model == DaxAnalyzer ? DaxAnalyzer : KelAnalyzer].dataBits;
}

std::span<const DataKind> allDataKinds()
{
    return kDataKinds;
}

std::span<const DataKind> dataKinds(qint32 model)
{
    const std::span<const DataKind> all = kDataKinds;
    switch (model) {
    case KelAnalyzer:
        return all.first(kKelKindCount);
    case DaxAnalyzer:
        return all.subspan(kKelKindCount);
    default:
        return {};
    }
}

std::optional<quint8> codeForMenuIndex(qint32 model, int menuIndex)
{
    const std::span<const DataKind> kinds = dataKinds(model);
    if (menuIndex < 0 || static_cast<std::size_t>(menuIndex) >= kinds.size())
        return std::nullopt;
    return kinds[static_cast<std::size_t>(menuIndex)].code;
}

std::optional<quint8> codeForButtonKey(const QString &key)
{
    const auto found =
        std::find_if(kDataKinds.begin(), kDataKinds.end(),
                     [&](const DataKind &kind) { return key == QLatin1String(kind.buttonKey); });
    if (found == kDataKinds.end())
        return std::nullopt;
    return found->code;
}

quint8 getButtonCode(qint32 model)
{
    return model == KelAnalyzer ? kModels[KelAnalyzer].getButtonCode
                                : kModels[DaxAnalyzer].getButtonCode;
}

QString DataKindName(qint32 model, quint8 code)
{
    const std::span<const DataKind> kinds = dataKinds(model);
    const auto found = std::find_if(kinds.begin(), kinds.end(),
                                    [code](const DataKind &kind) { return kind.code == code; });
    return LoadText(found == kinds.end() ? kUnknownKindText : found->kindNameText);
}

QString DataKindName(quint8 code)
{
    return DataKindName(Config::Serial.Analyzer, code);
}
