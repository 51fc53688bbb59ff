/*
 * Lists memory banks from the DMI tables as fixed-column text lines in a list widget, with a red
 * column header painted on the frame above it. ReadMemoryModules uses the memory device records
 * and turns to the memory slot records only when there are none. MemoryLine lays out each bank in
 * a line of kMemoryLineLength characters. The default constructor keeps the library alive only for
 * the read, and Build then creates the hidden list.
 */
#include "ui/pages/memory_module_page.h"

#include <QListWidget>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace corvane {

namespace {

// Copies text into line at column, without its end, never past `end`.
void Put(std::string& line, int column, const std::string& text, int end = kMemoryLineLength) {
    // Characters at or past end are dropped, so a long text never runs into the next column.
    for (int k = 0; k < static_cast<int>(text.size()) && column + k < end; ++k) {
        line[column + k] = text[k];
    }
}

std::string Format(const char* format, int value) {
    char text[32];
    // snprintf cuts the text at 31 characters.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

std::string MemoryLine(int index, int maxSizeMB, const MemoryBank& bank) {
    std::string line(kMemoryLineLength, ' ');
    // The maximum size centres on column 14; a device table without a
    // memory controller has none to show.
    int maxColumn = 25;
    // For example, 4096 gives "4096MB", six characters, at column 14 - 3 = 11. Device banks with
    // no maximum keep maxColumn at 25, so their names can run to column 23.
    if (!bank.device || maxSizeMB != 0) {
        std::string max = Format("%dMB", maxSizeMB);
        maxColumn = 14 - static_cast<int>(max.size()) / 2;
        Put(line, maxColumn, max);
    }
    if (bank.device) {
        // The name stops one column before the maximum size, leaving a space between them.
        Put(line, 0, bank.name, maxColumn - 1);
    } else {
        // Slot records carry no name, so they are numbered from BANK0.
        Put(line, 0, Format("BANK%d", index));
    }
    // "NO " is padded to the width of "YES".
    Put(line, 25, bank.fitted ? "YES" : "NO ");
    // An empty bank shows only its name, the maximum size and NO.
    if (!bank.fitted) {
        return line;
    }
    Put(line, 32, Format("%dMB", bank.sizeMB));
    // A speed the table does not give is left blank, never made up.
    if (bank.speed != 0) {
        // Device records give speeds in MT/s, and slot records in ns.
        Put(line, 40, Format(bank.device ? "%dMT/s" : "%dns", bank.speed));
    }
    Put(line, 49, bank.type);
    return line;
}

MemoryModules ReadMemoryModules(const DmiEntryPoints& api) {
    MemoryModules modules;
    ReadDmi(api, [&modules](const DmiEntryPoints& dmi) {
        modules.maxSizeMB = dmi.maxMemorySize();
        // When device records exist, the function returns after them and never reads the slot
        // records.
        if (int devices = dmi.memoryDeviceNumber(); devices > 0) {
            for (int k = 1; k <= devices; ++k) {
                MemoryBank bank;
                bank.device = true;
                std::string bankLocator = Text(dmi.memoryDeviceBank(k));
                std::string locator = Text(dmi.memoryDeviceLocator(k));
                // The two locators are joined with a space only when both are non-empty.
                bank.name = bankLocator.empty() || locator.empty() ? bankLocator + locator
                                                                   : bankLocator + " " + locator;
                bank.sizeMB = dmi.memoryDeviceSize(k);
                // A size of 0 means nothing is fitted, so its speed and type are not read.
                bank.fitted = bank.sizeMB != 0;
                if (bank.fitted) {
                    bank.speed = dmi.memoryDeviceSpeed(k);
                    bank.type = Text(dmi.memoryDeviceType(k));
                }
                modules.banks.push_back(bank);
            }
            return;
        }
        for (int k = 1, n = dmi.memorySlots(); k <= n; ++k) {
            MemoryBank bank;
            bank.sizeMB = dmi.memorySize(k);
            bank.fitted = bank.sizeMB != 0;
            if (bank.fitted) {
                bank.speed = dmi.memorySpeed(k);
                bank.type = Text(dmi.memoryType(k));
            }
            modules.banks.push_back(bank);
        }
    });
    return modules;
}

CMemoryModulePage::CMemoryModulePage(PageHost* frame) : CMonitorPage(frame) {
    MemoryModules modules;
    {
        // The library is released at the end of this block, before Build.
        DmiLibrary library;
        modules = ReadMemoryModules(library.Api());
    }
    Build(modules);
}

CMemoryModulePage::CMemoryModulePage(PageHost* frame, const MemoryModules& modules)
    : CMonitorPage(frame) {
    Build(modules);
}

CMemoryModulePage::~CMemoryModulePage() { delete list_; }

void CMemoryModulePage::Build(const MemoryModules& modules) {
    list_ = new QListWidget(frame_->ClientArea());
    list_->setObjectName(QStringLiteral("memoryModuleList"));
    list_->hide();
    list_->setGeometry(29, 144, 464, 271);
    list_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    list_->setFont(frame_->FixedFont());
    list_->setAccessibleName(QStringLiteral("Memory"));
    for (std::size_t k = 0; k < modules.banks.size(); ++k) {
        list_->addItem(QString::fromLatin1(
            MemoryLine(static_cast<int>(k), modules.maxSizeMB, modules.banks[k]).c_str()));
        // A blank item follows each bank line, so the list holds two items per bank.
        list_->addItem(QStringLiteral(" "));
    }
}

void CMemoryModulePage::Show() { list_->show(); }

void CMemoryModulePage::Hide() { list_->hide(); }

void CMemoryModulePage::PaintOnFrame(QPainter& painter) {
    painter.save();
    painter.setFont(frame_->FixedFont());
    painter.setPen(QColor(255, 0, 0));
    const int h = frame_->FixedCharHeight();
    // Top-left of the text at y = 123 + (20 - h) / 2.
    const int top = 123 + (20 - h) / 2;
    // drawText places text by its baseline, so the ascent is added to the top.
    painter.drawText(QPoint(32, top + painter.fontMetrics().ascent()),
                     QString::fromLatin1(kMemoryHeader));
    painter.restore();
}

}  // namespace corvane
