/*
 * Tests the non-graphics Win32 calls against their Qt and POSIX backing: integer scaling, the two
 * clocks and Sleep, a message pump that runs Qt's pending events, window calls on a QWidget's
 * handle, file searches, restart through _execl, the save dialog, message boxes and ShellExecute.
 * Hooks in win32test take the place of the clocks, the sleeping, the exec, the dialogs and the
 * boxes, so that each request can be recorded and answered. Win32Test resets every hook, counter
 * and recorded call before and after each test; tests that set hooks derive from it so that
 * nothing they set reaches the next test.
 */
#include "win32.h"
#include "win32test.h"
#include "windowhandles.h"

#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Calls win32test::resetAll on both sides of a test, so counts start at zero and hooks left by a
// failed test are cleared.
class Win32Test : public ::testing::Test
{
protected:
    void SetUp() override { win32test::resetAll(); }
    void TearDown() override { win32test::resetAll(); }
};

TEST(MulDivTest, RoundsToTheNearestAndRefusesWhatDoesNotFit)
{
    struct Case
    {
        INT number, numerator, denominator, expected;
    };
    // 12*96/72 is exactly 16; 5/2 rounds halves away from zero to 3 (or -3 with one sign
    // negative); 7/3 rounds to 2; dividing by 0 gives -1; 2^30*4 overflows INT and gives -1;
    // 2^30*4/8 gives 2^29 even though the product passes 32 bits, so the product must be kept
    // wider.
    const Case cases[] = {
        {12, 96, 72, 16},       {12, 120, 72, 20},
        {5, 1, 2, 3},           {-5, 1, 2, -3},
        {5, 1, -2, -3},         {7, 1, 3, 2},
        {0, 5, 7, 0},           {1, 1, 0, -1},
        {0x40000000, 4, 1, -1}, {0x40000000, 4, 8, 0x20000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
}

TEST(ClockTest, CounterAndMillisecondsShareOneMonotonicClock)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // A frequency of 1e9 makes the counter a nanosecond count, so dividing it by 1,000,000 gives
    // timeGetTime's milliseconds.
    EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
    LARGE_INTEGER first{};
    LARGE_INTEGER second{};
    const DWORD before = timeGetTime();
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    const DWORD after = timeGetTime();
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart, first.QuadPart);
    const DWORD counterMilliseconds = DWORD(std::uint64_t(first.QuadPart / 1'000'000));
    // The first counter reading falls between the two timeGetTime calls; subtracting before as
    // unsigned keeps this window check right even when the 32-bit millisecond value wraps.
    EXPECT_LE(DWORD(counterMilliseconds - before), DWORD(after - before));
    // A null output pointer is refused with FALSE.
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST_F(Win32Test, TestsCanStandInForTheClocks)
{
    LONGLONG now = 7'000'000'123;
    // The hook drives both clocks: the counter returns now as it is, and timeGetTime derives its
    // milliseconds from it.
    win32test::setPerformanceCounterHook([&] { return now; });
    LARGE_INTEGER count{};
    ASSERT_TRUE(QueryPerformanceCounter(&count));
    EXPECT_EQ(count.QuadPart, 7'000'000'123);
    // 7,000,000,123 ns divided by 1,000,000 truncates to 7000 ms.
    EXPECT_EQ(timeGetTime(), 7000u);
    now += 2'500'000;
    ASSERT_TRUE(QueryPerformanceCounter(&count));
    EXPECT_EQ(count.QuadPart, 7'002'500'123);
    // 7,002,500,123 ns truncates to 7002 ms, not 7003.
    EXPECT_EQ(timeGetTime(), 7002u);
    win32test::setPerformanceCounterHook(nullptr);
    ASSERT_TRUE(QueryPerformanceCounter(&count));
    // With the hook cleared, the real clock answers again.
    EXPECT_NE(count.QuadPart, 7'002'500'123);
}

TEST_F(Win32Test, SleepIsCountedAndItsWaitCanBeReplaced)
{
    std::vector<DWORD> waits;
    // The hook receives each duration in place of the thread waiting.
    win32test::setSleepHook([&](DWORD milliseconds) { waits.push_back(milliseconds); });
    Sleep(1000);
    Sleep(1000);
    EXPECT_EQ(waits, (std::vector<DWORD>{1000, 1000}));
    win32test::setSleepHook(nullptr);
    Sleep(0);
    // Hooked calls and Sleep(0) are counted too: three calls and 1000 + 1000 + 0 milliseconds.
    EXPECT_EQ(win32test::callCounts().sleep, 3u);
    EXPECT_EQ(win32test::callCounts().sleptMilliseconds, 2000u);
}

TEST_F(Win32Test, MessagePumpRunsThePendingEventsOnce)
{
    int delivered = 0;
    int dispatchesSeen = 0;
    // Queued, so the lambda runs only when the event loop processes events.
    QMetaObject::invokeMethod(
        qApp, [&] { ++delivered; }, Qt::QueuedConnection);
    win32test::setDispatchHook([&] { dispatchesSeen = delivered; });

    MSG message{};
    // PeekMessageA reports a message while Qt events are pending, but it does not run them.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    // No keyboard translation is done, so TranslateMessage reports FALSE.
    EXPECT_FALSE(TranslateMessage(&message));
    EXPECT_EQ(delivered, 0) << "events run at the dispatch";
    DispatchMessageA(&message);
    EXPECT_EQ(delivered, 1);
    // The dispatch hook saw delivered already at 1, so it runs after the pending events.
    EXPECT_EQ(dispatchesSeen, 1);

    BOOL fromWorker = TRUE;
    // A thread without Qt's event loop finds nothing to peek.
    std::thread worker([&] { fromWorker = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); });
    worker.join();
    EXPECT_FALSE(fromWorker) << "another thread has no toolkit events";

    const win32test::CallCounts counts = win32test::callCounts();
    // The worker's peek is counted as well, which makes two.
    EXPECT_EQ(counts.peekMessage, 2u);
    EXPECT_EQ(counts.translateMessage, 1u);
    EXPECT_EQ(counts.dispatchMessage, 1u);
}

TEST_F(Win32Test, WindowCallsActOnTheWidgetAndAreRecorded)
{
    QWidget window;
    window.resize(320, 200);
    window.show();
    const HWND handle = windowhandles::handleFor(&window);

    RECT client{-1, -1, -1, -1};
    // The client rectangle is the widget's size from the origin.
    ASSERT_TRUE(GetClientRect(handle, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);

    // CloseWindow minimizes, as in Win32; it does not destroy the widget.
    EXPECT_TRUE(CloseWindow(handle));
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(ShowWindow(handle, SW_RESTORE));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(ShowWindow(handle, SW_HIDE));
    // ShowWindow returns whether the window was visible before the call, so hiding returns TRUE
    // and showing after the hide returns FALSE.
    EXPECT_FALSE(ShowWindow(handle, SW_SHOW)) << "it was hidden";
    EXPECT_TRUE(window.isVisible());

    const HWND unknown = reinterpret_cast<HWND>(std::intptr_t(0x7FF0));
    // A handle that belongs to no widget fails both calls.
    EXPECT_FALSE(GetClientRect(unknown, &client));
    EXPECT_FALSE(CloseWindow(unknown));

    const auto calls = win32test::windowCalls();
    // Five calls are recorded: Close, restore, hide, show and the failed Close on the unknown
    // handle; GetClientRect is not recorded, so index 4 is the unknown handle.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].window, handle);
    EXPECT_EQ(calls[0].kind, win32test::WindowCallKind::Close);
    EXPECT_EQ(calls[1].kind, win32test::WindowCallKind::Show);
    EXPECT_EQ(calls[1].showCommand, SW_RESTORE);
    EXPECT_EQ(calls[4].window, unknown);
}

class FileSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // std::ios::app creates each file empty without truncating anything.
        for (const char* name : {"alpha.txt", "Beta.TXT", "gamma.txt.bak", "noext", "a.b.c"})
            std::ofstream(folder.path() / "scripts" / name, std::ios::app).flush();
        // A folder named like a text file checks that patterns match folders as well.
        fs::create_directories(folder.path() / "scripts" / "sub.txt");
        std::ofstream(folder.path() / "scripts" / "locked.txt").flush();
        // Removing every write bit makes the file report the read-only attribute.
        fs::permissions(folder.path() / "scripts" / "locked.txt",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    // Every match of the pattern with its attributes.
    std::map<std::string, DWORD> search(const std::string& pattern)
    {
        std::map<std::string, DWORD> found;
        WIN32_FIND_DATAA data{};
        const HANDLE handle = FindFirstFileA(pattern.c_str(), &data);
        // No match gives an empty map, not a failure.
        if (handle == INVALID_HANDLE_VALUE)
            return found;
        do {
            // A name found twice would fail this check, so each entry must come once.
            EXPECT_TRUE(found.emplace(data.cFileName, data.dwFileAttributes).second);
        } while (FindNextFileA(handle, &data));
        // Asking again after the end keeps returning FALSE.
        EXPECT_FALSE(FindNextFileA(handle, &data)) << "the end stays the end";
        EXPECT_TRUE(FindClose(handle));
        // A second FindClose on the same handle fails.
        EXPECT_FALSE(FindClose(handle));
        return found;
    }

    std::set<std::string> names(const std::string& pattern)
    {
        std::set<std::string> result;
        for (const auto& [name, attributes] : search(pattern))
            result.insert(name);
        return result;
    }

    TemporaryDirectory folder{};
    // Members are set up in declaration order, so scripts exists in the fresh folder before SetUp
    // writes into it.
    bool scriptsMade = fs::create_directories(folder.path() / "scripts");
};

TEST_F(FileSearchTest, PatternsMatchAsOnWindows)
{
    using Names = std::set<std::string>;
    // "." and ".." come back for any pattern that matches everything in the folder.
    const Names everything{".",     "..",    "alpha.txt", "Beta.TXT",  "gamma.txt.bak",
                           "noext", "a.b.c", "sub.txt",   "locked.txt"};
    struct Case
    {
        std::string pattern;
        Names expected;
    };
    // "*.txt" ignores case and catches the folder sub.txt, but not gamma.txt.bak; "*" may span
    // dots, so "*.b*" matches a.b.c; backslashes, "?" and upper-case names match; a trailing slash
    // or a missing folder matches nothing; the relative and absolute forms must find the same
    // folder.
    const Case cases[] = {
        {"./scripts/*.txt", {"alpha.txt", "Beta.TXT", "sub.txt", "locked.txt"}},
        {"./scripts/*.*", everything},
        {"scripts/*", everything},
        {".\\scripts\\?LPHA.*", {"alpha.txt"}},
        {"./scripts/*.b*", {"a.b.c", "gamma.txt.bak"}},
        {"./scripts/noext", {"noext"}},
        {"./scripts/NOEXT", {"noext"}},
        {"./scripts/alpha.txt_000.bmp", {}},
        {"./scripts/", {}},
        {"./missing/*.*", {}},
        {folder.path().string() + "/scripts/a*", {"alpha.txt", "a.b.c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.pattern), c.expected) << c.pattern;
}

TEST_F(FileSearchTest, AttributesTellFoldersAndReadOnlyFiles)
{
    const auto found = search("./scripts/*.*");
    // Folders, including "..", carry only the directory attribute, and a plain writable file
    // reports FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(found.at("sub.txt"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(found.at(".."), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(found.at("alpha.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(found.at("locked.txt"), FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileSearchTest, SearchesSeeTheFolderAsItWasAtTheStart)
{
    WIN32_FIND_DATAA data{};
    const HANDLE handle = FindFirstFileA("./scripts/*.txt", &data);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The file is created after the search has started.
    std::ofstream(folder.path() / "scripts" / "late.txt").flush();
    std::set<std::string> seen{data.cFileName};
    while (FindNextFileA(handle, &data))
        seen.insert(data.cFileName);
    FindClose(handle);
    EXPECT_EQ(seen.count("late.txt"), 0u);
    // Only the four matches present at the start are returned: alpha.txt, Beta.TXT, sub.txt and
    // locked.txt.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Win32Test, RestartPassesEveryArgumentWholeToTheRunningBinary)
{
    std::string binary;
    std::vector<std::string> arguments;
    // The hook receives the call in place of the process being replaced, so _execl comes back with
    // -1.
    win32test::setExecHook([&](const std::string& file, const std::vector<std::string>& list) {
        binary = file;
        arguments = list;
    });
    EXPECT_EQ(_execl("./quorvant.exe", " ", "Green Valley \"old\"", "4", nullptr), -1);
    // Whatever path is passed, the binary run is the one /proc/self/exe points to.
    EXPECT_EQ(binary, fs::read_symlink("/proc/self/exe").string());
    // Each argument arrives whole, with its spaces and quotes, and none is split.
    EXPECT_EQ(arguments, (std::vector<std::string>{" ", "Green Valley \"old\"", "4"}));

    // Without an open landscape the name is empty, and stays an argument of its own.
    EXPECT_EQ(_execl("./quorvant.exe", " ", "", "0", nullptr), -1);
    // The empty name is kept as an argument of its own.
    EXPECT_EQ(arguments, (std::vector<std::string>{" ", "", "0"}));
}

// The image save dialog's eleven filters, as a double-NUL list.
const char imageFilters[] = "Bitmap (*.bmp)\0*.bmp\0JPEG (*.jpg)\0*.jpg\0"
                            "Portable Network Graphic (*.png)\0*.png\0"
                            "Windows Icon (*.ico)\0*.ico\0Tagged Image Format (*.tif)\0*.tif\0"
                            "Truevision Targa (*.tga)\0*.tga\0"
                            "PC Paintbrush Bitmap (*.pcx)\0*.pcx\0JPEG-2000 (*.jp2)\0*.jp2\0"
                            "JPEG-2000 Code Stream (*.jpc)\0*.jpc\0"
                            "Portable Any Map (*.pnm)\0*.pnm\0Sun Raster Graphic (*.ras)\0*.ras\0";

class SaveDialogTest : public Win32Test
{
protected:
    OPENFILENAMEA dialogFor(HWND owner)
    {
        // Resets the shared buffer to the proposed name, so each test starts the same way.
        std::strcpy(file, "heightmap");
        OPENFILENAMEA dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = owner;
        dialog.lpstrFilter = imageFilters;
        // The filter index counts from 1.
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file;
        dialog.nMaxFile = sizeof(file);
        dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        return dialog;
    }

    void answer(std::optional<win32test::SaveDialogChoice> choice)
    {
        // Records what the dialog would show and answers with choice; nullopt stands for the user
        // cancelling.
        win32test::setSaveDialogHook([this, choice](const win32test::SaveDialogRequest& request) {
            seen = request;
            return choice;
        });
    }

    char file[1024];
    std::optional<win32test::SaveDialogRequest> seen;
};

TEST_F(SaveDialogTest, ChosenNameAndFilterComeBackInTheStructure)
{
    QWidget owner;
    OPENFILENAMEA dialog = dialogFor(windowhandles::handleFor(&owner));
    // The chosen filter counts from 0 here.
    answer(win32test::SaveDialogChoice{QStringLiteral("/home/user/Maps/map.PNG"), 2});
    ASSERT_TRUE(GetSaveFileNameA(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "/home/user/Maps/map.PNG");
    // Filter 2 counted from 0 comes back as 3 counted from 1.
    EXPECT_EQ(dialog.nFilterIndex, 3u);
    // "/home/user/Maps/" is 16 characters, so the name starts at 16; "map." takes 16 to 19, so the
    // extension starts at 20.
    EXPECT_EQ(dialog.nFileOffset, 16);
    EXPECT_EQ(dialog.nFileExtension, 20);

    ASSERT_TRUE(seen);
    // The owner handle is mapped back to its widget.
    EXPECT_EQ(seen->owner, &owner);
    EXPECT_EQ(seen->proposedName, QStringLiteral("heightmap"));
    ASSERT_EQ(seen->nameFilters.size(), 11);
    EXPECT_EQ(seen->nameFilters[0], QStringLiteral("Bitmap (*.bmp)"));
    EXPECT_EQ(seen->nameFilters[10], QStringLiteral("Sun Raster Graphic (*.ras)"));
    // nFilterIndex 1 is passed on as filter 0.
    EXPECT_EQ(seen->selectedFilter, 0);
    // Without OFN_OVERWRITEPROMPT in the flags, no overwrite question is asked.
    EXPECT_FALSE(seen->confirmOverwrite) << "the caller asks by itself";
}

TEST_F(SaveDialogTest, CancelAndErrorsAreToldApart)
{
    OPENFILENAMEA dialog = dialogFor(nullptr);
    answer(std::nullopt);
    EXPECT_FALSE(GetSaveFileNameA(&dialog));
    // Cancelling returns FALSE but leaves the extended error at 0.
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancel";

    answer(win32test::SaveDialogChoice{QString(20, QLatin1Char('x')), 0});
    std::strcpy(file, "map");
    // A name of 20 characters is offered against a buffer of 8.
    dialog.nMaxFile = 8;
    EXPECT_FALSE(GetSaveFileNameA(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    std::memcpy(&needed, file, sizeof(needed));
    // The size needed goes into the first two bytes of the buffer: 20 characters plus the
    // terminating NUL make 21.
    EXPECT_EQ(needed, 21);

    dialog = dialogFor(nullptr);
    // With no NUL anywhere in nMaxFile bytes, the proposed name cannot be read.
    std::memset(file, 'a', sizeof(file));
    EXPECT_FALSE(GetSaveFileNameA(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_INVALIDFILENAME) << "no terminated name";

    dialog = dialogFor(nullptr);
    // A structure size of 12 is refused.
    dialog.lStructSize = 12;
    EXPECT_FALSE(GetSaveFileNameA(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(SaveDialogTest, FilterDescriptionsGetTheirPatterns)
{
    OPENFILENAMEA dialog = dialogFor(nullptr);
    dialog.lpstrFilter = "Images\0*.png;*.jpg\0All files (*)\0*\0";
    dialog.nFilterIndex = 0;
    answer(std::nullopt);
    GetSaveFileNameA(&dialog);
    ASSERT_TRUE(seen);
    // Each description gets its patterns, joined by spaces, in parentheses; a description that
    // already ends in its pattern, "(*)", is kept as it is.
    EXPECT_EQ(seen->nameFilters, (QStringList{QStringLiteral("Images (*.png *.jpg)"),
                                              QStringLiteral("All files (*)")}));
    EXPECT_EQ(seen->selectedFilter, 0);
}

TEST_F(Win32Test, MessageBoxesAskTheirButtonsAndAnswerWithTheirIds)
{
    struct Case
    {
        UINT type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton pressed;
        INT expected;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_OK | MB_ICONERROR, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, IDNO},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, QMessageBox::Information,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::optional<win32test::MessageBoxRequest> seen;
        win32test::setMessageBoxHook([&](const win32test::MessageBoxRequest& request) {
            seen = request;
            return c.pressed;
        });
        // The caller's text is UTF-8 and arrives as the same characters in the QString.
        EXPECT_EQ(MessageBoxA(nullptr,
                              "Gr\xc3\xb6\xc3\x9f"
                              "e\nError: E_FAIL",
                              "Critical error", c.type),
                  c.expected);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->owner, nullptr);
        EXPECT_EQ(seen->caption, QStringLiteral("Critical error"));
        EXPECT_EQ(seen->text, QString::fromUtf8("Größe\nError: E_FAIL"));
        EXPECT_EQ(seen->icon, c.icon);
        EXPECT_EQ(seen->buttons, c.buttons);
    }
    bool asked = false;
    win32test::setMessageBoxHook([&](const win32test::MessageBoxRequest&) {
        asked = true;
        return QMessageBox::Ok;
    });
    // Abort, retry and ignore buttons are not offered: the call returns 0 without asking.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0x02 /* MB_ABORTRETRYIGNORE */), 0);
    EXPECT_FALSE(asked);
}

// Collects the URLs the desktop services hand over, so that nothing is launched.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(Win32Test, ShellOpensFilesAndAddressesThroughTheDesktop)
{
    TemporaryDirectory folder;
    fs::create_directories(folder.path() / "objects" / "Pine");
    std::ofstream(folder.path() / "manual_e.html").flush();
    std::ofstream(folder.path() / "objects" / "Pine" / "settings.txt").flush();
    UrlCatcher catcher;
    // Routes file and https URLs to the catcher's open slot in place of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");

    // ShellExecuteA returns an integer in a handle; values above 32 mean success.
    const auto result = [](HINSTANCE instance) { return reinterpret_cast<INT_PTR>(instance); };
    EXPECT_GT(result(ShellExecuteA(nullptr, nullptr, "manual_e.html", nullptr, nullptr, SW_SHOW)),
              32);
    EXPECT_GT(
        result(ShellExecuteA(nullptr, "open", "settings.txt", nullptr, "objects/Pine", SW_SHOW)),
        32);
    EXPECT_GT(result(ShellExecuteA(nullptr, nullptr, "https://example.org/quorvant", nullptr,
                                   nullptr, SW_SHOW)),
              32);
    // A file that does not exist gives SE_ERR_FNF and opens nothing.
    EXPECT_EQ(result(ShellExecuteA(nullptr, nullptr, "tutorial_e.html", nullptr, nullptr, SW_SHOW)),
              SE_ERR_FNF);
    // Verbs other than open, and any parameters, are refused with a value of 32 or below.
    EXPECT_LE(result(ShellExecuteA(nullptr, "print", "manual_e.html", nullptr, nullptr, SW_SHOW)),
              32);
    EXPECT_LE(result(ShellExecuteA(nullptr, nullptr, "manual_e.html", "-x", nullptr, SW_SHOW)), 32);
    // The handlers are removed while the catcher still exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // The URLs carry resolved paths, so the expected root is resolved the same way.
    const QString root = QDir(QString::fromStdString(folder.path().string())).canonicalPath();
    // Only the three successful calls reached the catcher.
    ASSERT_EQ(catcher.opened.size(), 3u);
    EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(root + QStringLiteral("/manual_e.html")));
    EXPECT_EQ(catcher.opened[1],
              QUrl::fromLocalFile(root + QStringLiteral("/objects/Pine/settings.txt")));
    EXPECT_EQ(catcher.opened[2], QUrl(QStringLiteral("https://example.org/quorvant")));
}

} // namespace

#include "win32services_test.moc"
