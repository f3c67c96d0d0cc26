// The JT/T 808 stand-in keeps a log of the calls in their order, with null texts as empty ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "rigmora_808/rigmora_808.h"

namespace {

std::string Log() {
    return Rigmora808CallLog();
}

}  // namespace

TEST(Rigmora808, RecordsTheRollCallInOrder) {
    // The log belongs to the whole process, not to one test, so entries left by an earlier test
    // would break the exact comparison below.
    RIGMORA808_ClearCallLog();
    int registry = 0;
    EXPECT_EQ(Dll_SetLangPath(L"/lang/808/english"), 0);
    EXPECT_EQ(VP808_Msg(0x3401, 1, &registry), 0);
    EXPECT_EQ(DLL808_CallName("808-001"), 0);
    EXPECT_EQ(DLL808_CallName(nullptr), 0);
    EXPECT_EQ(Log(), "lang /lang/808/english\nmsg 0x3401 1 1\ncall 808-001\ncall \n");

    // Eight bytes hold seven characters and the NUL, hence "lang /l". The return value is the
    // length of the full log, 57 here, not the number of characters copied.
    char small[8];
    EXPECT_EQ(RIGMORA808_GetCallLog(small, sizeof small), static_cast<int>(Log().size()));
    EXPECT_STREQ(small, "lang /l");
    RIGMORA808_ClearCallLog();
    EXPECT_EQ(Log(), "");
}

TEST(Rigmora808, KeepsEachMessagesDataAndMakesNoWindowWithoutTheProgramsForms) {
    RIGMORA808_ClearCallLog();
    const int kinds[] = {5, 11, 32};
    for (int kind : kinds) EXPECT_GT(Dll_GetWindowWidth(&kind) * Dll_GetWindowHeight(&kind), 0);
    EXPECT_EQ(Dll_GetWindowWidth(nullptr), Dll_GetWindowWidth(&kinds[0]));  // NULL is kind 0, sized as kind 5

    char16_t key[RIGMORA808_KEY_UNITS + 8];
    std::fill(std::begin(key), std::end(key), u'k');  // no NUL within the 260 units: cut to 259
    unsigned char page[RIGMORA808_PAGE_BYTES] = {'D', '1'};
    // The number 43 travels in the pointer itself and is logged as a decimal value.
    EXPECT_EQ(VP808_Msg(RIGMORA808_MSG_VEHICLE, 1, reinterpret_cast<void*>(intptr_t{43})), 0);
    EXPECT_EQ(VP808_Msg(RIGMORA808_MSG_ALARM_KEY, 1, key), 0);
    EXPECT_EQ(VP808_Msg(RIGMORA808_MSG_USER, 1, nullptr), 0);
    EXPECT_EQ(VP808_Msg(RIGMORA808_MSG_PAGE, 1, page), 0);
    // Starts out non-null, so the null check after the call proves that Dll_CreateWindow cleared
    // it.
    void* window = &page;
    EXPECT_EQ(Dll_CreateWindow(nullptr, &window, 5), 1);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(Dll_MoveWindow(nullptr), 1);
    EXPECT_EQ(Dll_DestroyWindow(nullptr), 1);
    const std::string log = Log();
    // Searching for one unbroken run proves both the order and that nothing was logged in between,
    // while leaving open what the size queries may have logged before it.
    EXPECT_NE(log.find("msg 0x3403 1 43\nmsg 0x3404 1 " + std::string(RIGMORA808_KEY_UNITS - 1, 'k') +
                       "\nmsg 0x3405 1 \nmsg 0x3408 1 D1\ncreate 5\nmove\ndestroy\n"),
              std::string::npos)
        << log;
}
