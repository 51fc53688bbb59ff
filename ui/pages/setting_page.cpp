#include "ui/pages/setting_page.h"

#include "app/monitor_context.h"
#include "ui/controls/navigation.h"
#include "ui/controls/skin.h"
#include "ui/pages/chart_mapping.h"
#include "ui/pages/history_chart.h"
#include "ui/pages/sensor_page_parts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

#include <array>
#include <cmath>
#include <utility>

namespace corvane {

namespace {

const QColor kPageGrey(128, 128, 128);
const QColor kBoxText(255, 255, 0);
const QColor kTitleRed(255, 0, 0);
const QColor kPageTextBlue(0, 0, 255);

constexpr std::array<const char*, 3> kCategoryNames{"Voltage", "Temperature", "Fan speed"};

// Wide enough for a mouse, narrow enough to leave the value readable.
constexpr int kSpinnerWidth = 16;

void Colour(QWidget* widget, const QColor& text) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, kPageGrey);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QString ControlName(int id) { return QStringLiteral("control%1").arg(id); }

// The sensor page of each category (in category order) and the channel of
// its first chart: chart k of the page edits channel firstChannel + k.
struct CategoryPage {
    PageSlot slot;
    int firstChannel;
};
constexpr std::array<CategoryPage, 3> kCategoryPages{{
    {PageSlot::Voltage, P12V},
    {PageSlot::Temperature, CpuTemp},
    {PageSlot::FanSpeed, CpuFan},
}};

const CategoryPage& PageOf(ChannelCategory category) {
    return kCategoryPages[static_cast<int>(category)];
}

int SupportedCount(const ChannelTable& channels) {
    int n = 0;
    for (const SensorChannel& channel : channels) {
        n += channel.supported != 0.0 ? 1 : 0;
    }
    return n;
}

}  // namespace

const std::array<LimitEditing, kChannelCount> kLimitEditing{{
    {"+12V", "V", 10.0, 0.1, 40, false, "+12V,"},
    {"-12V", "V", -14.0, 0.1, 40, false, "-12V,"},
    {"+5V", "V", 3.0, 0.1, 40, false, "+5V,"},
    {"-5V", "V", -7.0, 0.1, 40, false, "-5V,"},
    {"+3.3V", "V", 1.3, 0.1, 40, false, "+3.3V,"},
    {"VCore", "V", 0.0, 0.1, 60, false, "VCore,"},
    {"CPU temperature", "C", 0.0, 1.0, 100, true, "CPU temper,"},
    {"SYS temperature", "C", 0.0, 1.0, 100, true, "System temper,"},
    {"CPU fan", "rpm", 0.0, 100.0, 60, true, "CPU fan,"},
    {"Chassis fan", "rpm", 0.0, 100.0, 60, true, "Chassis fan,"},
}};

int LimitPosition(int channel, double value) {
    const LimitEditing& editing = kLimitEditing[channel];
    return TruncToInt((value - editing.base) / editing.step);
}

double LimitAtPosition(int channel, int position) {
    const LimitEditing& editing = kLimitEditing[channel];
    return position * editing.step + editing.base;
}

QString FormatLimit(int channel, double value) {
    return kLimitEditing[channel].wholeNumbers ? FormatC("%d", TruncToInt(value))
                                               : FormatC("%.1f", value);
}

QString LimitValidationMessage(const WorkingValues& values) {
    QString message;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const auto& limits = values[ChannelItem(channel)];
        if (!(limits[kUpper] > limits[kLower])) {
            message += QLatin1String(kLimitEditing[channel].validationName);
        }
    }
    if (!message.isEmpty()) {
        message += QStringLiteral("\nUpper limit must be bigger than lower limit\nPlease fix it");
    }
    return message;
}

SettingLayout SettingLayout::For(int charWidth, int supportedCount) {
    SettingLayout layout{};
    const int w = charWidth;
    layout.charWidth = w;
    layout.rows = std::max(1, supportedCount);
    layout.intervalLeft = (297 - 36 * w) / 2 + 24;
    layout.checkColumnLeft = 15 * w + 30;
    layout.upperGroupLeft = 15 * w + 55;
    layout.lowerGroupLeft = 16 * w + 147;
    layout.buttonColumnLeft = layout.lowerGroupLeft + 3 * w + 92;
    layout.rowHeight = 225 / layout.rows - 1;
    return layout;
}

CSettingPage::CSettingPage(PageHost* frame) : CMonitorPage(frame) {
    layout_ =
        SettingLayout::For(frame->FixedCharWidth(), SupportedCount(frame->Context().channels));
    CreateIntervalRows();
    CreateGroups();
    CreateChannelRows();
    CreateButtons();
}

void CSettingPage::CreateIntervalRows() {
    QWidget* parent = frame_->ClientArea();
    const SettingLayout& L = layout_;
    const int w = L.charWidth;
    for (int i = 0; i < 3; ++i) {
        // A slider draws no edge of its own: a sunken frame gives it one.
        auto* edge = new QFrame(parent);
        edge->hide();
        edge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        edge->setLineWidth(1);
        edge->setGeometry(L.intervalLeft + 32 * w, 123 + 22 * i, 150, 20);
        Colour(edge, kBoxText);
        auto* slider = new QSlider(Qt::Horizontal, edge);
        StyleControl(slider);
        slider->setObjectName(ControlName(kIntervalSliderId + i));
        slider->setGeometry(edge->contentsRect());
        slider->setRange(kMinInterval, kMaxInterval);
        slider->setTickPosition(QSlider::NoTicks);
        Colour(slider, kBoxText);
        connect(slider, &QSlider::valueChanged, this, [this] { OnIntervalSliderEvent(); });
        connect(slider, &QSlider::sliderReleased, this, [this] { OnIntervalSliderEvent(); });
        sliders_[i] = slider;
        sliderEdges_[i] = edge;

        auto* readOut = new QLineEdit(parent);
        readOut->setObjectName(ControlName(kIntervalReadOutId + i));
        readOut->hide();
        readOut->setGeometry(L.intervalLeft + 32 * w + 152, 124 + 22 * i, 25, 18);
        readOut->setReadOnly(true);
        readOut->setFocusPolicy(Qt::NoFocus);
        readOut->setAlignment(Qt::AlignCenter);
        readOut->setFont(frame_->FixedFont());
        readOut->setFrame(false);
        readOut->setTextMargins(0, 0, 0, 0);
        readOut->setContentsMargins(0, 0, 0, 0);
        // The sunken edge, drawn by a style sheet so it fits 18 rows.
        readOut->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid; border-color: #404040 #f0f0f0 #f0f0f0 "
                           "#404040; padding: 0px; color: #ffff00; background: #808080; }"));
        readOuts_[i] = readOut;
    }
}

void CSettingPage::CreateGroups() {
    const SettingLayout& L = layout_;
    const int w = L.charWidth;
    const QRect groupRects[3] = {QRect(L.checkColumnLeft, 186, 23, 234),
                                 QRect(L.upperGroupLeft, 186, w + 90, 234),
                                 QRect(L.lowerGroupLeft, 186, 3 * w + 90, 234)};
    const char* groupTitles[3] = {"", "Upper limit", "Lower limit"};
    for (int i = 0; i < 3; ++i) {
        auto* group = new QGroupBox(QString::fromLatin1(groupTitles[i]), frame_->ClientArea());
        group->setObjectName(ControlName(kSettingGroupId + i));
        group->hide();
        group->setGeometry(groupRects[i]);
        group->setFont(frame_->FixedFont());
        // Hollow: the page's texts drawn on the window show through.
        group->setAutoFillBackground(false);
        // The red title on a dark tab of its own, so it stays readable on the
        // light plate under the rows.
        group->setStyleSheet(QStringLiteral(
            "QGroupBox { color: #ff0000; font-weight: bold; border: 1px solid #4a5058;"
            " border-radius: 3px; margin-top: 7px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 5px; padding: 0px 2px; background: #2b2e34; }"));
        groups_[i] = group;
    }
}

void CSettingPage::CreateChannelRows() {
    QWidget* parent = frame_->ClientArea();
    const ChannelTable& channels = frame_->Context().channels;
    const SettingLayout& L = layout_;
    // Every supported channel gets both rows' controls, the excluded row's
    // too; they stay hidden.
    for (int row = kUpper; row <= kLower; ++row) {
        int k = 0;
        for (int c = 0; c < kChannelCount; ++c) {
            if (channels[c].supported == 0.0) {
                continue;
            }
            if (row == kUpper) {
                auto* box = new QCheckBox(parent);
                box->setObjectName(ControlName(kCheckBoxId + c));
                box->hide();
                box->setGeometry(L.checkColumnLeft + 5, 195 + L.rowHeight * k + L.rowHeight / 2, 12,
                                 12);
                Colour(box, kBoxText);
                checkBoxes_[c] = box;
            }
            const QRect cell(L.GroupLeft(row) + 4, L.RowTop(k), 80, L.rowHeight - 1);

            auto* value = new QLabel(parent);
            value->setObjectName(ControlName(kValueBoxId + 10 * row + c));
            value->hide();
            value->setGeometry(cell.adjusted(kSpinnerWidth, 0, 0, 0));
            value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            value->setLineWidth(1);
            value->setAlignment(Qt::AlignCenter);
            value->setFont(frame_->FixedFont());
            Colour(value, kBoxText);
            valueBoxes_[10 * row + c] = value;

            auto* spinner = new UpDownControl(parent);
            spinner->setObjectName(ControlName(kSpinnerId + 10 * row + c));
            spinner->hide();
            spinner->setGeometry(cell.x(), cell.y(), kSpinnerWidth, cell.height());
            spinner->SetRange(0, kLimitEditing[c].maxPosition);
            connect(spinner, &UpDownControl::Stepped, this,
                    [this, row, c](int position) { OnSpinnerStepped(row, c, position); });
            spinners_[10 * row + c] = spinner;
            // A click on the value focuses the row's spinner, so the arrow
            // keys step the row the user pointed at, not the last one stepped.
            value->setFocusPolicy(Qt::ClickFocus);
            value->setFocusProxy(spinner);
            ++k;
        }
    }
}

void CSettingPage::CreateButtons() {
    QWidget* parent = frame_->ClientArea();
    const QRegion ellipse(0, 0, 35, 58, QRegion::Ellipse);
    const QRect applyRect = layout_.ApplyButton();
    const QRect defaultRect = layout_.DefaultButton();
    applyButton_ = new EllipseButton(applyRect.x(), applyRect.y(), 35, 58, parent, kApplyButtonId);
    applyButton_->SetHitRegion(ellipse);
    applyButton_->LoadBitmaps(res::kSettingButtonMask, res::kApplyButton, res::kApplyButtonPressed);
    applyButton_->setToolTip(QStringLiteral("Apply"));
    connect(applyButton_, &EllipseButton::Clicked, this, &CSettingPage::Apply);
    defaultButton_ =
        new EllipseButton(defaultRect.x(), defaultRect.y(), 35, 58, parent, kDefaultButtonId);
    defaultButton_->SetHitRegion(ellipse);
    defaultButton_->LoadBitmaps(res::kSettingButtonMask, res::kDefaultButton,
                                res::kDefaultButtonPressed);
    defaultButton_->setToolTip(QStringLiteral("Default"));
    connect(defaultButton_, &EllipseButton::Clicked, this, &CSettingPage::Default);
}

CSettingPage::~CSettingPage() {
    auto deleteAll = [](const auto& widgets) {
        for (QWidget* widget : widgets) {
            delete widget;
        }
    };
    delete validationBox_;
    deleteAll(sliderEdges_);
    deleteAll(readOuts_);
    deleteAll(groups_);
    deleteAll(checkBoxes_);
    deleteAll(valueBoxes_);
    deleteAll(spinners_);
    delete applyButton_;
    delete defaultButton_;
}

bool CSettingPage::Supported(int channel) const {
    return frame_->Context().channels[channel].supported != 0.0;
}

bool CSettingPage::Edited(int row, int channel) const {
    return Supported(channel) && !LimitRowExcluded(row, channel);
}

void CSettingPage::Hide() {
    for (int i = 0; i < 3; ++i) {
        sliderEdges_[i]->hide();
        readOuts_[i]->hide();
        groups_[i]->hide();
    }
    applyButton_->hide();
    defaultButton_->hide();
    for (int c = 0; c < kChannelCount; ++c) {
        if (!Supported(c)) {
            continue;
        }
        checkBoxes_[c]->hide();
        for (int row = kUpper; row <= kLower; ++row) {
            if (Edited(row, c)) {
                Spinner(row, c)->hide();
                ValueBox(row, c)->hide();
            }
        }
    }
}

void CSettingPage::ShowLimit(int row, int channel, double value) {
    Spinner(row, channel)->SetPosition(LimitPosition(channel, value));
    ValueBox(row, channel)->setText(FormatLimit(channel, value));
}

void CSettingPage::OnActivated() {
    MonitorSettings& settings = frame_->Context().settings;
    for (int i = 0; i < 3; ++i) {
        working_[i][0] = settings.ReadSetting(i, kUpper);
        {
            // The stored interval is the working one, not the slider's
            // whole number of it.
            const QSignalBlocker quiet(sliders_[i]);
            sliders_[i]->setValue(TruncToInt(working_[i][0]));
        }
        // The read-out says what the slider shows: a stored interval beyond
        // the slider's range must not read as a figure the slider cannot show.
        readOuts_[i]->setText(FormatC("%d", sliders_[i]->value()));
        sliderEdges_[i]->show();
        readOuts_[i]->show();
        groups_[i]->show();
    }
    for (int row = kUpper; row <= kLower; ++row) {
        (row == kUpper ? applyButton_ : defaultButton_)->show();
        for (int c = 0; c < kChannelCount; ++c) {
            working_[ChannelItem(c)][row] = settings.ReadSetting(ChannelItem(c), row);
            if (Edited(row, c)) {
                ShowLimit(row, c, working_[ChannelItem(c)][row]);
                Spinner(row, c)->show();
                ValueBox(row, c)->show();
            }
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        if (Supported(c)) {
            checkBoxes_[c]->setChecked(settings.ReadSetting(ChannelItem(c), kChecked) != 0.0);
            checkBoxes_[c]->show();
        }
    }
}

void CSettingPage::OnSpinnerStepped(int row, int channel, int position) {
    const double value = LimitAtPosition(channel, position & 0xFFFF);
    working_[ChannelItem(channel)][row] = value;
    ValueBox(row, channel)->setText(FormatLimit(channel, value));
}

void CSettingPage::OnIntervalSliderEvent() {
    for (int i = 0; i < 3; ++i) {
        const int position = sliders_[i]->value();
        working_[i][0] = position;
        readOuts_[i]->setText(FormatC("%d", position));
    }
}

void CSettingPage::PaintOnFrame(QPainter& painter) {
    const SettingLayout& L = layout_;
    const QFont& font = frame_->FixedFont();
    const int w = frame_->FixedCharWidth();
    const int h = frame_->FixedCharHeight();

    // The blue texts need a light ground (the backdrop is dark): one steel
    // plate under the interval rows, the channel rows and the buttons, wide
    // enough for "secs" at the end of the longest row.
    const QRect plate(24, 119, 472, 421 - 119);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient steel(plate.topLeft(), plate.bottomLeft());
    steel.setColorAt(0, QColor(212, 216, 222));
    steel.setColorAt(1, QColor(192, 197, 204));
    painter.setPen(QPen(QColor(14, 16, 19, 200), 1.0));
    painter.setBrush(steel);
    painter.drawRoundedRect(QRectF(plate).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.restore();

    for (int i = 0; i < 3; ++i) {
        const QString label = FormatC("%s monitoring intervals", kCategoryNames[i]);
        const int y = 123 + 22 * i + (22 - h) / 2;
        DrawPageText(painter, font, QPoint(L.intervalLeft + (w * (32 - label.size())) / 2, y),
                     label, kPageTextBlue);
        DrawPageText(painter, font, QPoint(L.intervalLeft + 32 * w + 177, y),
                     QStringLiteral("secs"), kPageTextBlue);
    }
    int k = 0;
    for (int c = 0; c < kChannelCount; ++c) {
        if (!Supported(c)) {
            continue;
        }
        const QString name = QLatin1String(kLimitEditing[c].name);
        const int y = 207 + L.rowHeight * k;
        DrawPageText(painter, font, QPoint(28 + (15 - name.size()) * w, y), name, kPageTextBlue);
        for (int row = kUpper; row <= kLower; ++row) {
            if (!LimitRowExcluded(row, c)) {
                DrawPageText(painter, font, QPoint(L.GroupLeft(row) + 86, y),
                             QLatin1String(kLimitEditing[c].unit), kPageTextBlue);
            }
        }
        ++k;
    }
}

void CSettingPage::Default() {
    for (QSlider* slider : sliders_) {
        slider->setValue(kMinInterval);
    }
    OnIntervalSliderEvent();
    const ChannelTable& channels = frame_->Context().channels;
    for (int c = 0; c < kChannelCount; ++c) {
        if (!Supported(c)) {
            continue;
        }
        for (int row = kUpper; row <= kLower; ++row) {
            if (Edited(row, c)) {
                // The active table holds the defaults of this machine: the
                // chip's row, or on the Generic row the limits the chip
                // itself reported at start-up.
                const double value =
                    row == kUpper ? channels[c].defaultUpper : channels[c].defaultLower;
                working_[ChannelItem(c)][row] = value;
                ShowLimit(row, c, value);
            }
        }
        checkBoxes_[c]->setChecked(true);
    }
}

namespace {

// The page (1 voltage, 2 temperature, 3 fan speed) and chart that hold a
// channel's limits.
// The page and chart that edit channel c's limits.
std::pair<PageSlot, int> LimitPageAndChart(int c) {
    const CategoryPage& sensorPage = PageOf(CategoryOf(c));
    return {sensorPage.slot, c - sensorPage.firstChannel};
}

// After an Apply the store refused: the check flags, the pages' intervals
// and the charts' limits go back to what the store holds, so nothing in
// force differs from what the next start will use.
void RestoreStoredSettings(PageHost& frame) {
    MonitorContext& context = frame.Context();
    MonitorSettings& settings = context.settings;
    std::array<int, 3> intervals{};
    for (int i = 0; i < 3; ++i) {
        intervals[i] = TruncToInt(settings.ReadSetting(i, kUpper));
    }
    std::array<std::array<double, 2>, kChannelCount> limits{};
    for (int c = 0; c < kChannelCount; ++c) {
        limits[c] = {settings.ReadSetting(ChannelItem(c), kUpper),
                     settings.ReadSetting(ChannelItem(c), kLower)};
        if (context.channels[c].supported != 0.0) {
            context.channels[c].checked = settings.ReadSetting(ChannelItem(c), kChecked);
        }
    }
    // What the pages store as they take these values is what the store
    // holds already: it is dropped, not written again.
    settings.BeginWrites();
    for (int i = 0; i < 3; ++i) {
        if (CMonitorPage* page = frame.Page(kCategoryPages[i].slot)) {
            page->SetInterval(intervals[i]);
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        const auto [slot, chartIndex] = LimitPageAndChart(c);
        if (CMonitorPage* page = frame.Page(slot)) {
            page->SetLimits(chartIndex, limits[c][kUpper], limits[c][kLower]);
        }
    }
    settings.DiscardWrites();
}

}  // namespace

void CSettingPage::Apply() {
    MonitorContext& context = frame_->Context();
    // What one Apply stores goes to the store in one step, so a crash at any
    // moment leaves it all old or all new; the pages still take every value
    // at once.  The charts' own writes (a dragged limit line) stay single.
    context.settings.BeginWrites();
    for (int c = 0; c < kChannelCount; ++c) {
        if (!Supported(c)) {
            continue;
        }
        const double checked = checkBoxes_[c]->isChecked() ? 1.0 : 0.0;
        context.channels[c].checked = checked;
        context.settings.WriteSetting(ChannelItem(c), kChecked, checked);
    }

    // The sensor pages take the intervals and limits of their category.
    for (int i = 0; i < 3; ++i) {
        if (CMonitorPage* page = frame_->Page(kCategoryPages[i].slot)) {
            page->SetInterval(TruncToInt(working_[i][0]));
        }
    }

    // A failed validation keeps the limits in force; the flags and
    // intervals are stored all the same.
    const QString message = LimitValidationMessage(working_);
    if (message.isEmpty()) {
        for (int c = 0; c < kChannelCount; ++c) {
            const auto [slot, chartIndex] = LimitPageAndChart(c);
            if (CMonitorPage* page = frame_->Page(slot)) {
                const auto& limits = working_[ChannelItem(c)];
                page->SetLimits(chartIndex, limits[kUpper], limits[kLower]);
            }
        }
    }
    if (!context.settings.CommitWrites()) {
        // Nothing was stored: what is in force and what the editor shows go
        // back to the store's values, and the user hears it once.
        RestoreStoredSettings(*frame_);
        OnActivated();
        ShowLimitNotSaved(applyButton_, context.settings.Error());
    }
    if (!message.isEmpty()) {
        ShowValidationMessage(message);
    }
}

void CSettingPage::ShowValidationMessage(const QString& text) {
    // One box at a time; it does not stop the polls and alarms behind it.
    if (!validationBox_) {
        validationBox_ = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Corvane"), text,
                                         QMessageBox::Ok, frame_->ClientArea()->window());
        validationBox_->setObjectName(QStringLiteral("LimitValidation"));
        validationBox_->setAttribute(Qt::WA_DeleteOnClose);
        validationBox_->setModal(false);
    } else {
        validationBox_->setText(text);
    }
    validationBox_->show();
    validationBox_->raise();
}

}  // namespace corvane
