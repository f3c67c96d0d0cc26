// Seeds of the targets that read the client's device and server records and the stand-ins' service answers, as
// platsim's demo (the servers' stores seeded as `platsim --demo` seeds them) and its configuration devices
// answer: download tasks, offline files and tasks, fences, map objects and lines, fuel calibrations, flow
// records, device status blocks, the type-16 device's parameter texts, the 808 terminal's parameter lists, the
// reverse geocoder's answers and the line service's lists.

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "BusLines.h"
#include "DevStatusReply.h"
#include "PageSpec808.h"
#include "PlatSim.h"
#include "ReverseGeocode.h"
#include "SeedMaker.h"
#include "config/ParamText.h"

namespace seeds {
namespace {

Bytes Head(const Bytes& bytes, size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
}

void RecordSeeds(const std::string& corpus, platsim::CPlatSim& sim) {
    // task_records_fuzz: byte 0 chooses download task (0), offline file (1) or offline task with its file (2).
    const auto tasks = sim.RecordTasks().Tasks();
    for (size_t i : {size_t{0}, size_t{3}, size_t{4}})
        if (i < tasks.size())
            Write(corpus, "task_records_fuzz", "seed-task-" + std::to_string(i), Join({Bytes{0}, tasks[i]}));
    const platsim::Vehicle& first = sim.Fleet().vehicles.front();
    Bytes readRequest(40, 0);
    const std::string& device = first.devices.front().idno;
    std::copy(device.begin(), device.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(device.size(), 39)),
              readRequest.begin());
    Write(corpus, "task_records_fuzz", "seed-offline-task",
          Join({Bytes{2}, sim.RecordTasks().ReadOflTask(readRequest)}));
    const auto files = sim.RecordTasks().Files();
    if (!files.empty()) Write(corpus, "task_records_fuzz", "seed-offline-file", Join({Bytes{1}, files.front()}));

    // fence_record_fuzz: the record alone.
    int n = 0;
    for (const Bytes& fence : sim.FenceStore().Fences())
        Write(corpus, "fence_record_fuzz", "seed-fence-" + std::to_string(++n), fence);

    // map_object_fuzz: byte 0 bit 0 object (0) or line (1); a line as its header, then each list with its NUL.
    std::set<int> types;
    for (const Bytes& object : sim.MapTables().Objects()) {
        const int type = object[4] | object[5] << 8;
        if (types.insert(type).second)
            Write(corpus, "map_object_fuzz", "seed-object-type" + std::to_string(type), Join({Bytes{0}, object}));
    }
    n = 0;
    for (const Bytes& line : sim.MapTables().Lines()) {
        const auto list = [&](size_t at) {
            Bytes text = Head(Bytes(line.begin() + static_cast<std::ptrdiff_t>(at), line.end()), 110000);
            text.resize(std::find(text.begin(), text.end(), 0) - text.begin());
            text.push_back(0);
            return text;
        };
        Write(corpus, "map_object_fuzz", "seed-line-" + std::to_string(++n),
              Join({Bytes{1}, Head(line, 672), list(672), list(672 + 110000)}));
    }

    // oil_calib_fuzz: the download's records back to back (after its count).
    const Bytes download = sim.OilCalibStore().DownloadReply();
    Write(corpus, "oil_calib_fuzz", "seed-download", Bytes(download.begin() + 4, download.end()));
    Write(corpus, "oil_calib_fuzz", "seed-two-vehicles",
          Join({platsim::COilCalibStore::MakeRecord(first.idno, 30, 2, "100,150,200,250", "10,25,45,70"),
                platsim::COilCalibStore::MakeRecord("V2", 60, 5, "300,200,100", "80,40,5")}));

    // net_flow_fuzz and dev_status_fuzz: the records of the first devices.
    const auto flow = platsim::CFlowStore::DemoRecord(0);
    Write(corpus, "net_flow_fuzz", "seed-flow", Bytes(flow.begin(), flow.end()));
    n = 0;
    for (const platsim::Vehicle& vehicle : sim.Fleet().vehicles) {
        if (n >= 3) break;
        if (vehicle.devices.empty()) continue;
        if (const auto block = platsim::BuildDevStatusReply(sim.Fleet(), vehicle.devices.front().idno))
            Write(corpus, "dev_status_fuzz", "seed-status-" + std::to_string(++n), *block);
    }
}

// The request text of a GET format with its placeholders filled.
std::string Filled(const char* format) {
    std::string text = format;
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d")) text.replace(at, 2, "0");
    return text;
}

void ParamSeeds(const std::string& corpus, platsim::CPlatSim& sim) {
    // param_reply_fuzz: the parameter block (length word and text) the type-16 device answers.
    const std::pair<const char*, std::string> requests[] = {
        {"init", config::kInitParamGet},
        {"system", config::kSystemGet},
        {"vehicle", config::kVehicleGet},
        {"network", config::kNetworkGet},
        {"wifi", config::kWifiGet},
        {"net3g4g", config::kNet3G4GGet},
        {"video", Filled(config::kVideoGetFormat)},
        {"alarm", Filled(config::kAlarmGetFormat)},
        {"set", "<Parameter><TIMEOUT_SET Action=\"set\" Enable=\"1\" TimeOut=\"30\" ></Parameter>"}};
    for (const auto& [name, request] : requests) {
        const auto reply = sim.ConfigDevice16().Answer(request);
        if (!reply) continue;
        Bytes block(4, 0);
        for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(reply->size() >> (8 * i));
        Write(corpus, "param_reply_fuzz", std::string("seed-") + name, Join({block, Text(*reply)}));
    }

    // params808_fuzz: byte 0 the page, then the terminal's answer to the page's get.
    const auto pages = jt808::AllPages();
    for (size_t page = 0; page < pages.size(); ++page) {
        Bytes ids{static_cast<uint8_t>(pages[page]->getIds.size())};
        for (const uint32_t id : pages[page]->getIds)
            for (int shift = 24; shift >= 0; shift -= 8) ids.push_back(static_cast<uint8_t>(id >> shift));
        Write(corpus, "params808_fuzz", "seed-page-" + std::to_string(page),
              Join({Bytes{static_cast<uint8_t>(page)}, sim.ConfigDevice808().Answer(0, ids)}));
    }
}

void ServiceSeeds(const std::string& corpus) {
    Write(corpus, "reverse_answer_fuzz", "seed-en",
          Text(platsim::ReverseGeocodeJson("format=jsonv2&lat=22.54321&lon=114.05678&accept-language=en")));
    Write(corpus, "reverse_answer_fuzz", "seed-zh",
          Text(platsim::ReverseGeocodeJson("format=jsonv2&lat=22.54321&lon=114.05678&accept-language=zh-CN")));
    Write(corpus, "reverse_answer_fuzz", "seed-error", Text(platsim::ReverseGeocodeJson("format=jsonv2")));
    Write(corpus, "line_answer_fuzz", "seed-start-points", Text(platsim::LineStartPoints()));
    Write(corpus, "line_answer_fuzz", "seed-end-points", Text(platsim::LineEndPoints()));
    Write(corpus, "line_answer_fuzz", "seed-vehicle-types", Text(platsim::LineVehicleTypes()));
    // The station list as the line service's tests serve it (platsim's demo has no line stations).
    Write(corpus, "line_answer_fuzz", "seed-stations",
          Text("113.5,22.25,First\r\n113.75, 22.5\r\n114.0,22.625,\xE7\xAB\x99 3\r\n"));
}

}  // namespace

void ClientSeeds(const std::string& corpus) {
    platsim::CPlatSim sim;
    if (!sim.Start(platsim::CPlatSim::Options{})) {
        std::fprintf(stderr, "platsim did not start: no client seeds\n");
        return;
    }
    sim.FenceStore().SeedDemo(sim.Fleet());
    sim.OilCalibStore().SeedDemo(sim.Fleet());
    RecordSeeds(corpus, sim);
    ParamSeeds(corpus, sim);
    ServiceSeeds(corpus);
    sim.Stop();
}

}  // namespace seeds
