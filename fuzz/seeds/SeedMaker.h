#pragma once

// Helpers of the seed maker: a corpus folder to write into, and the bytes a platsim server sends back to one
// exchange on loopback (the seeds are real replies, captured the way a client receives them).

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace seeds {

using Bytes = std::vector<uint8_t>;

// Writes one seed file fuzz/corpus/<target>/<name> (folders made as needed).
void Write(const std::string& corpus, const std::string& target, const std::string& name, const Bytes& bytes);
Bytes Join(std::initializer_list<Bytes> parts);
Bytes Text(const std::string& text);

// A TCP exchange with 127.0.0.1:port: each request is sent in turn, and what arrives until the server has been
// silent for quietMs (or closes) is appended to the result.
Bytes TcpExchange(unsigned short port, const std::vector<Bytes>& requests, int quietMs = 300);
// One UDP datagram to 127.0.0.1:port and the first datagram back (empty when none comes within a second).
Bytes UdpExchange(unsigned short port, const Bytes& datagram);

// A request with the 48-byte control header (session "S", the sequence given) and the body.
Bytes CtrlRequest(uint8_t mainType, uint16_t subType, uint16_t sequence, const Bytes& body);

// The seeds of each library's targets.
void StreamoraSeeds(const std::string& corpus, const std::string& testData);
void LinkaraSeeds(const std::string& corpus);
void FileSeeds(const std::string& corpus, const std::string& sourceRoot);
void ClientSeeds(const std::string& corpus);

}  // namespace seeds
