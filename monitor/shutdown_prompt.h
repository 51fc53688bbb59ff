// shutdown_prompt.h - the modeless YES/NO offer to power the machine off
// when a checked voltage or temperature has passed its shutdown bound.
#ifndef CORVANE_MONITOR_SHUTDOWN_PROMPT_H
#define CORVANE_MONITOR_SHUTDOWN_PROMPT_H

#include <QDialog>
#include <QPixmap>
#include <QRect>

#include <vector>

class QLabel;
class QPushButton;

namespace corvane {

// The offer's text for channels 0..7; null for any other channel.
const char* ShutdownPromptText(int channel);

inline constexpr int kPromptTextId = 1010;
inline constexpr const char* kShutdownPromptTitle = "Corvane - Shutdown";

// A dialog without parent, titled and iconed as the program so the user
// knows who asks, laid out in dialog units of its font and placed at (0, 0).  It reports the answer
// and leaves closing to its owner: NO (also Escape and the title bar's close) only emits
// AnsweredNo.  It has no default button and opens with the focus on NO: keys alone answer YES
// only after the user moved the focus there.
class ShutdownPrompt final : public QDialog {
    Q_OBJECT
public:
    explicit ShutdownPrompt(int channel);

    int Channel() const { return channel_; }
    QPushButton* YesButton() const { return yes_; }
    QPushButton* NoButton() const { return no_; }
    QString Text() const;

    // Dialog units to pixels of this dialog's font.
    int UnitsX(int units) const;
    int UnitsY(int units) const;

    // Where the warning icons are drawn: twelve above the text, nine
    // between the buttons, none touching a button.
    std::vector<QRect> IconRects() const;

public slots:
    void accept() override;
    void reject() override;

signals:
    void AnsweredYes();
    void AnsweredNo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const int channel_;
    int baseX_;
    int baseY_;
    QLabel* text_;
    QPushButton* yes_;
    QPushButton* no_;
    QPixmap warningIcon_;
};

}  // namespace corvane

#endif  // CORVANE_MONITOR_SHUTDOWN_PROMPT_H
