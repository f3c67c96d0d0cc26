#include "DemoRecordings.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "JpegWriter.h"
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
// Pictures: one taken on schedule, one with an alarm.
constexpr Span kPictures[] = {{8 * 3600 + 15 * 60, 8 * 3600 + 15 * 60, 0}, {12 * 3600 + 5 * 60, 12 * 3600 + 5 * 60, 1}};
constexpr uint32_t kBytesPerSecond = 1000;
constexpr uint32_t kSubType6AllChannels = 98;  // the channel of a sub-type 6 file that names its channels itself

enum FileType { kPicture = 1, kRecording = 2, kLog = 4 };

bool IsKind1(const Device& device, int subType) {
    return device.kind == 1 && device.subType == subType;
}

std::string Date(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string Clock(uint32_t second) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u%02u%02u", second / 3600 % 100, second / 60 % 60, second % 60);
    return text;
}

// The bits of the device's channels (at most 16).
uint32_t AllChannels(const Device& device) {
    const size_t n = std::min<size_t>(device.channels.size(), 16);
    return n == 0 ? 0 : (1u << n) - 1;
}

// A sub-type 6 recorder's file holds several channels and names them: "H" and the date, "-", begin and end
// (hhmmss hhmm), the channel byte in two hexadecimal digits at characters 21 and 22, ".mdvx".
std::string SubType6Name(int year, int month, int day, const Span& span, uint32_t mask) {
    char name[64];
    std::snprintf(name, sizeof name, "H%04d%02d%02d-%s%.4s%02X.mdvx", year, month, day, Clock(span.begin).c_str(),
                  Clock(span.end).c_str(), mask & 0xFF);
    return name;
}

// A day of the device's log, a line every five minutes.
std::string LogText(const Device& device, const std::string& date) {
    const char* const events[] = {"GPS fixed, satellites 9",
                                  "recording on every channel",
                                  "disk check passed",
                                  "network signal 23",
                                  "temperature 41 C",
                                  "ACC on",
                                  "ACC off"};
    std::string text;
    for (uint32_t second = 0, n = 0; second < 86400; second += 300, ++n)
        text += date + " " + Clock(second).insert(4, ":").insert(2, ":") + " " + device.idno + " " +
                events[n % std::size(events)] + "\r\n";
    return text;
}

// The files of one date, made per device when the record server asks; any thread.
class CDemoFiles {
public:
    CDemoFiles(const CFleet& fleet, int year, int month, int day)
        : m_year(year), m_month(month), m_day(day), m_date(Date(year, month, day)) {
        for (const Vehicle& vehicle : fleet.vehicles) {
            for (const Device& device : vehicle.devices) m_devices.emplace(device.idno, &device);
        }
    }

    std::vector<CRecordServer::File> FilesOf(const std::string& devIdno) {
        std::vector<CRecordServer::File> files;
        const auto found = m_devices.find(devIdno);
        if (found == m_devices.end()) return files;
        const Device& device = *found->second;
        if (device.channels.empty()) return files;  // a GPS terminal records nothing
        AddRecordings(device, files);
        for (size_t channel = 0; channel < device.channels.size(); ++channel) {
            for (const Span& span : kPictures) {
                const std::string name = "/picture/" + device.idno + "/" + m_date + "/ch" +
                                         std::to_string(channel + 1) + "-" + Clock(span.begin) + ".jpg";
                CRecordServer::File file = Make(device, name, span, kPicture, ChannelField(device, channel));
                file.channelMask = 1u << channel;
                file.content = Picture(channel, span.recordType);
                file.sizeBytes = static_cast<uint32_t>(file.content->size());
                files.push_back(std::move(file));
            }
        }
        CRecordServer::File log = Make(device, "/log/" + device.idno + "/" + m_date + ".log", {0, 86399, 0}, kLog, 0);
        log.content = std::make_shared<const std::string>(LogText(device, m_date));
        log.sizeBytes = static_cast<uint32_t>(log.content->size());
        files.push_back(std::move(log));
        return files;
    }

private:
    void AddRecordings(const Device& device, std::vector<CRecordServer::File>& files) const {
        for (const Span& span : kSpans) {
            if (IsKind1(device, 6)) {
                // Every channel in one file; the alarm file holds only the first two.
                const uint32_t mask = span.recordType == 1 ? 0x03 : AllChannels(device);
                CRecordServer::File file =
                    Make(device, "/record/" + device.idno + "/" + SubType6Name(m_year, m_month, m_day, span, mask),
                         span, kRecording, kSubType6AllChannels);
                file.channelMask = mask;
                files.push_back(std::move(file));
                continue;
            }
            if (IsKind1(device, 14)) {
                // One file of several channels, its channel field a mask of them.
                const uint32_t mask = span.recordType == 1 ? 0x05 : AllChannels(device);
                CRecordServer::File file =
                    Make(device, RecordName(device, "mask" + std::to_string(mask), span), span, kRecording, mask);
                file.channelMask = mask;
                files.push_back(std::move(file));
                continue;
            }
            for (size_t channel = 0; channel < device.channels.size(); ++channel) {
                std::string name = RecordName(device, "ch" + std::to_string(channel + 1), span);
                // An 808 terminal lists a file with the parts that follow its path after a ";".
                if (device.kind == 6) name += ";" + std::to_string(channel) + ";" + std::to_string(span.begin);
                CRecordServer::File file = Make(device, name, span, kRecording, static_cast<uint32_t>(channel));
                file.channelMask = 1u << channel;
                files.push_back(std::move(file));
            }
        }
    }

    std::string RecordName(const Device& device, const std::string& channels, const Span& span) const {
        return "/record/" + device.idno + "/" + m_date + "/" + channels + "-" + Clock(span.begin) +
               (span.recordType == 1 ? "-alarm" : "") + (device.kind == 6 ? ".mp4" : ".mdvx");
    }

    // A sub-type 14 recorder's channel field is a mask also for its pictures.
    static uint32_t ChannelField(const Device& device, size_t channel) {
        return IsKind1(device, 14) ? 1u << channel : static_cast<uint32_t>(channel);
    }

    CRecordServer::File Make(const Device& device, const std::string& name, const Span& span, int fileType,
                             uint32_t channelField) const {
        CRecordServer::File file;
        file.devIdno = device.idno;
        file.name = name;
        file.year = m_year;
        file.month = m_month;
        file.day = m_day;
        file.begSeconds = span.begin;
        file.endSeconds = span.end;
        file.sizeBytes = (span.end - span.begin) * kBytesPerSecond;
        file.fileType = fileType;
        file.value296 = channelField;     // the client's channel
        file.value304 = span.recordType;  // the client's record type
        file.value308 = 4;                // delivered by the download server
        return file;
    }

    // One picture per channel and record type, shared by every device.
    std::shared_ptr<const std::string> Picture(size_t channel, uint32_t recordType) {
        std::lock_guard<std::mutex> lock(m_pictureLock);
        auto& picture = m_pictures[{channel, recordType}];
        if (!picture)
            picture = std::make_shared<const std::string>(
                KeyedPicture("channel " + std::to_string(channel) + (recordType == 1 ? " alarm" : "")));
        return picture;
    }

    int m_year, m_month, m_day;
    std::string m_date;
    std::unordered_map<std::string, const Device*> m_devices;  // the fleet's, which outlives the server
    std::mutex m_pictureLock;                                  // guards m_pictures
    std::map<std::pair<size_t, uint32_t>, std::shared_ptr<const std::string>> m_pictures;
};

}  // namespace

void AddDemoRecordings(CRecordServer& server, const CFleet& fleet, int year, int month, int day) {
    auto files = std::make_shared<CDemoFiles>(fleet, year, month, day);
    server.AddCatalogue([files](const std::string& devIdno) { return files->FilesOf(devIdno); });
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
