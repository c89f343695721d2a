#pragma once

#include "core/SettingsRecords.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>

// The vocabulary of the serial transfers: the two analyzer models, the kinds of data each can
// send, the control code that requests each kind, the menu items and toolbar entries that lead
// to it, and the protocol bytes that are not data.

namespace Protocol {
constexpr char kAbort = 0x01;    // either side aborts the running transfer
constexpr char kAnnounce = 0x19; // PC to analyzer: a file follows
constexpr char kEnd = 0x1A;      // analyzer to PC: the transfer is complete
constexpr char kDropVT = 0x0B;   // analyzer to PC: line filler, never stored
constexpr char kDropDC3 = 0x13;  // analyzer to PC: flow control, never stored
// The one code for which a receive waits for the analyzer without a time limit.
constexpr quint8 kUntimedCode = 14;
} // namespace Protocol

struct AnalyzerModelInfo
{
    AnalyzerModel model;
    int displayNameText;               // the name in the window caption and the options dialog
    int dataBits;                      // on the serial line
    std::span<const qint32> baudRates; // offered in the options dialog, fastest first
    quint8 getButtonCode;              // what the toolbar button "Get" itself requests
    bool routeWizard;                  // Edit > Build Route File Template shown
    bool mendaloItems;                 // "Open with Mendalo" may be shown
};

// One kind of data the analyzer can send. The popup menu's receive items have the same index
// and caption as the Transfer menu's.
struct DataKind
{
    AnalyzerModel model;
    int menuIndex;         // in mnuTransferKEL / mnuPopupKEL or mnuTransferDax / mnuPopupDax
    int menuText;          // caption of the menu item
    quint8 code;           // control code that requests it
    const char *buttonKey; // entry of the "Get" button's drop-down list
    int buttonText;        // text of that entry
    int kindNameText;      // the kind's name, in the Save dialog's title
};

// Both models, DAX (0) first; nullptr for any other value.
const AnalyzerModelInfo *findAnalyzerModel(qint32 model);
// 8 data bits for the DAX analyzer, 7 for any other model value.
int dataBitsFor(qint32 model);

// All thirteen kinds in the order of the "Get" drop-down list: the five KEL kinds, then the
// eight DAX kinds.
std::span<const DataKind> allDataKinds();
// The kinds of one model in menu order; empty for an unknown model value.
std::span<const DataKind> dataKinds(qint32 model);

// The control code behind a receive menu item of that model; nothing for an index out of range.
std::optional<quint8> codeForMenuIndex(qint32 model, int menuIndex);
// The control code behind a "Get" drop-down entry; nothing for a key not in the list.
std::optional<quint8> codeForButtonKey(const QString &key);
// The code the "Get" button requests: 4 for the KEL analyzer, 9 otherwise.
quint8 getButtonCode(qint32 model);

// The name of the kind that code requests from that model; "Unknown Data File" when the model
// has no such code or the model value is unknown.
QString DataKindName(qint32 model, quint8 code);
// The same for the analyzer model selected in the settings.
QString DataKindName(quint8 code);
