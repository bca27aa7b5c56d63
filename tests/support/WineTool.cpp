// pdftotext.exe, pdffonts.exe, pdftoppm.exe, pdfinfo.exe, zbarimg.exe, iconv.exe and unzip.exe for the tests of the
// Windows build under Wine: each runs the build machine's program of its own name (/usr/bin/NAME) with every
// argument that is a Windows path (C:\..., Z:\...) turned into the Unix path Wine maps it to, and hands
// on its output and exit code. Wine can start a Unix program but cannot wait for it, so the program
// runs in a shell that leaves its output and exit code in files, which are awaited here. On a real
// Windows machine the tests find the Windows builds of poppler and zbar on PATH instead.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwctype>
#include <string>

namespace {

using UnixName = char*(CDECL*)(LPCWSTR);
UnixName g_toUnix = nullptr;

std::string utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring wide(const std::string& s)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(size_t(n > 0 ? n - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    return w;
}

// The Unix path of a Windows path, or the text itself when it is none.
std::string unixPath(const std::wstring& a)
{
    const bool windowsPath = a.size() >= 3 && std::iswalpha(a[0]) && a[1] == L':' && (a[2] == L'\\' || a[2] == L'/');
    if (windowsPath) {
        if (char* p = g_toUnix(a.c_str())) {
            std::string s = p;
            HeapFree(GetProcessHeap(), 0, p);
            return s;
        }
    }
    return utf8(a);
}

// One word for the shell: in single quotes, a single quote inside as '\''.
std::string shellQuoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One argument on a Windows command line (as CommandLineToArgvW and Wine read it back).
std::wstring commandQuoted(const std::wstring& a)
{
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

// Copies a file's bytes to a standard handle and removes the file.
void pass(const std::wstring& file, DWORD handle)
{
    const HANDLE out = GetStdHandle(handle);
    const HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in != INVALID_HANDLE_VALUE) {
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            DWORD put = 0;
            WriteFile(out, buffer, got, &put, nullptr);
        }
        CloseHandle(in);
    }
    DeleteFileW(file.c_str());
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    g_toUnix = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!argv || argc < 1 || !g_toUnix) {
        std::fputs("this program runs only under Wine\n", stderr);
        return 127;
    }

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring name = self;
    name = name.substr(name.find_last_of(L"\\/") + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);

    wchar_t tempDir[MAX_PATH];
    wchar_t base[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, tempDir) || !GetTempFileNameW(tempDir, L"wt", 0, base))
        return 127;
    const std::wstring out = std::wstring(base) + L".out";
    const std::wstring err = std::wstring(base) + L".err";
    const std::wstring rc = std::wstring(base) + L".rc";
    const std::wstring in = std::wstring(base) + L".in";
    // iconv without a file operand reads what the test writes to it; given a file, it reads that, and the
    // test never closes our input (nor do the others, which are always given files).
    bool readsInput = _wcsicmp(name.c_str(), L"iconv") == 0;
    for (int i = 1; readsInput && i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"-f" || a == L"-t" || a == L"-o")
            ++i;
        else if (a.empty() || a[0] != L'-')
            readsInput = false;
    }
    if (readsInput) {
        const HANDLE file = CreateFileW(in.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            DWORD put = 0;
            WriteFile(file, buffer, got, &put, nullptr);
        }
        CloseHandle(file);
    }

    std::string script = shellQuoted("/usr/bin/" + utf8(name));
    for (int i = 1; i < argc; ++i)
        script += " " + shellQuoted(unixPath(argv[i]));
    const std::string rcUnix = unixPath(rc);
    if (readsInput)
        script += " <" + shellQuoted(unixPath(in));
    script += " >" + shellQuoted(unixPath(out)) + " 2>" + shellQuoted(unixPath(err)) + "; echo $? >" +
              shellQuoted(rcUnix + ".part") + "; mv " + shellQuoted(rcUnix + ".part") + " " + shellQuoted(rcUnix);

    std::wstring command = L"/bin/sh -c " + commandQuoted(wide(script));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 127;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // The shell writes the exit code last; ten minutes at most.
    int code = 127;
    for (int waited = 0; waited < 600000; waited += 10) {
        FILE* f = _wfopen(rc.c_str(), L"r");
        if (f) {
            if (std::fscanf(f, "%d", &code) != 1)
                code = 127;
            std::fclose(f);
            break;
        }
        Sleep(10);
    }
    pass(out, STD_OUTPUT_HANDLE);
    pass(err, STD_ERROR_HANDLE);
    DeleteFileW(rc.c_str());
    DeleteFileW(in.c_str());
    DeleteFileW(base);
    return code;
}
