#!/usr/bin/python3
"""The Windows programs say what they are: each one's version information
(Korean and English) names the build's one version, the product and its
publisher, and the window's manifest asks for per-monitor DPI awareness (v2)
and the current common controls. Read back from the built files with
Debian's python3-pefile.

Usage: version_info_test.py BUILD_DIR VERSION"""
import re
import sys

import pefile

RT_MANIFEST = 24
HANGUL = re.compile("[\uac00-\ud7a3]")


def strings_of(pe):
    """{language and code page: {name: value}} of the version information."""
    tables = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                tables[table.LangID.decode()] = {k.decode(): v.decode() for k, v in table.entries.items()}
    return tables


def manifest_of(pe):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == RT_MANIFEST:
            data = entry.directory.entries[0].directory.entries[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size).decode("utf-8")
    return ""


def main():
    build, version = sys.argv[1], sys.argv[2]
    faults = []
    for program in ("morvane", "morvanectl", "morvane-sim"):
        pe = pefile.PE(f"{build}/{program}.exe")
        tables = strings_of(pe)
        if set(tables) != {"041204B0", "040904B0"}:
            faults.append(f"{program}: string tables {sorted(tables)}")
            continue
        for language, table in tables.items():
            for name in ("FileVersion", "ProductVersion"):
                if table.get(name) != version:
                    faults.append(f"{program} {language}: {name} {table.get(name)!r}")
            if table.get("ProductName") != "Morvane" or table.get("OriginalFilename") != f"{program}.exe":
                faults.append(f"{program} {language}: product or file name {table}")
            for name in ("CompanyName", "FileDescription", "LegalCopyright"):
                if not table.get(name):
                    faults.append(f"{program} {language}: no {name}")
            korean = bool(HANGUL.search(table.get("FileDescription", "")))
            if korean != (language == "041204B0"):
                faults.append(f"{program} {language}: description {table.get('FileDescription')!r}")
        fixed = pe.VS_FIXEDFILEINFO[0]
        numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16]
        expected = [int(part) for part in version.split(".")] + [0, 0]
        if numbers != expected[:3]:
            faults.append(f"{program}: fixed file version {numbers}")
        manifest = manifest_of(pe)
        if "asInvoker" not in manifest or "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a" not in manifest:
            faults.append(f"{program}: manifest without asInvoker or Windows 10 among its systems")
    window = manifest_of(pefile.PE(f"{build}/morvane.exe"))
    for wanted in (">PerMonitorV2<", ">true/pm<", 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'):
        if wanted not in window:
            faults.append(f"morvane.exe: the manifest lacks {wanted}")
    for fault in faults:
        print(fault)
    print("version information:", "faults" if faults else "each program's as built")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
