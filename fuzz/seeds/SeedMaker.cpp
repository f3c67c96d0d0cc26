// Writes the seed corpora of the fuzz targets that read server bytes and files: replies captured from platsim's
// servers on loopback, and files as the program's own writers make them. Run by hand after a change of a wire
// or file format; the seeds are committed under fuzz/corpus/<target>/.
//
//   build/fuzz/bin/fuzz_seeds <source folder>

#include "SeedMaker.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "netcommon/CtrlHeader.h"

namespace seeds {

// An existing seed of the same name is truncated and replaced, so a rerun refreshes the corpus in
// place; files under names that are no longer written stay in the folder.
void Write(const std::string& corpus, const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path folder = std::filesystem::path(corpus) / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s/%s: %zu bytes\n", target.c_str(), name.c_str(), bytes.size());
}

// The parts follow each other with no separator or length, so a target's selector byte simply goes
// first: {2} and {7, 8} give 2, 7, 8.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The length comes from the string, so embedded NULs are kept and no terminator is added.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

namespace {

sockaddr_in Loopback(unsigned short port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return to;
}

}  // namespace

// All requests share one connection, and their replies run together in the result without a
// boundary. A failed connect gives an empty result.
Bytes TcpExchange(unsigned short port, const std::vector<Bytes>& requests, int quietMs) {
    Bytes received;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = Loopback(port);
    if (s < 0 || ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        std::fprintf(stderr, "cannot connect to port %u\n", port);
        if (s >= 0) ::close(s);
        return received;
    }
    for (const Bytes& request : requests) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error instead of a SIGPIPE that
        // would end the program. A failed or short send stops the exchange but keeps what has
        // arrived.
        if (::send(s, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) break;
        pollfd wait{s, POLLIN, 0};
        // The wait starts anew after each block, so a reply in pieces is gathered whole while its
        // gaps stay below quietMs. Two requests to a server that keeps the connection open take at
        // least 600 ms at the default 300.
        while (::poll(&wait, 1, quietMs) > 0) {
            uint8_t block[65536];
            const ssize_t n = ::recv(s, block, sizeof block, 0);
            // A closed connection stays readable, so without this break the loop would spin on
            // zero-byte reads.
            if (n <= 0) break;
            received.insert(received.end(), block, block + n);
        }
    }
    ::close(s);
    return received;
}

Bytes UdpExchange(unsigned short port, const Bytes& datagram) {
    Bytes reply;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = Loopback(port);
    ::sendto(s, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    pollfd wait{s, POLLIN, 0};
    if (::poll(&wait, 1, 1000) > 0) {
        uint8_t block[65536];
        // One recv takes one whole datagram, and the block is larger than any UDP payload, so
        // nothing is cut off.
        const ssize_t n = ::recv(s, block, sizeof block, 0);
        if (n > 0) reply.assign(block, block + n);
    }
    ::close(s);
    return reply;
}

// The length given to the header counts the header itself: a 10-byte body after the 48-byte header
// gives 58.
Bytes CtrlRequest(uint8_t mainType, uint16_t subType, uint16_t sequence, const Bytes& body) {
    Bytes out(netcommon::kCtrlHeaderSize, 0);
    netcommon::CCtrlHeader::Build(out.data(), mainType, subType,
                                  static_cast<uint32_t>(netcommon::kCtrlHeaderSize + body.size()), "S", sequence);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace seeds

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source folder>\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const std::string corpus = source + "/fuzz/corpus";
    seeds::StreamoraSeeds(corpus, source + "/tests/data");
    seeds::LinkaraSeeds(corpus);
    seeds::FileSeeds(corpus, source);
    seeds::ClientSeeds(corpus);
    return 0;
}
