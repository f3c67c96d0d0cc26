// The alarm sound player: reading wave files, playing one to its end on the program's audio output (the
// silent device where the machine has none) and a failing sound reported once per file.

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "Fifo.h"
#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "services/EventPool.h"
#include "alarm/sound/AlarmSoundPlayer.h"
#include "alarm/sound/PlayWav.h"
#include "alarm/sound/WaveFile.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/KestovaServices.h"

namespace {

// Appends the low 16 bits of v with the low byte first, as wave headers store their numbers, and
// drops the higher bits. A rate of 8000 (0x1F40) goes in as 40 1F.
void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low half goes in before the high half, so the four bytes are little-endian as a whole.
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A wave file: format chunk (tag, channels, rate, bits) and a data chunk that claims dataClaim bytes and
// carries dataBytes of them.
std::string Wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataClaim,
                 uint32_t dataBytes) {
    std::string s = "RIFF";
    // The RIFF size counts what follows its own eight bytes: 4 for "WAVE", 24 for the format
    // chunk, 8 for the data chunk's header, then the data. It uses the claimed length, so a cut
    // file is consistent in its headers and short only in its bytes.
    Put32(s, 36 + dataClaim);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, tag);
    Put16(s, channels);
    Put32(s, rate);
    // Bytes per second: 8000 mono 16-bit samples give 16000. The next field is the size of one
    // frame, here 2 bytes.
    Put32(s, rate * channels * bits / 8);
    Put16(s, static_cast<uint16_t>(channels * bits / 8));
    Put16(s, bits);
    s += "data";
    Put32(s, dataClaim);
    // Independent of dataClaim, which lets a case build a file that ends inside its data chunk.
    s.append(dataBytes, '\x10');
    return s;
}

// A view only: the string must outlive the span, so callers pass a named string and not a
// temporary.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

TEST(WaveFile, ReadsPcmAndRefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t pcmBytes;  // 0: refused
    };
    const std::string good = Wave(1, 1, 8000, 16, 800, 800);
    // pcmBytes follows from whole frames. The cut stereo case has frames of 4 bytes, so its 403
    // bytes hold 100 of them, 400 bytes, and the last 3 are dropped.
    const Case cases[] = {
        {"mono 16-bit", good, 800},
        {"stereo 8-bit", Wave(1, 2, 8000, 8, 400, 400), 400},
        {"data cut by the file's end keeps whole frames", Wave(1, 2, 8000, 16, 800, 403), 400},
        {"float samples", Wave(3, 1, 8000, 32, 800, 800), 0},
        {"six channels", Wave(1, 6, 8000, 16, 800, 800), 0},
        {"no data", Wave(1, 1, 8000, 16, 0, 0), 0},
        {"header only", good.substr(0, 20), 0},
        {"not a wave", "RIFF\x04\0\0\0AVI ", 0},
        {"empty", std::string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto wave = ParseWaveFile(Bytes(c.bytes));
        ASSERT_EQ(wave.has_value(), c.pcmBytes != 0);
        if (wave) {
            EXPECT_EQ(wave->pcm.size(), c.pcmBytes);
        }
    }
    // A huge chunk size past the file's end ends the walk instead of overreading.
    std::string huge = good.substr(0, 12) + "LIST";
    // The 20 bytes up to here are the RIFF header and this chunk's own header, with no content
    // behind them. Added in 32 bits, 20 + 0xFFFFFFF0 wraps to 4, which would send a careless walk
    // back into the file.
    Put32(huge, 0xFFFFFFF0u);
    EXPECT_FALSE(ParseWaveFile(Bytes(huge)));
}

class PlayWavTest : public fleettest::FleetTest {};

// Each finish notification closes the player and starts the same file again, so the repeats are
// driven by the handler and not by a count given to the player.
TEST_F(PlayWavTest, ASoundToBePlayedThreeTimesFinishesThreeTimes) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "short.wav", Wave(1, 1, 8000, 16, 480, 480));  // 30 ms
    const QString path = QString::fromStdString((dir / "short.wav").string());

    QWidget window;
    CAlarmSoundPlayer player([](int, const QString&, int) { ADD_FAILURE() << "no failure expected"; });
    int finished = 0;
    // Restarts still due after the first play: the finishes see 2, 1 and 0, and the third one
    // starts nothing.
    int left = 2;
    // Set before the first Play, so that no finish can arrive without a handler. The handler
    // refers to the locals of this test.
    platform::ui::MessageTargetOf(&window)->SetHandler(MM_MCINOTIFY, [&](WPARAM code, LPARAM) -> LRESULT {
        if (code != MCI_NOTIFY_SUCCESSFUL) return 0;
        ++finished;
        // Closing comes before the test of left, so the third finish also leaves the player
        // closed, as the last check expects.
        player.Close();
        if (left-- > 0) player.Play(path, platform::ui::HwndOf(&window));
        return 0;
    });
    player.Play(path, platform::ui::HwndOf(&window));
    ASSERT_TRUE(fleettest::WaitFor([&] { return finished == 3; }));
    EXPECT_FALSE(player.IsOpen());
}

// Nine plays of three bad files must give three events. Their order is that of the first round,
// which is why the checks below can go by index.
TEST_F(PlayWavTest, AFailingSoundIsReportedOncePerFileAsAHighlightedEvent) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "text.wav", "not a sound");
    std::vector<std::pair<QString, int>> events;
    // The callback fills events by reference, so events is declared before the player and outlives
    // it.
    CAlarmSoundPlayer player([&](int type, const QString& text, int flag) {
        EXPECT_EQ(type, kEventCommand);
        events.emplace_back(text, flag);
    });
    // A FIFO in a sound's place is not read (whoever waits on it gets a real sound).
    testsupport::ScopedFifo fifo(dir / "fifo.wav", 2000, Wave(1, 1, 8000, 16, 480, 480));
    ASSERT_TRUE(fifo.Made());
    const QString missing = QString::fromStdString((dir / "missing.wav").string());
    const QString text = QString::fromStdString((dir / "text.wav").string());
    const QString fifoPath = QString::fromStdString((dir / "fifo.wav").string());
    for (int i = 0; i < 3; ++i) {
        player.Play(missing, nullptr);
        player.Play(text, nullptr);
        player.Play(fifoPath, nullptr);
    }
    // Asserted, not expected, because the lines below index into events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].first.contains(QStringLiteral("missing.wav")));
    // The missing file and the FIFO share text 69451, while a file that is there but holds no wave
    // data gets 69452.
    EXPECT_TRUE(events[0].first.contains(shelltest::English(69451)));
    EXPECT_TRUE(events[1].first.contains(shelltest::English(69452)));
    EXPECT_TRUE(events[2].first.contains(QStringLiteral("fifo.wav")));
    EXPECT_TRUE(events[2].first.contains(shelltest::English(69451)));
    EXPECT_EQ(events[0].second, 1);
    EXPECT_FALSE(player.IsOpen());
    // Opening a FIFO for reading can block until a writer comes, so the player must turn it down
    // without waiting on it.
    EXPECT_FALSE(fifo.ReaderWaited());

    // Closing a player that has opened nothing counts as success and returns 0.
    CPlayWav idle;
    EXPECT_EQ(idle.Close(), 0);
}
