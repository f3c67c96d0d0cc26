#pragma once

// The plug-in's parameter callback wired to platsim's type-16 configuration device in process: every request
// text goes to the device as the host would pass it on, the answer comes back as the reply. Tips are recorded
// instead of shown.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ConfigDevice16.h"
#include "config/ParamText.h"
#include "config/PluginState.h"

class Device16Fixture : public testing::Test {
protected:
    void SetUp() override {
        config::ResetState();
        s_current = this;
        config::State().param = &Host;
        config::SetMsgTipHandler([this](uint32_t id, int type) {
            tips.emplace_back(id, type);
            return 1;
        });
    }
    void TearDown() override {
        config::SetMsgTipHandler(nullptr);
        config::ResetState();
        s_current = nullptr;
    }

    // The requests of the last exchange onward.
    std::vector<std::string> TakeRequests() { return std::exchange(requests, {}); }
    std::vector<uint32_t> TipIds() const {
        std::vector<uint32_t> ids;
        for (const auto& [id, type] : tips) ids.push_back(id);
        return ids;
    }

    platsim::CConfigDevice16 device;
    std::vector<std::string> requests;
    std::vector<std::pair<uint32_t, int>> tips;
    bool silent = false;  // the host reports a failed exchange

private:
    static int Host(int, ParamBuf* request, ParamBuf* reply, void*) {
        Device16Fixture* self = s_current;
        const std::string text(request->szParam, static_cast<size_t>(request->nLength));
        self->requests.push_back(text);
        if (self->silent) return 0;
        const auto answer = self->device.Answer(text);
        if (!answer) return 0;
        const size_t n = std::min(answer->size(), sizeof reply->szParam);
        std::memcpy(reply->szParam, answer->data(), n);
        reply->nLength = static_cast<int>(n);
        return 1;
    }
    static inline Device16Fixture* s_current = nullptr;
};
