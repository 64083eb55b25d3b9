/*
 * Asks for file names and writes files through AtomicFileWriter. The two choosers share Choose,
 * and the two ReplaceFileWhole forms share the one that takes pieces, where Commit is reached only
 * when opening and writing have succeeded. SaveEventsAsSet builds on them: it turns events into a
 * set, runs its checks, and writes only after they pass.
 */
#include "win32/set_files.h"

#include <commdlg.h>


#include "commandset/command_set_file.h"
#include "commandset/files_in_use.h"
#include "transport/atomic_file.h"
#include "transport/windows/system_error_text.h"
#include "win32/wide_text.h"

namespace {

// `path` is both the suggestion given to the dialog and the name it returns. The system's calls
// give FALSE for a cancel and for an error alike, and both come back as nothing.
std::optional<std::wstring> Choose(HWND owner, const wchar_t* title, const wchar_t* suggested, const wchar_t* filter,
                                   bool save)
{
    wchar_t path[MAX_PATH] = {};
    // Copies at most MAX_PATH - 1 characters, so the zero that ends the array stays.
    if (suggested != nullptr)
        wcsncpy(path, suggested, MAX_PATH - 1);
    OPENFILENAMEW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpstrFilter = filter;
    choice.lpstrFile = path;
    choice.nMaxFile = MAX_PATH;
    choice.lpstrTitle = title;
    choice.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameW(&choice) : GetOpenFileNameW(&choice);
    if (!chosen)
        return std::nullopt;
    return std::wstring(path);
}

}  // namespace

std::optional<std::wstring> ChooseFileToSave(HWND owner, const wchar_t* title, const wchar_t* suggested,
                                             const wchar_t* filter)
{
    return Choose(owner, title, suggested, filter, true);
}

std::optional<std::wstring> ChooseFileToOpen(HWND owner, const wchar_t* title, const wchar_t* filter)
{
    return Choose(owner, title, nullptr, filter, false);
}

bool ReplaceFileWhole(const std::wstring& path, const std::string& text, std::string& why)
{
    return ReplaceFileWhole(path, [&](const PieceWriter& write) { return write(text); }, why);
}

bool ReplaceFileWhole(const std::wstring& path, const std::function<bool(const PieceWriter&)>& writeAll,
                      std::string& why)
{
    AtomicFileWriter file(Utf8(path));
    if (!file.Open(why))
        return false;
    const bool written = writeAll([&](std::string_view piece) { return file.Write(piece, why); });
    if (!written) {
        // writeAll can say false of its own accord, with no Write having given a reason; the
        // caller still gets one.
        if (why.empty())
            why = Utf8(path) + ": not written";
        return false;
    }
    return file.Commit(why);
}

bool SaveEventsAsSet(HWND owner, const std::vector<TrafficEvent>& events, const std::wstring& path,
                     const FilesInUse& filesInUse)
{
    // The refusals come before the write, so each of them leaves the file at `path` as it was.
    if (const std::string refusal = filesInUse.SaveRefusal(Utf8(path)); !refusal.empty()) {
        MessageBoxW(owner, Wide(refusal).c_str(), L"세트 저장", MB_OK | MB_ICONWARNING);
        return false;
    }
    const CommandSet set{StepsFromEvents(events)};
    if (set.steps.empty()) {
        MessageBoxW(owner,
                    L"세트로 저장할 명령이 없습니다.\n보낸 명령만 세트의 단계가 됩니다 (거부되거나 실패한 전송은 제외).",
                    L"세트 저장", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (const std::string refusal = SetSavingRefusal(set); !refusal.empty()) {
        MessageBoxW(owner,
                    (L"저장하지 않았습니다: " + Wide(refusal) + L"\n기록을 나누어 (\"표시\" 또는 줄을 골라) 저장하십시오.").c_str(),
                    L"세트 저장", MB_OK | MB_ICONWARNING);
        return false;
    }
    std::string why;
    if (!ReplaceFileWhole(path, WriteCommandSet(set), why)) {
        MessageBoxW(owner, (path + L" 에 저장하지 못했습니다: " + Wide(why) + L"\n이전 파일은 그대로 있습니다.").c_str(),
                    L"세트 저장", MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}
