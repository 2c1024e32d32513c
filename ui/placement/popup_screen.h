#pragma once

// Which screen a reminder's pop-up comes on ("表示する画面").
enum class PopupScreen {
    // "メイン画面": where the window stands, as it always did: the screen the pointer was on when
    // the window was first placed, or wherever the user left it.
    Main,
    // "マウスのある画面": the screen under the pointer as the reminder rings, at the same place
    // from its top left corner.
    UnderPointer,
};
