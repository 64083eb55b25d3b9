#pragma once

class QWidget;

// Where a window opens on its screen: centred on the screen's available
// area where it fits, else at that area's top left, so that its top (the
// title) is always on the screen. The size is cut to the area; a window
// whose content is larger scrolls it (its own scroll area).
void PlaceOnItsScreen(QWidget* window);

// Escape closes the window (hides it, as its 닫기 does), as it closes a dialog.
void CloseOnEscape(QWidget* window);
