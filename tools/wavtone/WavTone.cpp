// Writes the program's alarm sounds into the folder given: a few short tones (mono, 16 kHz, 16-bit PCM wave
// files), each a pattern of notes and pauses, so the linkage set-up has sounds to choose from.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 16000;
constexpr double kPi = 3.14159265358979323846;

struct Note {
    double hz;  // 0: a pause
    int ms;
};

struct Sound {
    const char* name;
    std::vector<Note> notes;
};

// Low byte first, as RIFF files need: 0x1234 is stored as 34 12. Bits above the low 16 are
// dropped.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

std::vector<int16_t> Render(const std::vector<Note>& notes) {
    std::vector<int16_t> samples;
    for (const Note& note : notes) {
        // A 250 ms note gives 4000 samples. The product is an int, so notes must stay below about
        // 134 seconds.
        const int count = kRate * note.ms / 1000;
        // The limit of a quarter takes effect below 20 ms and keeps the two ramps from
        // overlapping. With fewer than 4 samples fade is 0, and the tests below then skip the
        // divisions.
        const int fade = std::min(count / 4, kRate / 200);  // 5 ms in and out: no clicks
        for (int i = 0; i < count; ++i) {
            double value = 0;
            if (note.hz > 0) {
                // The peak is 0.6 * 32767, about 19660, well within 16 bits.
                double gain = 0.6;
                if (i < fade) gain *= static_cast<double>(i) / fade;
                if (count - i < fade) gain *= static_cast<double>(count - i) / fade;
                value = gain * std::sin(2 * kPi * note.hz * i / kRate);
            }
            samples.push_back(static_cast<int16_t>(std::lround(value * 32767)));
        }
    }
    return samples;
}

std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data header, then the samples. beep.wav lasts 520 ms, so 8320 samples make 16640 data
    // bytes and a size of 16676.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, kRate);
    // Bytes per second, then below it the bytes per sample and the bits per sample; the three must
    // change together.
    PutU32(out, kRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wavtone <folder>\n");
        return 2;
    }
    const std::vector<Sound> sounds = {
        {"siren.wav", {{660, 250}, {880, 250}, {660, 250}, {880, 250}}},
        {"beep.wav", {{1000, 120}, {0, 80}, {1000, 120}, {0, 80}, {1000, 120}}},
        {"chime.wav", {{784, 200}, {659, 200}, {523, 400}}},
        {"buzz.wav", {{220, 600}}},
        {"rising.wav", {{440, 120}, {554, 120}, {659, 120}, {880, 240}}},
    };
    std::error_code error;
    // The error is not examined here: if the folder cannot be made, opening the first file fails,
    // the stream stays failed through the write, and the run ends with 1.
    std::filesystem::create_directories(argv[1], error);
    for (const Sound& sound : sounds) {
        const std::vector<uint8_t> bytes = WaveFile(Render(sound.notes));
        const std::filesystem::path path = std::filesystem::path(argv[1]) / sound.name;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "wavtone: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
