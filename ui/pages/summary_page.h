// summary_page.h - page 0, the Basic view: the computer and user names, a
// value box with one voltage, one temperature and one fan, the three
// selector buttons that choose them, and the summary scene where the 3D
// engine runs.
#ifndef CORVANE_UI_PAGES_SUMMARY_PAGE_H
#define CORVANE_UI_PAGES_SUMMARY_PAGE_H

#include "app/channels.h"
#include "ui/pages/monitor_page.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QPolygon>
#include <QString>

#include <array>

class QLabel;

namespace corvane {

class CSummaryScene;

// The value box on the client area and its three line tops.
inline constexpr QRect kValueBox(330, 129, 122, 51);
inline constexpr std::array<int, 3> kValueLineTops = {129, 146, 163};

enum SelectorKind : int { kVoltageSelector, kTemperatureSelector, kFanSelector };
// Their control ids, which name them to the tests ("selector<id>").
inline constexpr std::array<int, 3> kSelectorControlIds = {2011, 2012, 2013};

// One line of the value box.
struct ValueLine {
    QString text;
    QColor colour;
};

// The line for `channel` (0..9): "Not supported" red, "Not checked" white,
// else the reading in yellow ("%.1f Volt", "%.1fC/%.1fF", "%d rpm", or "Not
// be detected" for a fan that reads -1).
ValueLine SummaryValueLine(const ChannelTable& channels, const SensorReadings& readings,
                           int channel);

// The label of selector `kind` at `index`, and the index after a release:
// the voltage selector skips -5V (index 3).
QString SelectorLabel(SelectorKind kind, int index);
int NextSelectorIndex(SelectorKind kind, int index);

// "Computer name: <host>" and "Current user name: <user>"; an empty name
// leaves the prefix alone.
QString ComputerNameText();
QString UserNameText();

// An owner-drawn selector: green bevelled face, red label.  Every change
// from pressed to released advances its index, whether or not the release
// completes a click (dragging off counts), and a click says Clicked.
class CSelectorButton final : public QAbstractButton {
    Q_OBJECT
public:
    CSelectorButton(SelectorKind kind, PageHost* frame, QWidget* parent);

    SelectorKind Kind() const { return kind_; }
    int Index() const { return index_; }
    QString Label() const { return SelectorLabel(kind_, index_); }

signals:
    void Clicked(SelectorKind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SelectorKind kind_;
    PageHost* frame_;
    int index_ = 0;
};

class CSummaryPage final : public CMonitorPage {
    Q_OBJECT
public:
    explicit CSummaryPage(PageHost* frame);
    ~CSummaryPage() override;

    void Show() override;
    void Hide() override;
    // Redraws the value box.
    void Poll() override;
    void PaintOnFrame(QPainter& painter) override;

    // A selector was clicked: the value box shows its new channel.
    void OnSelectorClicked(SelectorKind kind);

    QLabel* ComputerLabel() const { return computerName_; }
    QLabel* UserLabel() const { return userName_; }
    CSelectorButton* Selector(SelectorKind kind) const { return selectors_[kind]; }
    // Null where the 3D engine is missing or turned out not to work.
    CSummaryScene* Scene() const;
    // The channels the box shows now: voltage, temperature, fan.
    std::array<int, 3> ShownChannels() const;

private:
    QLabel* computerName_ = nullptr;
    QLabel* userName_ = nullptr;
    std::array<CSelectorButton*, 3> selectors_{};
    QPointer<QWidget> scene_;
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_SUMMARY_PAGE_H
