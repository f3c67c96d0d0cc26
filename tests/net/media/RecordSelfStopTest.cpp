// The media library's handle families that call back from a worker thread of their own (the two searches and
// the record-file download), stopped and closed from inside their own callback: the call returns, nothing
// aborts, no further callback of the handle runs, and the worker ends once the callback has returned.

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "RecordTestSupport.h"
#include "TempDir.h"
#include "platform/ThreadBase.h"

namespace recordtest {
namespace {

using platsim::CRecordServer;

struct CallbackRun {
    std::atomic<STREAMORA_HANDLE> handle{nullptr};
    std::function<int(STREAMORA_HANDLE)> action;
    std::atomic<int> callbacks{0};
    std::atomic<int> result{-1};
    std::atomic<bool> acted{false};

    static void Hit(void* pUser) {
        auto* run = static_cast<CallbackRun*>(pUser);
        if (run->callbacks.fetch_add(1) == 0) {
            run->result = run->action(run->handle.load());
            run->acted = true;
        }
    }
    static void Message(int, int, void* pUser) { Hit(pUser); }
    static void File(const SearchFileRecord*, void* pUser) { Hit(pUser); }
};

struct Family {
    const char* name;
    // Opens the handle (stored in run.handle before its worker starts) and starts it.
    std::function<void(CallbackRun&, const std::string& folder)> start;
    std::function<int(STREAMORA_HANDLE)> stop;
    int stopped;  // what stop returns when it stopped a running worker
    std::function<int(STREAMORA_HANDLE)> close;
};

void StartSearch(CallbackRun& run, int type) {
    STREAMORA_HANDLE h = nullptr;
    STREAMORA_SFOpenSrchFile(&h, "DEV01", type, 0);
    run.handle = h;
    STREAMORA_SFSetSearchMsgCB(h, &run, &CallbackRun::Message);
    STREAMORA_SFSetSearchFileCB(h, &run, &CallbackRun::File);
    STREAMORA_SFStartSearchFile(h, 2014, 4, 18, 0, 0, 0, 86399, 0);
}

const Family kFamilies[] = {
    {"search by date", [](CallbackRun& run, const std::string&) { StartSearch(run, 1); }, &STREAMORA_SFStopSearchFile,
     1, &STREAMORA_SFCloseSearchFile},
    {"server search", [](CallbackRun& run, const std::string&) { StartSearch(run, 2); }, &STREAMORA_SFStopSearchFile, 1,
     &STREAMORA_SFCloseSearchFile},
    {"record-file download",
     [](CallbackRun& run, const std::string& folder) {
         SearchFileRecord record = FoundRecord(kRecordName, 7200);
         record.nFileSize = 300000;
         STREAMORA_HANDLE h = nullptr;
         STREAMORA_DFOpenDownFile(&h, 0);
         run.handle = h;
         STREAMORA_DFSetDFileMsgCB(h, &run, &CallbackRun::Message);
         static int n = 0;
         STREAMORA_DFStartDownFile(h, &record, (folder + "down" + std::to_string(++n) + ".mdvx").c_str());
     },
     &STREAMORA_DFStopDownFile, 0, &STREAMORA_DFCloseDownFile},
};

class SelfStopTest : public RecordTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Two files, many pieces: more than one callback would come.
        for (const char* name : {kRecordName, "/rec/DEV01/ch1-20140418-020000.mdvx"})
            m_server.AddFile(ServerFile(name, 300000));
        CRecordServer::Script script;
        script.chunkBytes = 4096;
        m_server.SetScript(script);
    }

    // Runs the family with the action inside its first callback; returns the handle.
    STREAMORA_HANDLE RunOnce(const Family& family, const std::function<int(STREAMORA_HANDLE)>& action, int expected) {
        CallbackRun run;
        run.action = action;
        const int workers = CThreadBase::RunningCount();
        family.start(run, m_dir.Folder());
        EXPECT_TRUE(WaitFor([&] { return run.acted.load(); })) << "no callback came";
        EXPECT_EQ(run.result.load(), expected);
        EXPECT_TRUE(WaitFor([&] { return CThreadBase::RunningCount() <= workers; }));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(run.callbacks.load(), 1);
        return run.handle.load();
    }

    testsupport::TempDir m_dir;
};

TEST_P(SelfStopTest, StopAndCloseFromInsideTheCallback) {
    const Family& family = kFamilies[GetParam()];
    SCOPED_TRACE(family.name);
    STREAMORA_HANDLE stopped = RunOnce(family, family.stop, family.stopped);
    EXPECT_EQ(family.close(stopped), 0);  // stopped from its callback, closed from outside as usual
    STREAMORA_HANDLE closed = RunOnce(family, family.close, 0);
    EXPECT_EQ(family.close(closed), 1);  // no longer a live handle
}

INSTANTIATE_TEST_SUITE_P(Families, SelfStopTest, ::testing::Range<size_t>(0, std::size(kFamilies)));

}  // namespace
}  // namespace recordtest
