/*
 * Loads stub libraries through the HTTP and alarm plug-in holders and checks what the wrappers
 * answer with and without a bound library. Load gives 1 when a library lacks its required name,
 * but 0 both for success and for a path that is refused or missing, so the tests also ask
 * IsLoaded. The alarm manager sits on top of the alarm holder and creates it at the first alarm
 * query. Tests that move the program folder must set it back, since later tests load their stubs
 * from there.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestHttpServer.h"
#include "foundation/FileUtil.h"
#include "foundation/PluginAlarm.h"
#include "foundation/PluginAlarmMgr.h"
#include "foundation/PluginHttpEntity.h"

namespace {

// The tests ask for .dll names, although the library that LoadsOnlyFromTheProgramFolder copies out
// of the same folder ends in .so.
QString StubPath(const char* name) {
    return GetAppDir() + QString::fromUtf8(name) + QStringLiteral(".dll");
}

// Every bus-line wrapper's answer, in table order.
std::vector<int> AllHttpWrappers(CPluginHttpEntity& holder) {
    // The braced list is evaluated from left to right, so OpenLineInfo can fill the handle before
    // the other calls receive it. Without a library it is passed on as 0.
    int handle = 0;
    return {holder.OpenLineInfo(&handle),
            holder.CloseLineInfo(handle),
            holder.SetLineGPSInfoCB(handle, nullptr, nullptr),
            holder.SetGetLineMsgCB(handle, nullptr, nullptr),
            holder.SetGetStartEndPointCB(handle, nullptr, nullptr),
            holder.GetStartPoint(handle),
            holder.GetEndPoint(handle),
            holder.SetVehicleTypeCB(handle, nullptr, nullptr),
            holder.GetVehicleType(handle)};
}

// One entry for each of the nine wrappers. A wrapper added to the list above changes this count
// and the other nines in the tests.
const std::vector<int> kAllUnbound(9, 1);

// One holder passes through all the states in turn: never loaded, rejected, full, partial and
// unloaded. Entries left over from an earlier state would show up as a wrong answer in the next.
TEST(PluginHolderTest, HttpHolderBindsOnlyWithItsRequiredName) {
    CPluginHttpEntity holder;
    EXPECT_EQ(AllHttpWrappers(holder), kAllUnbound);  // never loaded

    // A library without HTTP_Initialize is unloaded again and every wrapper answers 1.
    EXPECT_EQ(holder.Load(StubPath("holder_http_noinit")), 1);
    EXPECT_FALSE(holder.IsLoaded());
    EXPECT_EQ(AllHttpWrappers(holder), kAllUnbound);

    // A library with every name binds them all.
    EXPECT_EQ(holder.Load(StubPath("holder_http_full")), 0);
    EXPECT_TRUE(holder.IsLoaded());
    EXPECT_EQ(AllHttpWrappers(holder), std::vector<int>(9, 0));
    EXPECT_NE(holder.GetInitializeEntry(), nullptr);
    EXPECT_NE(holder.GetUnInitializeEntry(), nullptr);
    EXPECT_NE(holder.GetLineGPSInfoExEntry(), nullptr);
    EXPECT_TRUE(holder.GetText().isEmpty());

    // Loading again unloads the old library first; a missing optional name answers 1 alone.
    EXPECT_EQ(holder.Load(StubPath("holder_http_partial")), 0);
    std::vector<int> partial(9, 0);
    // Counted from 0 in the order of AllHttpWrappers: OpenLineInfo is 0, GetStartPoint 5 and
    // GetEndPoint 6.
    partial[6] = 1;  // GetEndPoint
    EXPECT_EQ(AllHttpWrappers(holder), partial);

    holder.Unload();
    EXPECT_FALSE(holder.IsLoaded());
    EXPECT_EQ(AllHttpWrappers(holder), kAllUnbound);
    EXPECT_EQ(holder.GetInitializeEntry(), nullptr);
}

TEST(PluginHolderTest, LoadsOnlyFromTheProgramFolder) {
    testsupport::TempDir dir;
    // A real copy of a library that loads from the program folder, so the refusal is due to where
    // it lies and not to a missing file.
    const QString outside = QString::fromStdString(dir.Folder()) + QStringLiteral("holder_http_full.so");
    ASSERT_TRUE(QFile::copy(GetAppDir() + QStringLiteral("holder_http_full.so"), outside));

    CPluginHttpEntity holder;
    // Goes one folder up, into bin, then two up again, which ends two levels above the program
    // folder. Looking only at how the path begins would not reveal that.
    const QString escapes = GetAppDir() + QStringLiteral("../") + QStringLiteral("bin/../../holder_http_full.dll");
    // The repeated slashes still name the program folder, so only the length of this path is out
    // of the ordinary.
    const QString tooLong = GetAppDir() + QString(300, '/') + QStringLiteral("holder_http_full.dll");
    for (const QString& path :
         {outside, escapes, tooLong, GetAppDir() + QStringLiteral("no_such_library.dll"), QString()}) {
        // A refused or missing file is not an error code: Load gives 0 and only IsLoaded tells
        // that there is no library.
        EXPECT_EQ(holder.Load(path), 0) << path.toStdString();
        EXPECT_FALSE(holder.IsLoaded()) << path.toStdString();
        EXPECT_EQ(AllHttpWrappers(holder), kAllUnbound);
    }
    // "\" separators and a path that stays inside are fine.
    EXPECT_EQ(holder.Load(GetAppDir() + QStringLiteral("sub\\..\\.\\holder_http_full.dll")), 0);
    EXPECT_TRUE(holder.IsLoaded());
}

// Collects the names that the library reports. The callbacks reach it through the user pointer, so
// it must live as long as they can be called.
struct Points {
    std::vector<std::string> start;
    std::vector<std::string> end;
    std::vector<std::string> types;
};

// Kind 0 is a start point and any other kind counts as an end point. The name is copied into a
// string, so it need not outlive the call.
void OnPoint(int kind, const char* name, void* user) {
    auto* points = static_cast<Points*>(user);
    (kind == 0 ? points->start : points->end).emplace_back(name);
}
void OnType(const char* name, void* user) {
    static_cast<Points*>(user)->types.emplace_back(name);
}

// The start-up loads the real stand-in from the program folder; the variant object's series then runs
// through the wrappers against a loopback bus-line service.
TEST(PluginHolderTest, HttpHolderDrivesTheBusLineLibrary) {
    testhttp::TestHttpServer server;
    server.Set("/line/startpoints", testhttp::Ok("East\nWest\n"));
    server.Set("/line/endpoints", testhttp::Ok("Depot\n"));
    server.Set("/line/vehicletypes", testhttp::Ok("Bus\n"));

    CPluginHttpEntity holder;
    ASSERT_EQ(holder.LoadFromProgramFolder(), 0);
    // Needed besides the check of the return value, which can be 0 without a library; the next
    // line would then call a null entry.
    ASSERT_TRUE(holder.IsLoaded());
    ASSERT_EQ(holder.GetInitializeEntry()(server.BaseUrl().c_str()), 0);

    Points points;
    int handle = 0;
    ASSERT_EQ(holder.OpenLineInfo(&handle), 0);
    EXPECT_EQ(holder.SetGetStartEndPointCB(handle, &points, OnPoint), 0);
    EXPECT_EQ(holder.GetStartPoint(handle), 0);
    EXPECT_EQ(holder.GetEndPoint(handle), 0);
    EXPECT_EQ(holder.SetVehicleTypeCB(handle, &points, OnType), 0);
    EXPECT_EQ(holder.GetVehicleType(handle), 0);
    EXPECT_EQ(holder.CloseLineInfo(handle), 0);
    // Nothing waits here, so the callbacks must have delivered their names by the time
    // CloseLineInfo has returned.
    EXPECT_EQ(points.start, (std::vector<std::string>{"East", "West"}));
    EXPECT_EQ(points.end, (std::vector<std::string>{"Depot"}));
    EXPECT_EQ(points.types, (std::vector<std::string>{"Bus"}));
    holder.GetUnInitializeEntry()();
}

TEST(PluginHolderTest, AlarmHolderWrappersAndTheirUnboundAnswers) {
    unsigned char body[716] = {};
    char16_t text[64] = {};
    unsigned char action[100] = {};
    int32_t value = 0;

    CPluginAlarm plugin;
    EXPECT_EQ(plugin.Load(StubPath("holder_alarm_noinit")), 1);
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_EQ(plugin.Initialize(), 1);
    // Unlike the other wrappers, this one answers 0 when unbound, so a missing plug-in reads as an
    // alarm that is not shown.
    EXPECT_EQ(plugin.IsShowAlarm(body), 0);
    // The size is given in bytes: 64 characters of 2 bytes make 128.
    EXPECT_EQ(plugin.GetAlarmType(body, text, sizeof(text)), 1);
    EXPECT_EQ(plugin.GetAlarmAction(body, action, &value), 1);

    EXPECT_EQ(plugin.Load(StubPath("holder_alarm_full")), 0);
    EXPECT_EQ(plugin.Initialize(), 0);
    EXPECT_EQ(plugin.SetLangType(1), 0);
    EXPECT_EQ(plugin.IsShowAlarm(body), 0);
    // The stub decides by the first byte: the zeroed body gave 0 just above, and 200 gives 1.
    body[0] = 200;
    EXPECT_EQ(plugin.IsShowAlarm(body), 1);
    EXPECT_EQ(plugin.GetAlarmType(body, text, sizeof(text)), 0);
    EXPECT_EQ(std::u16string(text), u"Stub type");
    EXPECT_EQ(plugin.GetAlarmInfo(body, text, sizeof(text)), 1);
    EXPECT_EQ(plugin.GetAlarmAction(body, action, &value), 0);
    EXPECT_EQ(action[0], 3);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(plugin.UnInitialize(), 0);
}

// The manager tries the plug-in once per run; without the file every answer is "no plug-in".
TEST(PluginHolderTest, AlarmManagerWithoutThePluginFile) {
    testsupport::TempDir dir;
    SetAppDirForTesting(QString::fromStdString(dir.Folder()));
    CPluginAlarmMgr manager;
    // The holder is created at the first query, not by the constructor.
    EXPECT_EQ(manager.GetPlugin(), nullptr);
    unsigned char body[716] = {};
    char16_t text[64] = {};
    EXPECT_EQ(manager.IsShowAlarm(body), 0);
    CPluginAlarm* plugin = manager.GetPlugin();
    // A holder exists even though its library is missing, so callers have to look at IsLoaded and
    // not only at the pointer.
    ASSERT_NE(plugin, nullptr);
    EXPECT_FALSE(plugin->IsLoaded());
    EXPECT_FALSE(manager.GetAlarmType(body, text, sizeof(text)));
    EXPECT_FALSE(manager.GetAlarmInfo(body, text, sizeof(text)));
    int32_t value = 0;
    EXPECT_FALSE(manager.GetAlarmAction(body, text, &value));
    // The unbound answer of the holder comes through unchanged.
    EXPECT_EQ(manager.SetLangType(0), 1);
    EXPECT_EQ(manager.GetPlugin(), plugin);  // created once
    SetAppDirForTesting({});
}

int g_langAsked = 0;
int TestLangIndex() {
    ++g_langAsked;
    return 1;
}

// With the stand-in beside the program the manager loads it, tells it the language, and hears "not mine".
TEST(PluginHolderTest, AlarmManagerLoadsTheStandIn) {
    CPluginAlarmMgr manager;
    // Must be set before the first query, because that query loads the library and asks for the
    // language. The counter is expected to stand at 1 afterwards.
    manager.SetLangSource(TestLangIndex);
    unsigned char body[716] = {};
    body[0] = 113;
    EXPECT_EQ(manager.IsShowAlarm(body), 0);
    ASSERT_NE(manager.GetPlugin(), nullptr);
    EXPECT_TRUE(manager.GetPlugin()->IsLoaded());
    EXPECT_EQ(g_langAsked, 1);
    char16_t text[64] = {};
    EXPECT_FALSE(manager.GetAlarmType(body, text, sizeof(text)));
    EXPECT_EQ(text[0], u'\0');
    EXPECT_EQ(manager.SetLangType(2), 0);
    manager.Release();
    // Release brings the manager back to its state before the first query.
    EXPECT_EQ(manager.GetPlugin(), nullptr);
}

}  // namespace
