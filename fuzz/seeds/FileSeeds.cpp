// Seeds of the targets that read files: a sealed secret file as the secret store writes it (under the fuzz
// target's key) and its plaintext, and the upgrade manifest and language files shipped in data/.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SecretFile.h"
#include "SeedMaker.h"

namespace seeds {
namespace {

Bytes ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutU32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void SecretSeeds(const std::string& corpus) {
    // The key of secret_file_fuzz.
    const std::string key = "orvane-fuzz-key-0123456789abcdef";
    const std::map<std::string, std::string> entries = {{"login/127.0.0.1/demo", "demo"},
                                                        {"device/D1/password", std::string("p\0w", 3)}};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvane-fuzz-seeds";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "key");
    std::ofstream(folder / "key" / platform::SecretFile::kKeyFile, std::ios::binary) << key;
    std::filesystem::permissions(folder / "key" / platform::SecretFile::kKeyFile, std::filesystem::perms::owner_read);
    platform::SecretFile store((folder / "data").string(), (folder / "key").string());
    for (const auto& [name, secret] : entries) store.Put(name, secret);
    Write(corpus, "secret_file_fuzz", "seed-sealed",
          Join({Bytes{0}, ReadWhole(folder / "data" / platform::SecretFile::kDataFile)}));
    std::filesystem::remove_all(folder);

    // The same entries as the plaintext the target seals itself: count, then name and secret with their lengths.
    Bytes plain{1};
    PutU32(plain, static_cast<uint32_t>(entries.size()));
    for (const auto& [name, secret] : entries) {
        PutU32(plain, static_cast<uint32_t>(name.size()));
        plain.insert(plain.end(), name.begin(), name.end());
        PutU32(plain, static_cast<uint32_t>(secret.size()));
        plain.insert(plain.end(), secret.begin(), secret.end());
    }
    Write(corpus, "secret_file_fuzz", "seed-plaintext", plain);
}

}  // namespace

void FileSeeds(const std::string& corpus, const std::string& sourceRoot) {
    SecretSeeds(corpus);
    const std::filesystem::path data = std::filesystem::path(sourceRoot) / "data";
    Write(corpus, "upgrade_manifest_fuzz", "seed-shipped", ReadWhole(data / "upgrade.ini"));
    Write(corpus, "upgrade_manifest_fuzz", "seed-modules",
          Text("[PRODUCT]\r\nVERSION=6.1.0.1\r\nSHA1=3f786850e387550fdab836ed7e6dc881de23001b\r\nKEY_MODULE=tarnvik\r\n"
               "[tarnvik]\r\nVERSION=6.1.0.1\r\nPATH=\\\r\nSHA1=89e6c98d92887913cadf06b2adb97f26cde4849b\r\n"
               "FILE_LENGTH=5242880\r\n[plugin/DAVU/reelvora.so]\r\nVERSION=2.0\r\nPATH=plugin\\DAVU\\\r\n"
               "FILE_LENGTH=1048576\r\n[product]\r\nVERSION=1\r\n"));
    Write(corpus, "language_fuzz", "seed-lang-list", Join({Bytes{0}, ReadWhole(data / "Lang.ini")}));
    // The head of each shipped language file: every form of line is in it, and a short seed runs fast.
    for (const char* language : {"english", "chinese"}) {
        Bytes text = ReadWhole(data / "Language" / language);
        size_t cut = std::min<size_t>(text.size(), 1500);
        while (cut < text.size() && text[cut - 1] != '\n') ++cut;
        text.resize(cut);
        Write(corpus, "language_fuzz", std::string("seed-") + language, Join({Bytes{1}, text}));
    }
}

}  // namespace seeds
