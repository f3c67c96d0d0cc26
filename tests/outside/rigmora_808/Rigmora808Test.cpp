// The JT/T 808 stand-in keeps a log of the calls in their order, with null texts as empty ones.

#include <gtest/gtest.h>

#include <string>

#include "rigmora_808/rigmora_808.h"

namespace {

std::string Log() {
    const int size = RIGMORA808_GetCallLog(nullptr, 0);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    RIGMORA808_GetCallLog(text.data(), size + 1);
    text.resize(static_cast<size_t>(size));
    return text;
}

}  // namespace

TEST(Rigmora808, RecordsTheRollCallInOrder) {
    RIGMORA808_ClearCallLog();
    int registry = 0;
    EXPECT_EQ(Dll_SetLangPath(L"/lang/808/english"), 0);
    EXPECT_EQ(VP808_Msg(0x3401, 1, &registry), 0);
    EXPECT_EQ(DLL808_CallName("808-001"), 0);
    EXPECT_EQ(DLL808_CallName(nullptr), 0);
    EXPECT_EQ(Log(), "lang /lang/808/english\nmsg 0x3401 1 1\ncall 808-001\ncall \n");

    char small[8];
    EXPECT_EQ(RIGMORA808_GetCallLog(small, sizeof small), static_cast<int>(Log().size()));
    EXPECT_STREQ(small, "lang /l");
    RIGMORA808_ClearCallLog();
    EXPECT_EQ(Log(), "");
}
