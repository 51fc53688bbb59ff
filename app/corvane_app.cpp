#include "corvane_app.h"

#include "platform/display_probe.h"
#include "instance_lock.h"
#include "message_box.h"
#include "trace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace corvane {

CCorvaneApp::CCorvaneApp() {
    TraceLine("CCorvaneApp::CCorvaneApp()");
    singleInstance = AcquireInstanceLock(kInstanceLockName);
    TraceLine("singleInstance=%d", singleInstance ? 1 : 0);
    if (!singleInstance) {
        return;
    }

    TraceLine("GetDesktopWindow");
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < 8) {
        FatalError(QStringLiteral("Minimum requirement for this application should be at least 256 colors"));
    }

    TraceLine("LoadLibrary_SENVIK.DLL");
    std::string missing;
    std::string loaderError;
    switch (sensors_.Load(kSensorLibraryFile, &missing, &loaderError)) {
    case SensorLibrary::LoadStatus::Ok:
        break;
    case SensorLibrary::LoadStatus::NotFound:
        if (!loaderError.empty()) {
            std::fprintf(stderr, "corvane: %s\n", loaderError.c_str());
        }
        FatalError(QStringLiteral("Libary file SENVIK.DLL not found!"));
    case SensorLibrary::LoadStatus::MissingEntryPoint:
        FatalError(QStringLiteral("Libary file SENVIK.DLL has no entry point %1!")
                       .arg(QString::fromStdString(missing)));
    }

    DetectChip();
    engine3D_ = DisplayOffersOpenGL();
}

CCorvaneApp::~CCorvaneApp() = default;

void CCorvaneApp::DetectChip() {
    const SensorEntryPoints& api = sensors_.Api();
    TraceLine("DRV_OpenDevFile");
    if (api.openDevFile() == 0) {
        FatalError(QStringLiteral("Chipset not supported"));
    }
    TraceLine("DRV_Initial");
    ChipInfo info{};
    if (api.initial(&info) == 0) {
        FatalError(QStringLiteral("Chipset not supported"));
    }
    info.chipName[sizeof info.chipName - 1] = '\0';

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

    activeChannels_ = kChipDefaults[index];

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
    settings_ = std::make_unique<MonitorSettings>(
        *store_, activeChannels_, [](const std::string& message) {
            std::fprintf(stderr, "corvane: %s\n", message.c_str());
            TraceLine("%s", message.c_str());
        });
    if (!settings_->StartUp(activeChannels_)) {
        FatalError(QStringLiteral("The settings store %1 cannot be written: %2")
                       .arg(QString::fromStdString(path), QString::fromStdString(settings_->Error())));
    }

    context_ = std::make_unique<MonitorContext>(
        MonitorContext{activeChannels_, readings_, *settings_, sensors_.Api(), engine3D_});
    mainFrame_ = makeFrame(*context_);
    if (!mainFrame_) {
        return false;
    }
    mainFrame_->hide();
    mainFrame_->update();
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
