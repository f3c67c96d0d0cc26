// framix's own logic and result rules, without pictures: frame types, record-file names, null handles,
// the decoder's life cycle and how it finds its back-end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BackendDecoder.h"
#include "framix/framix.h"
#include "netcommon/FrameTypes.h"

namespace {

// Must run before anything initialises the library in this process: test order within the file.
TEST(FramixBeforeInitialize, NoDecoderGivesNullAndGlobalExportsFail) {
    // FRAMIX_GetDecHandle creates nothing, so a null here proves that no earlier test has
    // initialised the library. The results of 1 below depend on that.
    EXPECT_EQ(FRAMIX_GetDecHandle(), nullptr);
    int type = 0;
    // A null first argument stands for the process-wide decoder. It gives 1 here only because
    // there is none yet; after FRAMIX_Initialize the same kind of call answers 0, as the next test
    // shows with the file head length.
    EXPECT_EQ(FRAMIX_GetFrmType(nullptr, 1, &type), 1);
    char name[64] = {};
    SYSTEMTIME t{};
    EXPECT_EQ(FRAMIX_MakeRecName(nullptr, &t, &t, 0, 0, name), 1);
    EXPECT_EQ(FRAMIX_MakeRecFind(nullptr, name), 1);
    int length = 0;
    EXPECT_EQ(FRAMIX_GetFileHeadLength(nullptr, &length), 1);
    // Starts as null so that the check after the call can tell that a failed open leaves the
    // caller's pointer alone.
    DecoderHandle* handle = nullptr;
    EXPECT_EQ(FRAMIX_OpenPlayHandle(nullptr, &handle), 1);
    EXPECT_EQ(handle, nullptr);
    FRAMIX_UnInitialize(nullptr);  // no decoder: simply returns
    FRAMIX_SetWaterEable(nullptr, 1);
}

TEST(FramixInitialize, SecondCallReturnsTheSameDecoderAndTheDirectoryStays) {
    char before[PATH_MAX] = {};
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // The decoder is one per process: the second call passes 7 instead of 0 and still gets the
    // first pointer, so later tests can call FRAMIX_Initialize again without making another.
    void* first = FRAMIX_Initialize(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FRAMIX_Initialize(7), first);
    EXPECT_EQ(FRAMIX_GetDecHandle(), first);
    char after[PATH_MAX] = {};
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);  // loaded by absolute path, the current directory untouched
    // The back-end beside the build's libraries answers.
    int length = 0;
    EXPECT_EQ(FRAMIX_GetFileHeadLength(nullptr, &length), 0);
    EXPECT_EQ(length, 64);
}

TEST(FramixFrameTypes, MapsStreamTypesToBackendTypes) {
    void* decoder = FRAMIX_Initialize(0);
    // Each pair is the stream's code and the code expected back. The file-info type is the one
    // that passes through unchanged; a code outside the known set falls to kReelvoraFrameOther.
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {kFrameTypeHead, kReelvoraFrameHead},
        {kFrameTypeFileInfo, kFrameTypeFileInfo},
        {kFrameTypeKey, kReelvoraFrameVideoKey},
        {kFrameTypeOther, kReelvoraFrameVideo},
        {kFrameTypeAudio, kReelvoraFrameAudio},
        {kFrameTypeData, kReelvoraFrameData},
        {5, kReelvoraFrameOther},                       // unknown
        {kReelvoraFrameVideoKey, kReelvoraFrameOther},  // a back-end type is no frame-type code
    };
    // An unknown code still answers 0, so callers see it in the mapped type and not in the result.
    // A result of 1 is left for a missing decoder, as the first test has it.
    for (const auto& [in, out] : cases) {
        int mapped = 0;
        EXPECT_EQ(FRAMIX_GetFrmType(decoder, static_cast<int>(in), &mapped), 0);
        EXPECT_EQ(static_cast<uint32_t>(mapped), out) << std::hex << in;
    }
}

// Sets the six fields that record names use; the weekday and the milliseconds stay zero from the
// initialiser. The casts are needed because the fields are WORDs.
SYSTEMTIME Time(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}

TEST(FramixRecordNames, MakesAndReadsNames) {
    FRAMIX_Initialize(0);
    const SYSTEMTIME begin = Time(2015, 1, 23, 8, 5, 9);
    const SYSTEMTIME end = Time(2015, 1, 23, 9, 10, 0);
    char name[260] = {};
    // The name is eight X, the date, the begin time, the end time and a tail, parted by '-':
    // 8+1+6+1+6+1+6+1+8 characters and 5 for ".kvid" make 43. The year keeps its last two digits,
    // 2015 giving 15.
    ASSERT_EQ(FRAMIX_MakeRecName(nullptr, &begin, &end, 0, 0, name), 0);
    EXPECT_STREQ(name, "XXXXXXXX-150123-080509-091000-20010100.kvid");
    EXPECT_EQ(std::strlen(name), 43u);

    // Both numbers change the tail. Channel 3 is written as 4, and the last number, 3 instead of
    // 0, turns 2001 into 2002. That number does not survive the round trip, since reading the name
    // back gives an nAlarm of 1.
    ASSERT_EQ(FRAMIX_MakeRecName(nullptr, &begin, &end, 3, 3, name), 0);
    EXPECT_STREQ(name, "XXXXXXXX-150123-080509-091000-20020400.kvid");

    // These three fields get values that the name cannot supply, so the checks below can tell a
    // reader that leaves them alone from one that clears the whole structure.
    RecFileInfo info{};
    info.stBegin.wDayOfWeek = 5;
    info.stBegin.wMilliseconds = 77;
    info.nLastValue = 42;
    ASSERT_EQ(FRAMIX_GetRecFileInfo(nullptr, (std::string("/rec/") + name).c_str(), &info), 0);
    EXPECT_EQ(info.nChannel, 3);
    EXPECT_EQ(info.nAlarm, 1);
    EXPECT_EQ(info.stBegin.wYear, 2015);
    EXPECT_EQ(info.stBegin.wMonth, 1);
    EXPECT_EQ(info.stBegin.wDay, 23);
    EXPECT_EQ(info.stBegin.wHour, 8);
    EXPECT_EQ(info.stBegin.wMinute, 5);
    EXPECT_EQ(info.stBegin.wSecond, 9);
    EXPECT_EQ(info.stBegin.wDayOfWeek, 5);  // left as it was
    EXPECT_EQ(info.stBegin.wMilliseconds, 77);
    EXPECT_EQ(info.stEnd.wHour, 8);  // the end time is the begin time
    EXPECT_EQ(info.nLastValue, 42);

    // The channel number (channel + 1) is written unpadded: channels 9-98 take two digits and a 44-character
    // name, read back as the same channel; a third digit is refused. Never more than 45 bytes are written.
    struct Case {
        int channel;
        int result;
        const char* tail;
    };
    // The tail is 2001, a 0, the channel number and 00. Channel 8 is written as 9 and gives
    // 20010900; channel 15 is written as 16 and gives 200101600, one character longer. Channel 99
    // would need 100, so it is refused.
    for (const Case& c : {Case{8, 0, "20010900.kvid"}, Case{9, 0, "200101000.kvid"}, Case{15, 0, "200101600.kvid"},
                          Case{98, 0, "200109900.kvid"}, Case{99, 1, ""}}) {
        SCOPED_TRACE(c.channel);
        char bounded[48];
        // The fill value shows which bytes were touched. The longest name has 44 characters and a
        // terminator, indices 0 to 44, so bytes 45 to 47 must still hold the fill value
        // afterwards.
        std::memset(bounded, 0x5A, sizeof bounded);
        EXPECT_EQ(FRAMIX_MakeRecName(nullptr, &begin, &end, c.channel, 0, bounded), c.result);
        for (size_t i = 45; i < sizeof bounded; ++i) EXPECT_EQ(bounded[i], 0x5A) << "byte " << i;
        if (c.result != 0) {
            EXPECT_EQ(bounded[0], 0x5A) << "nothing written";
            continue;
        }
        // The tail starts at index 30, after 8+1+6+1+6+1+6+1 characters. Only what follows the
        // fixed-width fields varies in length, so this offset holds for names of both 43 and 44
        // characters.
        EXPECT_EQ(std::string(bounded + 30), c.tail);
        RecFileInfo back{};
        ASSERT_EQ(FRAMIX_GetRecFileInfo(nullptr, (std::string("/rec/") + bounded).c_str(), &back), 0);
        EXPECT_EQ(back.nChannel, c.channel);
        EXPECT_EQ(back.stBegin.wSecond, 9);
    }

    char pattern[64] = {};
    // The search pattern has the same field widths and separators as a 43-character name, with a
    // star for each character before the extension.
    ASSERT_EQ(FRAMIX_MakeRecFind(nullptr, pattern), 0);
    EXPECT_STREQ(pattern, "********-******-******-******-********.kvid");
}

TEST(FramixRecordNames, RefusesWhatIsNotARecordName) {
    FRAMIX_Initialize(0);
    // A valid name for channel 0, 43 characters long. The cases below put it in different folders
    // or damage it in one place, so each refusal has a single cause.
    const std::string good = "XXXXXXXX-150123-080509-091000-20010100.kvid";
    struct Case {
        std::string path;
        int result;
    };
    // The name checked is what follows the last '/', or the last backslash when there is no '/'.
    // In the third case the cut leaves "b\" in front of the name, which shifts every field and
    // makes it fail.
    const std::vector<Case> cases = {
        {good, 1},                                                // no folder separator at all
        {"C:\\rec\\" + good, 0},                                  // backslash folders
        {"/a/b\\" + good, 1},                                     // cut at the last '/'
        {"/rec/XXXXXXXX_150123-080509-091000-20010100.kvid", 1},  // no '-' at 8
        {"/rec/" + good.substr(0, 42), 1},                        // 42 characters
        {"/rec/" + good + "x", 1},
        {"/rec/XXXXXXXX-150123-080509-091000-20010x100.kvid", 1},  // 44 characters, no two-digit channel
        {"/rec/XXXXXXXX-150123-080509-091000-2001010000kvid", 1},  // 44 characters without ".kvid"
    };
    for (const auto& c : cases) {
        RecFileInfo info{};
        EXPECT_EQ(FRAMIX_GetRecFileInfo(nullptr, c.path.c_str(), &info), c.result) << c.path;
    }
    RecFileInfo info{};
    std::string channelZero = "/rec/" + good;
    // "/rec/" takes 5 characters and the channel digit is at index 35 of the name, so the tail
    // becomes 20010000. The number 0 is accepted and gives channel 0 - 1 = -1; callers must be
    // ready for a negative channel from a successful call.
    channelZero[5 + 35] = '0';
    ASSERT_EQ(FRAMIX_GetRecFileInfo(nullptr, channelZero.c_str(), &info), 0);
    EXPECT_EQ(info.nChannel, -1);
}

TEST(FramixHandles, NullHandleGivesOneFromEveryHandleExport) {
    // Initialised first so that a result of 1 comes from the null handle and not from a missing
    // decoder.
    FRAMIX_Initialize(0);
    int value = 0;
    RecFileInfo info{};
    FRAMIX_SearchResult search{};
    char buffer[64] = {};
    // The calls are wrapped in lambdas so that one loop can check them in spite of their different
    // signatures. Their other arguments point at real storage where an output is expected, which
    // leaves the handle as the thing to refuse. A new export that takes a handle belongs in this
    // list.
    const std::vector<std::function<int()>> calls = {
        [&] { return FRAMIX_ClosePlayHandle(nullptr); },
        [&] { return FRAMIX_SetPlayWnd(nullptr, nullptr); },
        [&] { return FRAMIX_SetPlayWndEx(nullptr, nullptr, 0, 0); },
        [&] { return FRAMIX_AdjustedWndRect(nullptr); },
        [&] { return FRAMIX_OpenStream(nullptr, 0, 0, 1 << 20, 0); },
        [&] { return FRAMIX_StreamSetPlayBuffer(nullptr, 1); },
        [&] { return FRAMIX_SetStreamMode(nullptr, 2); },
        [&] { return FRAMIX_SetStreamAttr(nullptr, 0, 0); },
        [&] { return FRAMIX_InputStreamData(nullptr, buffer, 4); },
        [&] { return FRAMIX_InputFrameData(nullptr, buffer, 4, 1, 0, 0); },
        [&] { return FRAMIX_CloseStream(nullptr); },
        [&] { return FRAMIX_GetVideoFrameNum(nullptr, &value); },
        [&] { return FRAMIX_GetSourceBufferRemain(nullptr, &value); },
        [&] { return FRAMIX_ResetStream(nullptr); },
        [&] { return FRAMIX_SearchFrame(nullptr, 0, 0, 0, &search); },
        [&] { return FRAMIX_SetDelayTime(nullptr, 4000, 8000); },
        [&] { return FRAMIX_OpenFile(nullptr, "x", 0); },
        [&] { return FRAMIX_CloseFile(nullptr); },
        [&] { return FRAMIX_GetFileInfo(nullptr, &info); },
        [&] { return FRAMIX_Play(nullptr); },
        [&] { return FRAMIX_Stop(nullptr); },
        [&] { return FRAMIX_Pause(nullptr, 1); },
        [&] { return FRAMIX_OneByOne(nullptr); },
        [&] { return FRAMIX_PlayOneIFrame(nullptr, 0); },
        [&] { return FRAMIX_SetPlayRate(nullptr, 1); },
        [&] { return FRAMIX_GetPlayTime(nullptr, &value); },
        [&] { return FRAMIX_SetPlayTime(nullptr, 1); },
        [&] { return FRAMIX_SetEndCallBack(nullptr, nullptr, nullptr); },
        [&] { return FRAMIX_PlaySound(nullptr); },
        [&] { return FRAMIX_StopSound(nullptr); },
        [&] { return FRAMIX_SetVolume(nullptr, 50); },
        [&] { return FRAMIX_SetDecCallBack(nullptr, nullptr, nullptr); },
        [&] { return FRAMIX_SetUsrDataBack(nullptr, nullptr, nullptr); },
        [&] { return FRAMIX_SetDisplayCallBack(nullptr, nullptr, nullptr); },
        [&] { return FRAMIX_SetDecCBEx(nullptr, nullptr, nullptr); },
        [&] { return FRAMIX_SetSourceBufCallBack(nullptr, 0, nullptr, nullptr, 0); },
        [&] { return FRAMIX_CaptureBMP(nullptr, "x.bmp"); },
        [&] { return FRAMIX_CaptureJPEG(nullptr, "x.jpg"); },
        [&] { return FRAMIX_FlashWnd(nullptr); },
        [&] { return FRAMIX_SetPlayIFrame(nullptr, 1); },
        [&] { return FRAMIX_GetPlayStamp(nullptr, &value); },
        [&] { return FRAMIX_SetColorParams(nullptr, 1, 2, 3, 4, 5); },
        [&] { return FRAMIX_GetColorParams(nullptr, &value, &value, &value, &value); },
        [&] { return FRAMIX_ShowOSDText(nullptr, 0, "x", 10, 40, 0, 0); },
        [&] { return FRAMIX_IFrameToBMP(nullptr, buffer, 4, "x.bmp"); },
        [&] { return FRAMIX_SetFileHead(nullptr, buffer, 4); },
        [&] { return FRAMIX_WriteFrame(nullptr, buffer, 4, 1, 0, 0, 0, 0); },
        [&] { return FRAMIX_CloseWriter(nullptr); },
        [&] { return FRAMIX_ReadFileInfo(nullptr, &info); },
        [&] { return FRAMIX_ReadTimeOffset(nullptr, 0, &value); },
        [&] { return FRAMIX_CloseReader(nullptr); },
        [&] { return FRAMIX_CloseAudioCapture(nullptr); },
        [&] { return FRAMIX_AudioEncoderHead(nullptr, buffer, &value); },
        [&] { return FRAMIX_AudioEncoderFrame(nullptr, buffer, 4, buffer, &value); },
        [&] { return FRAMIX_CloseAudioEncoder(nullptr); },
        [&] { return FRAMIX_SetAudioVolume(nullptr, 50); },
        [&] { return FRAMIX_PlayAudioSound(nullptr, 1); },
        [&] { return FRAMIX_InputAudioHead(nullptr, buffer, 4); },
        [&] { return FRAMIX_InputAudioData(nullptr, buffer, 4, 0, 0); },
        [&] { return FRAMIX_ResetAudioPlayer(nullptr); },
        [&] { return FRAMIX_CloseAudioPlayer(nullptr); },
    };
    // The index printed on failure counts from 0 in the order of the list above.
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), 1) << "call " << i;
}

TEST(FramixHandles, OpenAndCloseEveryKind) {
    FRAMIX_Initialize(0);
    DecoderHandle* play = nullptr;
    ASSERT_EQ(FRAMIX_OpenPlayHandle(nullptr, &play), 0);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);

    DecoderHandle* encoder = nullptr;
    // The failed open runs first with the same variable, so the null check proves that nothing was
    // stored before the valid codec 1 fills it.
    EXPECT_EQ(FRAMIX_OpenAudioEncoder(nullptr, &encoder, 99), 1);  // unknown codec: nothing stored
    EXPECT_EQ(encoder, nullptr);
    ASSERT_EQ(FRAMIX_OpenAudioEncoder(nullptr, &encoder, 1), 0);
    EXPECT_EQ(FRAMIX_CloseAudioEncoder(encoder), 0);

    DecoderHandle* player = nullptr;
    ASSERT_EQ(FRAMIX_OpenAudioPlayer(nullptr, &player), 0);
    EXPECT_EQ(FRAMIX_CloseAudioPlayer(player), 0);

    DecoderHandle* reader = nullptr;
    // A reader that cannot open its file yields no handle, so there is nothing to close here.
    EXPECT_EQ(FRAMIX_OpenReader(nullptr, &reader, "/nonexistent/file.kvid"), 1);
    EXPECT_EQ(reader, nullptr);
}

// The decoder without its back-end: every forwarded operation answers 1 instead of calling through a
// null entry; UnInitialize alone answers 0.
TEST(FramixBackendDecoder, MissingBackendNeverCallsThroughNull) {
    // Built directly and not through FRAMIX_Initialize, so the process-wide decoder that earlier
    // tests loaded plays no part.
    framix::CBackendDecoder decoder;  // LoadBackend not run: every entry is null
    int value = 0;
    void* handle = nullptr;
    EXPECT_EQ(decoder.UnInitialize(), 0);
    EXPECT_EQ(decoder.GetFileHeadLength(&value), 1);
    EXPECT_EQ(decoder.SetWaterEable(1), 1);
    EXPECT_EQ(decoder.OpenPlayHandle(&handle), 1);
    // The address of value serves as a non-null handle here and below, so a null-handle check
    // cannot be what produces the 1.
    EXPECT_EQ(decoder.InputFrameData(&value, &value, 4, 1, 0, 0), 1);
    EXPECT_EQ(decoder.IFrameToBMP(&value, 4, "x.bmp"), 1);
    EXPECT_EQ(decoder.CloseAudioPlayer(&value), 1);
    EXPECT_EQ(decoder.ShowOSDText(&value, 0, "x", 0, 0, 0, 0), 1);
}

TEST(FramixBackendDecoder, CandidateFoldersInOrder) {
    // The folder is passed with its trailing slash. The second candidate drops the last folder,
    // "/opt/orvane/bin/" becoming "/opt/orvane/", and the third looks right beside the program,
    // without the plugin folders.
    const auto candidates = framix::CBackendDecoder::BackendCandidates("/opt/orvane/bin/");
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], "/opt/orvane/bin/plugin/DAVU/reelvora.dll");
    EXPECT_EQ(candidates[1], "/opt/orvane/plugin/DAVU/reelvora.dll");
    EXPECT_EQ(candidates[2], "/opt/orvane/bin/reelvora.dll");
}

}  // namespace
