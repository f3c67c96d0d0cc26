/*
 * Loads the built plug-in at run time, binds its seven exports by name and checks their answers to
 * one alarm record. The query calls run between init and uninit, and the module is closed last
 * because the bound pointers lead into it. Untouched output buffers matter as much as the return
 * codes.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sentrova/sentrova.h"

namespace {

// Without extra alarm types the plug-in answers "not mine" for every alarm and leaves the caller's buffers
// untouched, so the program's own texts apply.
TEST(SentrovaTest, AnswersNotMineForEveryAlarm) {
    const std::string file = SENTROVA_FILE;
    ASSERT_NE(file.find("sentrova_5.so"), std::string::npos);
    void* module = dlopen(SENTROVA_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto init = reinterpret_cast<decltype(&SV_Initialize)>(dlsym(module, "SV_Initialize"));
    auto uninit = reinterpret_cast<decltype(&SV_UnInitialize)>(dlsym(module, "SV_UnInitialize"));
    auto lang = reinterpret_cast<decltype(&SV_SetLangType)>(dlsym(module, "SV_SetLangType"));
    auto show = reinterpret_cast<decltype(&SV_IsShowAlarm)>(dlsym(module, "SV_IsShowAlarm"));
    auto type = reinterpret_cast<decltype(&SV_GetAlarmType)>(dlsym(module, "SV_GetAlarmType"));
    auto info = reinterpret_cast<decltype(&SV_GetAlarmInfo)>(dlsym(module, "SV_GetAlarmInfo"));
    auto action = reinterpret_cast<decltype(&SV_GetAlarmAction)>(dlsym(module, "SV_GetAlarmAction"));
    ASSERT_TRUE(init && uninit && lang && show && type && info && action);

    unsigned char record[748] = {};
    // The pointers given to show and action start at this byte, while type and info get the record
    // from its beginning.
    record[32] = 113;
    char16_t text[10240] = {};
    unsigned char block[SENTROVA_ACTION_SIZE] = {};
    // A marker value: if the action call wrote here, the later comparison with 7 would fail.
    int32_t value = 7;
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(lang(1), 0);
    EXPECT_EQ(lang(-1), 1);
    EXPECT_EQ(show(record + 32), 0);
    EXPECT_EQ(type(record, text, sizeof(text)), 1);
    EXPECT_EQ(info(record, text, sizeof(text)), 1);
    EXPECT_EQ(text[0], u'\0');
    EXPECT_EQ(action(record + 32, block, &value), 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(uninit(), 0);
    dlclose(module);
}

}  // namespace
