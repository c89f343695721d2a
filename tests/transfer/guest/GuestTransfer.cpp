// The transfer code on a real serial driver, inside the test guest: runs one receive, one send or
// one adapter watch against the device named, as the main window drives them, and writes what
// the user would have seen (the boxes, the status, the saved file, the offer) into a folder the
// host reads. It judges nothing: the host's test holds the simulated analyzer's copy and log.
//
//   kz-guest-transfer receive DEVICE kel|dax CODE FOLDER
//   kz-guest-transfer send DEVICE kel|dax FILE FOLDER
//   kz-guest-transfer offer MISSING_DEVICE FOLDER
//
// FOLDER gets "result.json" last: {"started", "status", "boxes": [{"title", "text"}], "offer",
// "stored"}; a receive saves into FOLDER/saved, and every transfer leaves its line in
// FOLDER/transfers.log. A file "FOLDER/watching" says the adapter watch has had its first look.
#include "core/Config.h"
#include "platform/Prompt.h"
#include "transfer/AdapterWatch.h"
#include "transfer/TransferController.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

// How long one run may take before it reports what it has: far more than any case needs.
constexpr int kRunLimitMs = 180000;

// Answers every box with its first button and every Save dialog with FOLDER/saved, and keeps
// what they said.
class RecordingPrompt : public platform::Prompt
{
public:
    explicit RecordingPrompt(QString savePath) : m_savePath(std::move(savePath))
    {
        platform::setPrompt(this);
    }
    ~RecordingPrompt() override { platform::setPrompt(nullptr); }

    platform::Answer ask(const platform::MessageRequest &request) override
    {
        boxes.append(QJsonObject{{"title", request.title}, {"text", request.text}});
        switch (request.buttons) {
        case platform::MessageButtons::YesNo:
        case platform::MessageButtons::YesNoCancel:
            return platform::Answer::Yes;
        case platform::MessageButtons::RetryCancel:
            return platform::Answer::Cancel;
        default:
            return platform::Answer::Ok;
        }
    }

    std::optional<QString> saveFile(const platform::SaveFileRequest &) override
    {
        return m_savePath;
    }
    std::optional<QString> openFile(const platform::OpenFileRequest &) override
    {
        return std::nullopt;
    }

    QJsonArray boxes;

private:
    QString m_savePath;
};

qint32 modelNamed(const QString &name)
{
    return name == QLatin1String("dax") ? DaxAnalyzer : KelAnalyzer;
}

// COM1 of that model stands for the device.
void useDevice(const QString &device, qint32 model)
{
    Config::Serial.Analyzer = model;
    Config::Serial.Compat = false;
    Config::Serial.Models[static_cast<std::size_t>(model)].Port = 1;
    Config::Serial.PortDevices[0] = device;
}

bool writeResult(const QString &folder, QJsonObject result, const RecordingPrompt &prompt)
{
    result.insert("boxes", prompt.boxes);
    QFile file(folder + "/result.json");
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(result).toJson()) > 0 &&
           file.flush();
}

int transfer(const QStringList &arguments)
{
    const bool receive = arguments.at(0) == QLatin1String("receive");
    const QString folder = arguments.at(4);
    RecordingPrompt prompt(folder + "/saved");
    useDevice(arguments.at(1), modelNamed(arguments.at(2)));

    TransferTimings timings;
    timings.inactivityMs = 15000; // the guest is an emulated machine: slow, never idle that long
    TransferController controller(timings);
    controller.setRecord(TransferRecord(folder + "/transfers.log"));
    controller.setSelectedFolder([folder] { return folder; });
    controller.setSelectedFile([] { return QString(); });
    controller.setFilePathHandler([](const QString &) {});
    controller.SetIdle();
    controller.InitCommX();

    QJsonObject result;
    QObject::connect(&controller, &TransferController::statusText,
                     [&result](const QString &text) { result.insert("status", text); });
    QObject::connect(&controller, &TransferController::transferEnded, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const bool started = receive ? controller.RxStart(static_cast<quint8>(arguments.at(3).toUInt()))
                                 : controller.TxStart(arguments.at(3));
    result.insert("started", started);
    if (started) {
        QTimer::singleShot(kRunLimitMs, qApp, [&result] {
            result.insert("timedOut", true);
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
    }
    controller.ShutDown();
    return writeResult(folder, result, prompt) ? 0 : 1;
}

// Waits for the one adapter to come while the selected analyzer's port stands for a device
// that is missing, and accepts the offer as a user would.
int offer(const QStringList &arguments)
{
    const QString folder = arguments.at(2);
    RecordingPrompt prompt(QString{});
    useDevice(arguments.at(1), KelAnalyzer);
    AdapterWatch watch(QStringLiteral("/dev"));
    watch.lookAtStart();
    QFile(folder + "/watching").open(QIODevice::WriteOnly);

    QJsonObject result;
    QObject::connect(&watch, &AdapterWatch::offered, qApp, [&](const QString &question) {
        result.insert("offer", question);
        watch.acceptOffer();
        result.insert("stored", Config::Serial.PortDevices[0]);
        QCoreApplication::quit();
    });
    QTimer::singleShot(kRunLimitMs, qApp, [&result] {
        result.insert("timedOut", true);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return writeResult(folder, result, prompt) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool isTransfer = arguments.size() == 5 && (arguments.at(0) == QLatin1String("receive") ||
                                                      arguments.at(0) == QLatin1String("send"));
    if (isTransfer)
        return transfer(arguments);
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String("offer"))
        return offer(arguments);
    std::fputs("usage: kz-guest-transfer receive|send DEVICE kel|dax CODE|FILE FOLDER\n"
               "       kz-guest-transfer offer MISSING_DEVICE FOLDER\n",
               stderr);
    return 2;
}
