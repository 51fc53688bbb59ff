// art_ids.h - every picture, icon, cursor, texture and mesh of the program
// by name.  The numbers are the resources' file names under res/ and appear
// nowhere else in the program.  The header needs no Qt, so the Qt-free scene
// model and limit evaluation name their art the same way; the enums convert
// to int for the code that keeps an id in a table.
#ifndef CORVANE_RES_ART_IDS_H
#define CORVANE_RES_ART_IDS_H

namespace corvane::res {

// res/bitmap/<id>.png
enum BitmapId : int {
    kBasicPicture = 160,  // the page area in Basic mode
    kWarningSymbol = 169,
    kWarningSymbolMask = 170,
    kHelpButton = 174,
    kHelpButtonPressed = 175,
    kHelpButtonMask = 176,
    kSkin = 200,          // the whole 640 x 480 window
    kPageBackdrop = 201,  // under every page, 480 x 366
    kSidePanelStill = 202,
    kGroupButtonPressed = 203,
    kGroupButton = 204,
    kSettingButtonMask = 205,
    kApplyButtonPressed = 206,
    kApplyButton = 207,
    kDefaultButtonPressed = 208,
    kDefaultButton = 209,
    kDeviceClassIcons = 210,  // sixteen 16 x 16 icons side by side
    kDmiBranchIcons = 211,    // eight 16 x 16 icons side by side
    // The tab pictures from here on: for each of the eleven tab positions its
    // four frames, then their four masks (TabFrame, TabMask).
    kFirstTabFrame = 212,
};

inline constexpr int kTabFrameCount = 4;

// Frame `frame` (0..3) of the tab at `position` (0..10), and that frame's mask.
constexpr BitmapId TabFrame(int position, int frame) {
    return static_cast<BitmapId>(kFirstTabFrame + 2 * kTabFrameCount * position + frame);
}
constexpr BitmapId TabMask(int position, int frame) {
    return static_cast<BitmapId>(TabFrame(position, frame) + kTabFrameCount);
}

// res/icon/<id>.png, with <id>-22.png and <id>-16.png
enum IconId : int {
    kProgramIcon = 110,  // the window's, and the tray's while all is well
    kTrayAlarmIcon = 179,
    kShutdownWarningIcon = 182,
};

// res/cursor/<id>.png
enum CursorId : int {
    kLimitLineCursor = 181,  // hot spot (0, 0)
};

// res/texture/<id>.png
enum TextureId : int {
    kCorridorFloorTexture = 161,
    kCorridorEndTexture = 162,
    kCorridorWallTexture = 163,
    kCorridorCeilingTexture = 165,
    kSidePanelBackgroundTexture = 316,
    kGearTexture = 317,
    kCardTexture = 318,
};

// res/mesh/<id>.x
enum MeshId : int {
    kCardMesh = 319,  // binary DirectX .x
    kGearMesh = 320,  // text DirectX .x
};

}  // namespace corvane::res

#endif  // CORVANE_RES_ART_IDS_H
