// What the benchmark's pieces share: the library, its windows, the floor's object, the texts.
// The window that owns the taskbar button is AppWnd; the floor has a taskbar-list object of its
// own.
#pragma once

#include "Measure.h"

#define TaskbarList TaskbarListCoclass
#include <shobjidl.h>
#undef TaskbarList

#include "../tests/KelviraExports.h"

#include <string>

// Set up by main before any row.
extern std::wstring KelviraPath;
// The "TApplication" window, shown: window 0 of the status and toolbar exports names it.
extern HWND AppWnd;
// A second shown window of the process.
extern HWND OtherWnd;
// A taskbar-list object of the floor's own, of the class the library creates.
extern ITaskbarList3* Shell;
// The ANSI code page, read once as the library reads it at load.
extern UINT CodePage;

// Kelvira.dll's exports.
KelviraExports ExportsOf(HMODULE library);

// A shown top-level window of its own class, with a taskbar button.
HWND ShownWindow(const wchar_t* className, int left);

// The floor of each export: a function of its signature, in a file of its own so that it is
// called as the export is, through a pointer, that makes the platform calls the export must
// make for the rows' arguments (window 0 naming AppWnd, texts of up to 259 characters) and
// does the least any implementation must: the tip put in its button's record. ResetFloor
// empties its toolbar, with the records at `records` (7 of them) if given.
KelviraExports FloorExports();
void ResetFloor(THUMBBUTTON* records = nullptr);

// Touches every page of a freshly loaded image, writing back what it reads on the writable ones,
// so that no first touch of a page is timed as the library's.
void FaultIn(HMODULE module);

// Zero-filled memory of its own pages, each touched once, until the end of the scope.
class FreshPages {
  public:
    explicit FreshPages(size_t bytes);
    ~FreshPages() { VirtualFree(memory_, 0, MEM_RELEASE); }
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;

    void* Get() const { return memory_; }

  private:
    void* memory_;
};

// A text of `length` characters in code page 1252, and the same in UTF-16, each lying at several
// places a little over an eighth of a page apart and handed out in turn. Where a text lies
// against the field it goes into changes the time of a pass over it (loads and stores 4 KB
// apart look alike to the processor), so that both sides of a row meet every place alike.
class Texts {
  public:
    explicit Texts(size_t length);
    const char* Next() {
        next_ = (next_ + 1) % Places;
        return &narrow_[next_ * spacing_];
    }
    const WCHAR* NextWide() {
        nextWide_ = (nextWide_ + 1) % Places;
        return &wide_[nextWide_ * spacing_ / sizeof(WCHAR)];
    }

  private:
    static constexpr size_t Places = 8;
    static constexpr size_t Spacing = 520; // bytes, or more for a longer text
    size_t spacing_;
    std::string narrow_;
    std::wstring wide_;
    size_t next_ = 0;
    size_t nextWide_ = 0;
};

void StatusRows(const KelviraExports& kelvira, const KelviraExports& floor);
void ToolbarRows(const KelviraExports& kelvira, const KelviraExports& floor);
void AddButtonRows(const KelviraExports& floor);
void ClickRow(const KelviraExports& kelvira);
void RestartRows(const KelviraExports& kelvira);
void CopyRows(HMODULE library);
void LoadRow(const wchar_t* baselinePath);
