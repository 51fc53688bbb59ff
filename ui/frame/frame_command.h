// frame_command.h - what the tray menu and the Help button ask of the main
// frame.
#ifndef CORVANE_UI_FRAME_FRAME_COMMAND_H
#define CORVANE_UI_FRAME_FRAME_COMMAND_H

namespace corvane {

enum class FrameCommand {
    ToggleWarningLines,    // "Show warning window", a check item
    ToggleShutdownPrompt,  // "Show shutdown dialog", a check item
    About,
    HomePage,
    Exit,
    Help,
};

}  // namespace corvane

#endif  // CORVANE_UI_FRAME_FRAME_COMMAND_H
