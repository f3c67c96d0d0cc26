#pragma once

// The remembered logins of the login window: three most-recently-used lists in the application's profile
// (servers, users, and logins of user and server) and the remembered passwords, which live only in the
// secret store ("login/<server>/<user>"). A login entry is "<user>,,<server>" with '%' and ',' of each field
// escaped as "%25" and "%2C", so a comma in a field splits nothing; an entry that does not read as three
// fields is skipped alone. An entry of the earlier program with the password in its middle field has that
// password moved into the secret store when the list is read. UI thread only.

#include <QString>

#include <optional>
#include <string>

#include "controls/MruList.h"

namespace shell {

class CLoginStore {
public:
    static constexpr int kMaxEntries = 30;
    static constexpr const char* kValueFormat = "#%d";
    static constexpr const char* kServerSection = "Lumivo-Pontar-IP";
    static constexpr const char* kUserSection = "Lumivo-Pontar-User";
    static constexpr const char* kLoginSection = "user-psw-ip";

    struct Login {
        QString user;
        QString server;
        std::optional<QString> password;  // nothing when none is remembered
    };

    // Reads the login list.
    CLoginStore();

    // The first remembered login of exactly this user (case-sensitive), its password from the secret store.
    std::optional<Login> Find(const QString& user) const;
    // After a successful login: every entry of this user and server goes; with remember the login is added
    // again with the password in the secret store, without it the stored password is erased too. False when
    // the list or the secret could not be written.
    bool Remember(const QString& user, const QString& server, const QString& password, bool remember);
    // Adds an entry to the server or user list (seeding a home; the login window adds through its boxes).
    static bool AddToList(const char* section, const QString& entry);

    static QString EncodeEntry(const QString& user, const QString& server);
    // User, middle field and server of an entry; nothing when it does not read as three fields.
    struct Fields {
        QString user;
        QString middle;
        QString server;
    };
    static std::optional<Fields> DecodeEntry(const QString& entry);
    static std::string SecretName(const QString& user, const QString& server);

    const CMruList& List() const { return m_list; }

private:
    CMruList m_list;
};

}  // namespace shell
