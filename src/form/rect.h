#pragma once

// A rectangle in client pixels of the main window: left, top, right, bottom.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    static Rect FromSize(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};
