// The voice panel end to end: the real platsim with its demo fleet and the real tarnvik logged in as demo. A
// talk-back reaches platsim's voice server, which sends the audio back; listening gets its tone; a broadcast
// to two vehicles lists both; each stops again. (The status texts are the English ones of 21008, 25041 and
// 26005.)

#include <QFile>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// One number of platsim's "voice" answer ("ok talkback <n> echoed <n> audio <n> tone <n> broadcast <n> devices
// <n>"), -1 until it says.
long long VoiceCount(Child& platsim, const QString& key) {
    platsim.process.write("voice\n");
    platsim.process.waitForBytesWritten(5000);
    platsim.process.waitForReadyRead(200);
    const QStringList lines = QString::fromUtf8(platsim.process.readAll()).split(u'\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->startsWith(QLatin1String("ok talkback "))) continue;
        const QStringList words = line->split(u' ');
        const qsizetype at = words.indexOf(key);
        return at > 0 && at + 1 < words.size() ? words[at + 1].toLongLong() : -1;
    }
    return -1;
}

// Waits (10 s at most) until platsim's count holds for pred; the last count seen.
template <class Pred>
long long WaitVoiceCount(Child& platsim, const QString& key, Pred pred) {
    long long count = -1;
    PollUntil(10000, [&] { return pred(count = VoiceCount(platsim, key)); });
    return count;
}

}  // namespace

TEST(VoiceE2E, TalkbackEchoesListeningHearsAndABroadcastReachesTwoVehicles) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("voice state"),
                                   [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                    .startsWith(QStringLiteral("ok running=0 ")));
    const auto running = [&control](const QString& status) {
        return control.AskUntilContains(QStringLiteral("voice state"), QStringLiteral("status=") + status);
    };

    // Talk-back: the channel is up ("Talking") and the device's answer is our own audio.
    ASSERT_EQ(control.Ask(QStringLiteral("voice talkback Bus 104")), "ok");
    EXPECT_TRUE(running(QStringLiteral("Talking target=Bus 104")));
    EXPECT_GT(WaitVoiceCount(platsim, QStringLiteral("echoed"), [](long long n) { return n > 0; }), 0);
    EXPECT_EQ(WaitVoiceCount(platsim, QStringLiteral("talkback"), [](long long n) { return n == 1; }), 1);

    // Listening to a channel of another vehicle stops the talk-back first.
    ASSERT_EQ(control.Ask(QStringLiteral("voice listen 0 Truck 03")), "ok");
    EXPECT_TRUE(running(QStringLiteral("Listening")));
    EXPECT_EQ(WaitVoiceCount(platsim, QStringLiteral("talkback"), [](long long n) { return n == 0; }), 0);
    EXPECT_GT(WaitVoiceCount(platsim, QStringLiteral("tone"), [](long long n) { return n > 0; }), 0);

    // A broadcast to both, then stop: nothing stays open.
    ASSERT_EQ(control.Ask(QStringLiteral("voice broadcast Bus 104,Truck 03")), "ok");
    EXPECT_TRUE(running(QStringLiteral("Broadcasting target=Bus 104,Truck 03")));
    EXPECT_EQ(WaitVoiceCount(platsim, QStringLiteral("devices"), [](long long n) { return n == 2; }), 2);
    EXPECT_EQ(WaitVoiceCount(platsim, QStringLiteral("audio"), [](long long n) { return n == 0; }), 0);
    ASSERT_EQ(control.Ask(QStringLiteral("voice stop")), "ok");
    EXPECT_TRUE(control.Ask(QStringLiteral("voice state")).startsWith(QStringLiteral("ok running=0 ")));
    EXPECT_EQ(WaitVoiceCount(platsim, QStringLiteral("broadcast"), [](long long n) { return n == 0; }), 0);
}

// A microphone that delivers its blocks without pause, as a real one does (ALSA's null device as the default in
// the home): every stop of the voice panel answers, on each route and again and again.
TEST(VoiceE2E, EveryStopAnswersWhileTheMicrophoneDeliversWithoutPause) {
    Home place;
    QFile asoundrc(place.home + QStringLiteral("/.asoundrc"));
    ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
    asoundrc.write("pcm.!default { type plug slave.pcm \"nullpcm\" }\npcm.nullpcm { type null }\n");
    asoundrc.close();
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("voice state"),
                                   [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                    .startsWith(QStringLiteral("ok running=0 ")));

    struct Route {
        const char* start;
        const char* status;
        const char* count;  // platsim's count that grows once the channel is up (a broadcast's lists its devices)
    };
    const Route routes[] = {{"voice talkback Bus 104", "Talking", "echoed"},
                            {"voice listen 0 Truck 03", "Listening", "tone"},
                            {"voice broadcast Bus 104,Truck 03", "Broadcasting", "devices"}};
    for (int round = 0; round < 3; ++round) {
        for (const Route& route : routes) {
            SCOPED_TRACE(route.start);
            const QString key = QString::fromLatin1(route.count);
            const long long before = key == QStringLiteral("devices") ? 0 : VoiceCount(platsim, key);
            ASSERT_EQ(control.Ask(QString::fromLatin1(route.start)).toStdString(), "ok");
            ASSERT_TRUE(control.AskUntilContains(QStringLiteral("voice state"),
                                                 QStringLiteral("status=") + QString::fromLatin1(route.status)));
            EXPECT_GT(WaitVoiceCount(platsim, key, [before](long long n) { return n > before; }), before);
            ASSERT_EQ(control.Ask(QStringLiteral("voice stop")).toStdString(), "ok") << "round " << round;
            EXPECT_TRUE(control.Ask(QStringLiteral("voice state")).startsWith(QStringLiteral("ok running=0 ")));
        }
    }
}
