// The vehicle-alarm subscription's sorting of delivered records into posted kinds and copies, and its device lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "alarm/dispatch/SubVehiAlarm.h"
#include "model/ModelRecords.h"

namespace {

std::vector<uint8_t> Delivery(size_t length, int16_t type, int16_t subType = 0) {
    std::vector<uint8_t> bytes(length);
    // Every byte tells its offset, so a copy shows where it came from.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    model::WriteI16(bytes, 144, type);
    model::WriteI16(bytes, 146, subType);
    return bytes;
}

// Records what would have been posted; a failed post leaves the copy with the subscription.
class PostLog : public CSubVehiAlarm {
public:
    BOOL Post(WPARAM kind, LPARAM copy) override {
        auto* bytes = reinterpret_cast<AlarmCopy*>(copy);
        kinds.push_back(static_cast<int>(kind));
        sizes.push_back(bytes->size());
        if (refuse) return FALSE;
        delete bytes;
        return TRUE;
    }
    bool refuse = false;
    std::vector<int> kinds;
    std::vector<size_t> sizes;
};

}  // namespace

TEST(SubVehiAlarm, SortsByLengthTypeAndSubType) {
    struct Case {
        size_t length;
        int16_t type;
        int16_t subType;
        int kind;  // 0: nothing posted
        size_t copySize;
    };
    const Case cases[] = {
        {747, 5, 0, 0, 0},
        {748, 5, 0, ALARM_KIND_EVENT, 748},
        {900, 5, 0, ALARM_KIND_EVENT, 748},
        {1179, 132, 0, 0, 0},
        {1180, 132, 0, ALARM_KIND_EXTENDED, 1180},
        {1400, 132, 0, ALARM_KIND_EXTENDED, 1180},
        {748, 113, 14, ALARM_KIND_EVENT, 748},
        {748, 113, 15, ALARM_KIND_SPECIAL, 748},
        {748, 113, 18, ALARM_KIND_SPECIAL, 748},
        {748, 113, 19, ALARM_KIND_EVENT, 748},
        {748, 116, 0, ALARM_KIND_SPECIAL, 748},
        {748, 116, 99, ALARM_KIND_SPECIAL, 748},
        {748, 131, 0, 0, 0},
        {1419, 131, 0, 0, 0},
        {1420, 131, 0, ALARM_KIND_VEHICLE_INFO, 724},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " type " << c.type << " sub " << c.subType);
        const std::vector<uint8_t> delivery = Delivery(c.length, c.type, c.subType);
        const std::optional<SortedAlarm> sorted = SortAlarmRecord(delivery);
        ASSERT_EQ(sorted.has_value(), c.kind != 0);
        if (!sorted) continue;
        EXPECT_EQ(sorted->kind, c.kind);
        ASSERT_EQ(sorted->copy.size(), c.copySize);
        if (c.kind != ALARM_KIND_VEHICLE_INFO) {
            EXPECT_TRUE(std::equal(sorted->copy.begin(), sorted->copy.end(), delivery.begin()));
        }
    }
}

TEST(SubVehiAlarm, VehicleInformationIsTheBlockBehindTheRecordThenZeros) {
    const std::vector<uint8_t> delivery = Delivery(1420, 131);
    const std::optional<SortedAlarm> sorted = SortAlarmRecord(delivery);
    ASSERT_TRUE(sorted);
    ASSERT_EQ(sorted->copy.size(), 724u);
    EXPECT_TRUE(std::equal(sorted->copy.begin(), sorted->copy.begin() + 672, delivery.begin() + 748));
    EXPECT_EQ(std::accumulate(sorted->copy.begin() + 672, sorted->copy.end(), 0), 0);
}

TEST(SubVehiAlarm, PostsWhatItSortedAndFreesTheCopyOfAFailedPost) {
    PostLog subscription;
    const std::vector<uint8_t> shortOne = Delivery(747, 5);
    const std::vector<uint8_t> event = Delivery(748, 5);
    const std::vector<uint8_t> extended = Delivery(1180, 132);
    CSubVehiAlarm::OnAlarmInfo(shortOne.data(), static_cast<int>(shortOne.size()), &subscription);
    CSubVehiAlarm::OnAlarmInfo(event.data(), static_cast<int>(event.size()), &subscription);
    CSubVehiAlarm::OnAlarmInfo(extended.data(), static_cast<int>(extended.size()), &subscription);
    EXPECT_EQ(subscription.kinds, (std::vector<int>{ALARM_KIND_EVENT, ALARM_KIND_EXTENDED}));
    EXPECT_EQ(subscription.sizes, (std::vector<size_t>{748, 1180}));

    // Refused posts: the subscription frees the copies (the leak checker would say otherwise).
    subscription.refuse = true;
    subscription.OnAlarmRecord(event.data(), static_cast<int>(event.size()));
    CSubVehiAlarm plain;  // no notify window: the real post fails
    plain.OnAlarmRecord(extended.data(), static_cast<int>(extended.size()));
    EXPECT_EQ(subscription.kinds.size(), 3u);
}

namespace {

// What the library was asked, in order, and the threads that handed it the lists.
struct LibraryCalls {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::set<std::thread::id> listThreads;
};

LibraryCalls& Library() {
    static LibraryCalls calls;
    return calls;
}

int Note(const char* call) {
    std::lock_guard lock(Library().mutex);
    Library().calls.emplace_back(call);
    return 0;
}

SubVehiAlarmCalls RecordingCalls() {
    SubVehiAlarmCalls calls;
    calls.open = [](void** handle) {
        *handle = &Library();
        return Note("open");
    };
    calls.setCallback = [](void*, void*, void (*)(const void*, int, void*)) { return 0; };
    calls.start = [](void*) { return Note("start"); };
    calls.stop = [](void*) { return Note("stop"); };
    calls.close = [](void*) { return Note("close"); };
    calls.setDevices = [](void* handle, const char(*ids)[32], int count) {
        std::lock_guard lock(Library().mutex);
        Library().listThreads.insert(std::this_thread::get_id());
        std::string call = handle == &Library() ? "devices " + std::to_string(count) : "devices of no handle";
        if (count > 0) call += std::string(" ") + ids[count - 1];
        Library().calls.push_back(call);
        return 0;
    };
    return calls;
}

DeviceIdnoArray Devices(int count) {
    auto ids = std::make_shared<std::vector<DeviceIdnoEntry>>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) std::snprintf((*ids)[static_cast<size_t>(i)].data(), 32, "D%d", i);
    return ids;
}

}  // namespace

// The library copies a fleet's list (tens of megabytes of fresh memory): it is handed over on a thread of the
// subscription's own, not the caller's (the UI thread), the lists in the order they came, each to the handle open
// then; Stop waits for them before it closes the handle.
TEST(SubVehiAlarm, HandsItsListsToTheLibraryOffTheCallersThreadInOrderAndStopWaitsForThem) {
    CSubVehiAlarm subscription;
    subscription.SetCalls(RecordingCalls());
    subscription.Start();
    subscription.SetDevices(Devices(3));
    subscription.SetDevices(Devices(400000));
    subscription.SetDevices(nullptr);
    subscription.Stop();
    std::lock_guard lock(Library().mutex);
    EXPECT_EQ(Library().calls, (std::vector<std::string>{"open", "start", "devices 3 D2", "devices 400000 D399999",
                                                         "devices 0", "stop", "close"}));
    EXPECT_EQ(Library().listThreads.count(std::this_thread::get_id()), 0u);
}
