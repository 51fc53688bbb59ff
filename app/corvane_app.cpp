#include "app/corvane_app.h"

#include "app/command_line.h"
#include "platform/display_probe.h"
#include "platform/install_layout.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/trace.h"
#include "platform/tray_host.h"
#include "platform/window_activation.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace corvane {

namespace {

// Said on stderr before "Chipset not supported", which cannot say why: a
// machine without readable sensors can still run the simulated chip.
void PrintNoChipHint() {
    const char* simulate = std::getenv("SENVIK_SIMULATE");
    if (simulate && *simulate) {
        std::fprintf(stderr, "corvane: the simulated chip of SENVIK_SIMULATE=%s was refused\n",
                     simulate);
    } else {
        // The demo scenario ships in res/, which is where the program runs
        // from for its help page; from the source tree it is one folder down.
        // An installed program has it in its data folder.
        QByteArray path("<source tree>/res/demo/w83627hf.sim");
        QStringList candidates{QStringLiteral("demo/w83627hf.sim"),
                               QStringLiteral("res/demo/w83627hf.sim")};
        if (const std::string data = InstalledDataDir(); !data.empty()) {
            candidates.prepend(QString::fromStdString(data) + QStringLiteral("/demo/w83627hf.sim"));
        }
        for (const QString& candidate : candidates) {
            const QFileInfo demo(candidate);
            if (demo.isFile()) {
                path = demo.absoluteFilePath().toLocal8Bit();
                break;
            }
        }
        const QByteArray program = QCoreApplication::arguments().value(0).toLocal8Bit();
        std::fprintf(stderr,
                     "corvane: no sensor chip found; load the board's sensor driver and check "
                     "that `sensors` shows its values.\n"
                     "corvane: to try Corvane with the simulated chip, start it as\n"
                     "    SENVIK_SIMULATE=%s %s\n",
                     path.constData(), program.isEmpty() ? "corvane" : program.constData());
    }
    std::fflush(stderr);
}

}  // namespace

CCorvaneApp::CCorvaneApp() {
    TraceLine("CCorvaneApp::CCorvaneApp()");
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) {
        arguments.push_back(all[i].toLocal8Bit().toStdString());
    }
    CommandLine options;
    std::string usageError;
    if (!ParseCommandLine(arguments, &options, &usageError)) {
        std::fprintf(stderr, "corvane: %s\n", usageError.c_str());
        std::exit(2);
    }
    metricsDirOption_ = options.metricsDir;

    instanceLock_ = std::make_unique<InstanceLock>(kInstanceLockName);
    singleInstance = instanceLock_->Held();
    TraceLine("singleInstance=%d", singleInstance ? 1 : 0);
    if (!singleInstance) {
        return;
    }

    TraceLine("GetDesktopWindow");
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < 8) {
        FatalError(QStringLiteral(
            "Minimum requirement for this application should be at least 256 colors"));
    }

    TraceLine("LoadLibrary_SENVIK.DLL");
    std::string missing;
    std::string loaderError;
    RequireLibrary(sensors_.Load(kSensorLibraryFile, &missing, &loaderError), "SENVIK.DLL", missing,
                   loaderError);

    DetectChip();
    engine3D_ = DisplayOffersOpenGL();
}

CCorvaneApp::~CCorvaneApp() = default;

void CCorvaneApp::DetectChip() {
    const SensorEntryPoints& api = sensors_.Api();
    TraceLine("DRV_OpenDevFile");
    if (api.openDevFile() == 0) {
        PrintNoChipHint();
        FatalError(QStringLiteral("Chipset not supported"));
    }
    TraceLine("DRV_Initial");
    ChipInfo info{};
    if (api.initial(&info) == 0) {
        PrintNoChipHint();
        FatalError(QStringLiteral("Chipset not supported"));
    }
    info.chipName[sizeof info.chipName - 1] = '\0';
    chip_ = info;

    const char* chipName = nullptr;
    ChipIndex index = ChipIndexFromId(info.chipId, &chipName);
    if (chipName) {
        TraceLine("%s", chipName);
    }
    TraceLine("BusInterface=%d", info.busInterface);
    // The base is a 16-bit field; the trace shows it widened with its sign.
    TraceLine("iobase=0x%x", static_cast<unsigned>(static_cast<int>(info.ioBase)));
    TraceLine("b.ChipID=0x%x", info.chipId);
    TraceLine("ChipStr=<%s>", info.chipName);
    TraceLine("Index=<%d>", static_cast<int>(index));

    // The first reading tells the Generic row which of the chip's limits are
    // limits at all.
    const MachineFacts facts = ReadMachineFacts(api, ReadAllChannels(api));
    activeChannels_ = ActiveChannelsOf(index, api.channelLimits, &facts);

    // A board that lacks a channel must never show, warn or offer shutdown
    // for it, whatever the chip's row says.
    if (api.channelPresent) {
        for (int channel = 0; channel < kChannelCount; ++channel) {
            if (activeChannels_[channel].supported != 0.0 && api.channelPresent(channel) == 0) {
                activeChannels_[channel].supported = 0.0;
                TraceLine("Channel %d not present", channel);
            }
        }
    }
}

bool CCorvaneApp::InitInstance(const FrameFactory& makeFrame) {
    TraceLine("CCorvaneApp::InitInstance()");
    if (!singleInstance) {
        // The running instance shows its window; this one ends silently.
        AskInstanceToShow(kInstanceLockName);
        return false;
    }

    std::string error;
    std::string dir = ResolveStateDir(&error);
    if (dir.empty()) {
        FatalError(QString::fromStdString(error));
    }
    std::string path = dir + "/registry.db";
    store_ = SqliteValueStore::Open(path, &error);
    if (!store_) {
        FatalError(QString::fromStdString(error));
    }
    settings_ =
        std::make_unique<MonitorSettings>(*store_, activeChannels_, [](const std::string& message) {
            std::fprintf(stderr, "corvane: %s\n", message.c_str());
            TraceLine("%s", message.c_str());
        });
    if (!settings_->StartUp(activeChannels_)) {
        // The store's own text names the file and says what went wrong.
        FatalError(QString::fromStdString(settings_->Error()));
    }

    context_ = std::make_unique<MonitorContext>(
        MonitorContext{activeChannels_, readings_, *settings_, sensors_.Api(), engine3D_});
    context_->metricsFolder =
        MetricsFolder(metricsDirOption_, settings_->ReadText(kMetricsExportFolderName),
                      QDir::currentPath().toLocal8Bit().toStdString());
    context_->chip = chip_;
    mainFrame_ = makeFrame(*context_);
    if (!mainFrame_) {
        return false;
    }
    mainFrame_->hide();
    mainFrame_->update();

    // A later start of the program brings the window up as the tray
    // double-click does; on a desktop without a tray host that is the only
    // way back to a hidden window.
    QWidget* frame = mainFrame_.get();
    QObject::connect(instanceLock_.get(), &InstanceLock::ShowRequested, frame,
                     [frame] { BringToFront(frame); });
    instanceLock_->StartListening();
    // Without a tray host there is no icon to open the window from, so it
    // shows at once.  The icon exists all the same and docks when a host
    // appears.
    if (!TrayHostAvailable()) {
        TraceLine("No tray host");
        BringToFront(frame);
    }
    return true;
}

int CCorvaneApp::ExitInstance(int code) {
    TraceLine("CCorvaneApp::ExitInstance()");
    mainFrame_.reset();
    if (sensors_.IsLoaded()) {
        sensors_.Api().closeDevFile();
        sensors_.Unload();
    }
    return code;
}

}  // namespace corvane
