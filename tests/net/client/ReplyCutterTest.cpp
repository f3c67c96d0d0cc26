// The record cutters of the one-shot requests, the query worker's frame handling and the subscriptions' record
// checks, fed with truncated and seeded random replies: every record handed to a callback must lie inside the
// bytes received. The callbacks check each record's whole size against the reply's bounds (so an over-read is
// caught without AddressSanitizer too) and read every byte of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "IDownConfigDevStatus.h"
#include "IDownDevList.h"
#include "IDownRecordList.h"
#include "IDownUserInfo.h"
#include "IQueryHandle.h"
#include "IVAVehiAlarm.h"
#include "IVRVehiRun.h"
#include "linkara/linkara.h"
#include "netcommon/Wire.h"

using namespace linkara;

namespace {

// What the callbacks were given: records that point into the current reply must lie inside it whole.
struct Sink {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    std::map<int, size_t> sizeOfKind;  // record size by callback kind for the cutter at work
    int records = 0;
    int outside = 0;
    uint32_t sum = 0;
    void Touch(const void* record, size_t size, bool inReply = true) {
        const auto* p = static_cast<const uint8_t*>(record);
        if (inReply && (p < begin || p > end || static_cast<size_t>(end - p) < size)) {
            ++outside;
            return;
        }
        for (size_t i = 0; i < size; ++i) sum += p[i];
        ++records;
    }
};

void OnDown(int kind, const void* record, void* user) {
    auto* sink = static_cast<Sink*>(user);
    if (kind != 2 && kind != 3 && record != nullptr) sink->Touch(record, sink->sizeOfKind.at(kind));
}

void OnUserInfo(int kind, int part, const void* data, void* user) {
    if (kind == 1) static_cast<Sink*>(user)->Touch(data, CIDownUserInfo::kPartSizes[part]);
}

void OnQuery(const void* record, void* user) {
    static_cast<Sink*>(user)->Touch(record, CIDirRecv::kRecordPadBytes, false);  // a padded copy
}

void OnCount(intptr_t count, void* user) {
    static_cast<Sink*>(user)->Touch(reinterpret_cast<const void*>(count), 4, false);
}

void OnAlarm(const void* record, int length, void* user) {
    static_cast<Sink*>(user)->Touch(record, static_cast<size_t>(length));
}

void OnRun(const void* record, void* user) {
    // A whole status record: in the reply, or a padded copy of a shorter one (the exact-size reply makes any
    // read past its end an error of its own).
    static_cast<Sink*>(user)->Touch(record, CIVRVehiRun::kStatusRecordSize, false);
}

// The subscriptions are made once per test: opening one reaches the subscription client.
struct Channels {
    CIVAVehiAlarm alarm;
    CIVRVehiRun running;
};

// Runs one reply (an exact-size heap copy) through every cutter; the number of records delivered. Records found
// outside the reply fail the test.
int CutAll(const std::vector<uint8_t>& bytes, Channels& channels) {
    const std::vector<uint8_t> reply(bytes);
    Sink sink;
    sink.begin = reply.data();
    sink.end = reply.data() + reply.size();
    for (const bool version2 : {false, true}) {
        CIDownDevList devList;
        devList.SetReplyForm(version2);
        devList.SetDownCallback(&sink, &OnDown);
        sink.sizeOfKind = {
            {1, CIDownDevList::kGroupSize}, {0, CIDownDevList::kVehicleSize}, {4, CIDownDevList::kDeviceSize}};
        devList.AnalyseReply(reply.data(), reply.size());
    }

    char ids[3][32] = {"a", "b", "c"};
    CIDownConfigDevStatus status;
    status.SetDevices(ids, 3);
    status.SetDownCallback(&sink, &OnDown);
    sink.sizeOfKind = {{1, CIDownConfigDevStatus::kStatusRecordSize}};
    status.AnalyseReply(reply.data(), reply.size());

    CIDownUserInfo userInfo;
    userInfo.SetUserInfoCallback(&sink, &OnUserInfo);
    userInfo.AnalyseReply(reply.data(), reply.size());

    CIDownRecordList table(6, 21, CIDownRecordList::Form::kRecords);
    table.SetLayout({{0, 672, 4}, {1, 1000, 5}}, 12);
    table.SetDownCallback(&sink, &OnDown);
    sink.sizeOfKind = {{4, 672}, {5, 1000}};
    table.AnalyseReply(reply.data(), reply.size());

    CIDownRecordList appInfo(6, 17, CIDownRecordList::Form::kWholeBody);
    appInfo.SetMinBody(328);
    appInfo.SetDownCallback(&sink, &OnDown);
    sink.sizeOfKind = {{1, 328}};
    appInfo.AnalyseReply(reply.data(), reply.size());

    CIQueryHandle query(CIQueryHandle::kAlarm, 0, 0);
    query.SetDataCallback(&sink, &OnQuery);
    query.SetCountCallback(&sink, &OnCount);
    for (size_t at = 0; at < reply.size(); at += 2920) {
        if (!query.FeedBytes(reply.data() + at, static_cast<int>(std::min<size_t>(2920, reply.size() - at)))) break;
    }

    channels.alarm.SetCallback(&sink, &OnAlarm);
    channels.alarm.Deliver(reply.data(), static_cast<int>(reply.size()), 0);
    channels.running.SetCallback(&sink, &OnRun);
    channels.running.Deliver(reply.data(), static_cast<int>(reply.size()), 0);
    EXPECT_EQ(sink.outside, 0) << "of a reply of " << reply.size() << " bytes";
    return sink.records;
}

// One group, one vehicle and one device in the newer form (three counts); the older form reads the first two
// counts and the records from offset 8.
std::vector<uint8_t> DeviceList() {
    std::vector<uint8_t> out(12 + 104 + 856 + 960, 'x');
    netcommon::WriteU32(&out[0], 1);
    netcommon::WriteU32(&out[4], 1);
    netcommon::WriteU32(&out[8], 1);
    return out;
}

std::vector<uint8_t> QueryStream() {
    std::vector<uint8_t> out;
    for (uint32_t kind : {20u, 4u, 4u}) {
        const size_t data = kind == 20 ? 4 : 300;
        std::vector<uint8_t> frame(16 + data, 'r');
        std::memcpy(frame.data(), "@@@dc", 5);
        frame[5] = 0x40 + 16;
        netcommon::WriteU16(&frame[6], static_cast<uint16_t>(frame.size()));
        netcommon::WriteU32(&frame[8], 0);
        netcommon::WriteU32(&frame[12], kind);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace

TEST(ReplyCutterTest, EveryTruncationOfValidRepliesStaysInsideTheBytes) {
    Channels channels;
    for (const std::vector<uint8_t>& full : {DeviceList(), QueryStream()}) {
        for (size_t length = 0; length <= full.size(); ++length) {
            CutAll(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)), channels);
        }
    }
    // Whole, the device list delivers its group and vehicle in the older form, and its group, vehicle and device
    // in the newer one (and more through the other cutters).
    EXPECT_GE(CutAll(DeviceList(), channels), 5);
}

TEST(ReplyCutterTest, SeededRandomRepliesStayInsideTheBytes) {
    Channels channels;
    std::mt19937 random(20261213);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> reply(random() % 3000);
        for (uint8_t& b : reply) b = static_cast<uint8_t>(random() % 4 == 0 ? 0xFF : random() % 8);
        CutAll(reply, channels);
    }
}
