#pragma once
// What the event-property editor needs of the designer window to show a handler: the window
// implements it next to TpgwCustomDesigner; the editor finds it by casting its designer.

class TpgwCodeHost {
public:
    virtual ~TpgwCodeHost() = default;
    // Switches to the code page, focuses the editor and puts the caret at column and line
    // (both from 1).
    virtual void ShowCodeAt(int column, int line) = 0;
};
