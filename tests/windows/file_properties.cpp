// Prints a file's properties as Windows reads them (the Details tab of its Properties): the
// fixed version, every string of its version block in its first translation, and how many
// icons it carries. One "name: value" line each, in UTF-8, for the installer test to compare.
// Usage: file_properties FILE
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The UTF-8 length is measured first with a null buffer, then filled. Because the wide length is
// passed explicitly, no terminator is counted or written.
void print(const std::wstring& name, const std::wstring& value) {
    const std::wstring line = name + L": " + value + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size,
                        nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

} // namespace

// The arguments come from the wide command line, so the path reaches the version calls as UTF-16.
int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // The count includes the program's own name, so 2 means exactly one FILE. A usage error exits
    // with 2, missing data with 1.
    if (argc != 2) {
        std::fputs("usage: file_properties FILE\n", stderr);
        return 2;
    }
    const wchar_t* file = argv[1];
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(file, 0, size, block.data())) {
        std::fputs("no version block\n", stderr);
        return 1;
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query yields the fixed info, whose two DWORDs each hold two 16-bit parts:
    // dwFileVersionMS 0x00020005 prints as "2.5".
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) {
        print(L"Fixed file version", std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                         std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                         std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
                                         std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
    }

    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    // The Translation value is an array of language and code page pairs. Fewer bytes than one pair
    // means there is none, and only the first pair is read.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation)) {
        std::fputs("no translation\n", stderr);
        return 1;
    }
    wchar_t table[32];
    // The four hex digits of each word form the table key, e.g. 0x0409 and 0x04b0 give
    // "\\StringFileInfo\\040904b0\\", 26 characters with the terminator.
    swprintf(table, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->codePage);
    for (const wchar_t* name :
         {L"FileDescription", L"FileVersion", L"ProductName", L"ProductVersion", L"CompanyName",
          L"LegalCopyright", L"OriginalFilename", L"InternalName", L"LongVersion", L"PackageInfo",
          L"Release"}) {
        wchar_t* value = nullptr;
        // Names the table lacks are skipped, so only the strings present are printed.
        if (VerQueryValueW(block.data(), (std::wstring(table) + name).c_str(),
                           reinterpret_cast<void**>(&value), &length) &&
            length > 0) {
            print(name, value);
        }
    }
    // Index -1 with no icon arrays makes the call return the file's icon count instead of
    // extracting any.
    print(L"Icons", std::to_wstring(ExtractIconExW(file, -1, nullptr, nullptr, 0)));
    LocalFree(argv);
    return 0;
}
