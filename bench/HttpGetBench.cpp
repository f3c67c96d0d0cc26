// The foundation's HTTP GET client reading a chunked answer of many one-byte chunks over a socket pair: the
// cost per byte must not grow with the number of chunks already received.

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "foundation/HttpGet.h"

namespace {

std::string ChunkedAnswer(size_t chunks) {
    std::string answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each chunk takes 6 bytes on the wire (size digit, CRLF, one data byte, CRLF) and the closing
    // zero chunk 5, so 150000 chunks add 900005 bytes to the header.
    answer.reserve(answer.size() + chunks * 6 + 5);
    for (size_t i = 0; i < chunks; ++i) answer += "1\r\nx\r\n";
    return answer + "0\r\n\r\n";
}

void BM_OneByteChunks(benchmark::State& state) {
    const size_t chunks = static_cast<size_t>(state.range(0));
    const std::string answer = ChunkedAnswer(chunks);
    for (auto _ : state) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            state.SkipWithError("no socket pair");
            return;
        }
        // The answer is sent from a second thread because a blocking send of this much data waits
        // until the reader drains the socket.
        std::thread server([&] {
            for (size_t sent = 0; sent < answer.size();) {
                const ssize_t n = ::send(pair[1], answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(pair[1], SHUT_WR);
        });
        HttpBuffer head;
        HttpBuffer body;
        const bool ok = RecvHttpResponse(pair[0], head, body);
        // Join before closing, as the thread still uses pair[1] and answer by reference.
        server.join();
        ::close(pair[0]);
        ::close(pair[1]);
        // With one byte per chunk, a whole body is exactly as long as the chunk count.
        if (!ok || body.Size() != chunks) state.SkipWithError("the answer did not arrive whole");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * chunks));
}
// With linear cost the larger run takes about 2.7 times as long; quadratic cost would make it
// about 7.
BENCHMARK(BM_OneByteChunks)->Arg(150000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
