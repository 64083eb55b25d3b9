#pragma once

#include <QSize>

#include <functional>

class QWidget;

// The size a window takes in the room it has: by default its own size, cut to the room.
using WindowFit = std::function<QSize(QSize room)>;

// Where a window opens on its screen: centred on the screen's available
// area where it fits, else at that area's top left, so that its top (the
// title) is always on the screen. The size is cut to the area; a window
// whose content is larger scrolls it (its own scroll area).
void PlaceOnItsScreen(QWidget* window, const WindowFit& fit = {});

// Shows the window, raised and active. Placed first where `place` says so (its
// first showing); the frame a window manager adds is known only once it is
// shown, so a frame that then reaches past the screen is placed again.
void ShowOnItsScreen(QWidget* window, bool place);

// Escape closes the window (hides it, as its 닫기 does), as it closes a dialog.
void CloseOnEscape(QWidget* window);
