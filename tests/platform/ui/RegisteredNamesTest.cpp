/*
 * Checks the process-wide table that gives names numbers, shared by window messages and clipboard
 * formats. A number can be turned back into its name or, for a format, into a MIME type, and
 * unregistered numbers give an empty string. Registration may run on several threads at once and
 * must still yield one number per name.
 */
#include "platform/ui/RegisteredNames.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using platform::ui::ClipboardFormatMime;
using platform::ui::RegisteredName;

TEST(RegisteredNames, OneNumberPerNameSharedByMessagesAndFormats) {
    const UINT edit = RegisterWindowMessage(QStringLiteral("WM_XEDIT_KILL_FOCUS"));
    const UINT combo = RegisterWindowMessage(QStringLiteral("WM_XCOMBOLIST_COMPLETE"));
    EXPECT_GE(edit, 0xC000u);
    EXPECT_LE(edit, 0xFFFFu);
    EXPECT_NE(edit, combo);
    // Stable within the run, case-insensitive, and the same number for either kind.
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("WM_XEDIT_KILL_FOCUS")), edit);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("wm_xedit_kill_focus")), edit);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("WM_XEDIT_KILL_FOCUS")), edit);
    EXPECT_EQ(RegisteredName(edit), QStringLiteral("WM_XEDIT_KILL_FOCUS"));
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
    // One value lies just below the registered range, the other at its top, where nothing has been
    // registered.
    EXPECT_EQ(RegisteredName(0xBFFF), QString());
    EXPECT_EQ(RegisteredName(0xFFFF), QString());
}

TEST(RegisteredNames, ClipboardFormatsNameTheirMimeType) {
    const UINT format = RegisterClipboardFormat(QStringLiteral("V_DEV_CHN_DRAG"));
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(ClipboardFormatMime(format), QStringLiteral("application/x-tarnvik-V_DEV_CHN_DRAG"));
    EXPECT_EQ(ClipboardFormatMime(1), QString());  // a number nobody registered
}

TEST(RegisteredNames, ThreadsRegisteringTheSameNamesAgree) {
    // Sized before the threads start, so the references they hold stay valid, and each thread
    // fills its own list without a lock.
    std::vector<std::vector<UINT>> seen(4);
    std::vector<std::thread> threads;
    for (auto& numbers : seen) {
        threads.emplace_back([&numbers] {
            for (int i = 0; i < 50; ++i) numbers.push_back(RegisterWindowMessage(QStringLiteral("shared_%1").arg(i)));
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& numbers : seen) EXPECT_EQ(numbers, seen.front());
    // Equal lists alone would also pass if every name got the same number; 50 distinct values rule
    // that out.
    EXPECT_EQ(std::set<UINT>(seen.front().begin(), seen.front().end()).size(), 50u);
}
