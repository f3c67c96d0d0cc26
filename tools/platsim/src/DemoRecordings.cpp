#include "DemoRecordings.h"

#include <cstdio>

#include "LiveVideo.h"

namespace platsim {

namespace {

struct Span {
    uint32_t begin;
    uint32_t end;
    uint32_t recordType;  // 0 normal, 1 alarm
};

// Seconds of the day; the second file runs 90 minutes, so the client asks for a span to play.
constexpr Span kSpans[] = {
    {0, 1800, 0}, {8 * 3600, 9 * 3600 + 1800, 0}, {12 * 3600, 12 * 3600 + 1200, 1}, {18 * 3600, 19 * 3600, 0}};
constexpr uint32_t kBytesPerSecond = 1000;

}  // namespace

void AddDemoRecordings(CRecordServer& server, const CFleet& fleet, int year, int month, int day) {
    for (const Vehicle& vehicle : fleet.vehicles) {
        for (const Device& device : vehicle.devices) {
            for (size_t channel = 0; channel < device.channels.size(); ++channel) {
                for (const Span& span : kSpans) {
                    char name[160];
                    std::snprintf(name, sizeof name, "/record/%s/%04d-%02d-%02d/ch%zu-%02u%02u%02u%s.mdvx",
                                  device.idno.c_str(), year, month, day, channel + 1, span.begin / 3600,
                                  span.begin % 3600 / 60, span.begin % 60, span.recordType == 1 ? "-alarm" : "");
                    CRecordServer::File file;
                    file.devIdno = device.idno;
                    file.name = name;
                    file.year = year;
                    file.month = month;
                    file.day = day;
                    file.begSeconds = span.begin;
                    file.endSeconds = span.end;
                    file.sizeBytes = (span.end - span.begin) * kBytesPerSecond;
                    file.value296 = static_cast<uint32_t>(channel);  // the client's channel
                    file.value304 = span.recordType;                 // the client's record type
                    file.value308 = 4;                               // delivered by the download server
                    server.AddFile(file);
                }
            }
        }
    }
}

void AddDemoPlayback(CRecordServer& server) {
    constexpr uint32_t kFrameUs = 40000;
    std::vector<uint8_t> clip;
    for (const std::vector<uint8_t>& unit : CLiveVideo::BuiltInClip())
        clip.insert(clip.end(), unit.begin(), unit.end());
    server.SetLoopRecording(CRecordServer::MakeRecording(clip, 1, 0, kFrameUs), kFrameUs);
    CRecordServer::Script script;
    script.playBurst = 15;  // 30 frames a second against the 25 played
    script.playIntervalMs = 500;
    server.SetScript(script);
}

}  // namespace platsim
