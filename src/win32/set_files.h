#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "transport/traffic_observer.h"
#include "win32/windows_api.h"

// The platform's file dialogs for command sets, device lists and reports;
// nothing when the user cancels.
std::optional<std::wstring> ChooseFileToSave(HWND owner, const wchar_t* title, const wchar_t* suggested,
                                             const wchar_t* filter);
std::optional<std::wstring> ChooseFileToOpen(HWND owner, const wchar_t* title, const wchar_t* filter);
inline constexpr wchar_t kSetFilter[] = L"명령 세트 (*.toml)\0*.toml\0";

// The file written whole or not at all (the platform's one whole-file
// writer, transport/atomic_file.h): a failed write leaves the earlier file as
// it was. The reason when not.
bool ReplaceFileWhole(const std::wstring& path, const std::string& text, std::string& why);
// The same for a file written in pieces: `writeAll` hands each piece to the
// writer it is given, and says false when one is refused.
using PieceWriter = std::function<bool(std::string_view)>;
bool ReplaceFileWhole(const std::wstring& path, const std::function<bool(const PieceWriter&)>& writeAll,
                      std::string& why);

class FilesInUse;

// The sends among the events saved as a command set; a box says why when
// nothing was written (no send among them, or the file could not be written).
bool SaveEventsAsSet(HWND owner, const std::vector<TrafficEvent>& events, const std::wstring& path,
                     const FilesInUse& filesInUse);
