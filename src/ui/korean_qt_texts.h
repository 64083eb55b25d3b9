#pragma once

// Qt's own dialogs and their buttons (the file dialogs, the question whether
// to replace a file, Yes and No) in Korean, as the rest of the window is,
// whatever the system's language. True when Qt's Korean texts were found
// (Debian's qt6-translations-l10n); without them those dialogs stay English.
bool LoadKoreanQtTexts();
