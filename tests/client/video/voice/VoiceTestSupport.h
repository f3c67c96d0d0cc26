#pragma once

// A recorder behind the voice call table: every media-library call is a line of text, channels are fake
// handles, and a test fires a channel's registered message callback itself.

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "VideoTestSupport.h"
#include "streamora/streamora.h"

namespace voicetest {

struct VoiceRecorder {
    std::vector<std::string> calls;
    int nextStartResult = 0;  // what the next TB/RA/BC start answers (then 0 again)
    int handles = 0;
    void* msgUser = nullptr;  // the last registered callback
    MediaMsgCallback msg = nullptr;
};

VoiceRecorder& VoiceRec();

// Installs the recorder over a fleet in which vehicle <id> has one online device "D<id>" (channels 1-4), named
// "V1" to "V3", "Vehicle1" to "Vehicle3" (11-13) and "V14", whose device has feature bit 4 (push-to-talk).
class VoiceTest : public modeltest::ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a key of the client settings ("config.ini" in a folder of the test's own).
    void WriteConfig(const char* section, const char* key, const std::string& value);

    QTemporaryDir m_dir;
    QString m_savedData;
    QString m_savedApp;
};

}  // namespace voicetest
