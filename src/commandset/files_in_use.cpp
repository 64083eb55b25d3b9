#include "commandset/files_in_use.h"

#include <algorithm>

#include "transport/file_identity.h"

std::optional<std::pair<NamedFile, NamedFile>> FindFileClash(std::span<const NamedFile> files)
{
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t k = i + 1; k < files.size(); ++k) {
            const NamedFile& a = files[i];
            const NamedFile& b = files[k];
            // Two files that are both just read may be the same one.
            if ((a.written || b.written) && !a.path.empty() && !b.path.empty() && SameFile(a.path, b.path))
                return std::pair{a, b};
        }
    return std::nullopt;
}

void FilesInUse::Hold(const std::string& name, const std::string& path)
{
    Release(name);
    if (!path.empty())
        m_files.push_back({name, path, false});
}

void FilesInUse::Release(const std::string& name)
{
    std::erase_if(m_files, [&](const NamedFile& file) { return file.name == name; });
}

std::optional<std::string> FilesInUse::UseOf(const std::string& path) const
{
    for (const NamedFile& file : m_files)
        if (SameFile(file.path, path))
            return file.name;
    return std::nullopt;
}

std::string FilesInUse::SaveRefusal(const std::string& path) const
{
    const auto use = UseOf(path);
    if (!use)
        return {};
    return path + "\n\n이 파일은 " + *use + "입니다. 그 위에는 저장하지 않습니다: 다른 파일을 고르십시오.";
}
