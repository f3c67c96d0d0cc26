#pragma once

// Per device, the user name and password with which the client logs in to that device. The file
// "DevUserInfo" in the per-user DevUserInfo folder keeps 20-byte records (device id, user name, password
// field); the password field is always written as zero bytes and the password itself lives in the secret
// store under "devuser/<user folder name>/<device id>". A file written by an older client with passwords in
// clear is moved into the secret store on Load and rewritten without them; a password the store refuses stays
// in the file as it was (and moves on a later Load), so none is lost.
//
// Saves write a temporary file and rename it over the old one. A file that Load could not take whole (not a
// regular file, larger than the largest fleet's records, unreadable, or cut inside a record) is logged and kept as
// it is: saves leave it alone and report failure, so the records the map lacks are not lost; nor do they write more
// records than Load takes (logged). While a save cannot write a device's record, its password in the secret store
// stays as it was: the store and the file always pair the same user name and password. UI thread only; no lock.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QString>

#include "foundation/StaticObject.h"

namespace model {

constexpr size_t kDevUserInfoSize = 20;
constexpr size_t kDevUserFieldSize = 8;  // user name and password: at most 7 bytes and a NUL
constexpr size_t kDevUserNameOffset = 4;
constexpr size_t kDevUserPasswordOffset = 12;
static_assert(kDevUserPasswordOffset + kDevUserFieldSize == kDevUserInfoSize);

}  // namespace model

class CDevUserInfo : public CStaticObject<CDevUserInfo> {
public:
    // Sets the file path from the device-user folder of g_MgrConfig and reads the file: whole records only, a
    // device id that occurs twice keeps its first record, a missing file leaves the map as it was, a file not taken
    // whole is kept (above).
    void Load();
    // 1 with the stored texts (at most 7 characters each), 0 when the device has no record. A password kept in the
    // secret store is read from it here, the first time the device is asked for, not by Load.
    int Get(int32_t nDevId, QString& user, QString& password) const;
    // Stores both texts (each cut to 7 bytes of the ANSI code page), replacing a previous record, then Save.
    // False when the record will not outlive this session: before Load, when the secret store refused the
    // password (the record then stays in memory only, and no older password of the device is kept), or when
    // the file could not be written, is kept or would pass the bound (the store then keeps the device's old
    // password, which goes with the old record the file keeps).
    bool Set(int32_t nDevId, const QString& user, const QString& password);
    // Rewrites the file with every record in ascending device id; nothing before Load. False when the file
    // could not be written, is kept, or the records pass what Load takes (the old file then stays as it was).
    bool Save();

    // Before Load: the file path, the folder name for the secret names and the records are as at start.
    void Reset();
    QString GetFilePath() const { return m_path; }

    // Where the passwords are kept: the secret store, or what a test installs (empty members: the store).
    struct SecretCalls {
        std::function<bool(const std::string& name, const std::string& secret)> put;
        std::function<std::optional<std::string>(const std::string& name)> get;
        std::function<bool(const std::string& name)> erase;
    };
    void SetSecretCalls(SecretCalls calls);

private:
    struct Entry {
        std::string user;              // ANSI, at most 7 bytes
        std::string password;          // ANSI, at most 7 bytes
        bool passwordInFile = false;   // an older client's clear password the store has not taken yet
        bool passwordInStore = false;  // loaded without a password: the store's, read at the first Get
    };
    // False, and nothing may be written, before Load, while the file is kept or when the records pass the bound.
    bool SaveAllowed() const;
    std::string SecretName(int32_t nDevId) const;
    bool PutSecret(int32_t nDevId, const std::string& secret) const;
    std::optional<std::string> GetSecret(int32_t nDevId) const;
    bool EraseSecret(int32_t nDevId) const;

    SecretCalls m_secrets;
    mutable std::map<int32_t, Entry> m_records;  // Get reads a stored password once, when it is first asked for
    QString m_path;
    std::string m_secretPrefix;  // "devuser/<user folder name>/"
    bool m_bFileKept = false;    // the last Load did not take the file whole: saves leave it alone
};

extern CDevUserInfo g_DevUserInfo;
