/*
 * Ties each remembered login, a text entry in m_list, to its password through the name SecretName
 * builds from the same user and server. The constructor loads the list and rewrites it when an
 * entry has a filled middle field; after that Find only reads, while Remember changes both the
 * list and the secret. AddToList works on a list of its own and leaves m_list alone.
 */
#include "login/LoginStore.h"

#include <QStringList>

#include "platform/SecretStore.h"

namespace shell {

namespace {

// The percent sign goes first; otherwise the one in a fresh "%2C" would be escaped again. "a,b%"
// becomes "a%2Cb%25".
QString Escape(const QString& field) {
    QString out = field;
    out.replace(u'%', QStringLiteral("%25"));
    out.replace(u',', QStringLiteral("%2C"));
    return out;
}

// Undoes Escape in the reverse order: "%252C" does not contain "%2C", so it comes back as the
// literal text "%2C" and not as a comma.
QString Unescape(const QString& field) {
    QString out = field;
    out.replace(QStringLiteral("%2C"), QStringLiteral(","), Qt::CaseInsensitive);
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

}  // namespace

CLoginStore::CLoginStore()
    : m_list(QString::fromLatin1(kLoginSection), QString::fromLatin1(kValueFormat), kMaxEntries) {
    m_list.ReadList();
    // Entries of the earlier program carry the password in clear: it moves into the secret store and the
    // entry keeps its place without it.
    QStringList kept;
    bool changed = false;
    for (const QString& entry : m_list.Entries()) {
        const auto fields = DecodeEntry(entry);
        if (fields && !fields->middle.isEmpty()) {
            platform::SecretStore::Put(SecretName(fields->user, fields->server), fields->middle.toStdString());
            kept << EncodeEntry(fields->user, fields->server);
            changed = true;
        } else {
            kept << entry;
        }
    }
    if (!changed) return;
    m_list = CMruList(QString::fromLatin1(kLoginSection), QString::fromLatin1(kValueFormat), kMaxEntries);
    // Entries go in from last to first, so that with the newest put in front the old order comes
    // back.
    for (auto it = kept.crbegin(); it != kept.crend(); ++it) m_list.Add(*it);
    m_list.WriteList();
}

QString CLoginStore::EncodeEntry(const QString& user, const QString& server) {
    return Escape(user) + QStringLiteral(",,") + Escape(server);
}

std::optional<CLoginStore::Fields> CLoginStore::DecodeEntry(const QString& entry) {
    const QStringList parts = entry.split(u',');
    // "ann,,srv" splits into "ann", "" and "srv": the middle may be empty, user and server may
    // not.
    if (parts.size() != 3 || parts[0].isEmpty() || parts[2].isEmpty()) return std::nullopt;
    return Fields{Unescape(parts[0]), Unescape(parts[1]), Unescape(parts[2])};
}

std::string CLoginStore::SecretName(const QString& user, const QString& server) {
    return "login/" + server.toStdString() + "/" + user.toStdString();
}

std::optional<CLoginStore::Login> CLoginStore::Find(const QString& user) const {
    for (const QString& entry : m_list.Entries()) {
        const auto fields = DecodeEntry(entry);
        if (!fields || fields->user != user) continue;
        Login login{fields->user, fields->server, std::nullopt};
        if (auto secret = platform::SecretStore::Get(SecretName(fields->user, fields->server)))
            login.password = QString::fromStdString(*secret);
        return login;
    }
    return std::nullopt;
}

bool CLoginStore::Remember(const QString& user, const QString& server, const QString& password, bool remember) {
    const QStringList entries = m_list.Entries();
    // Goes backwards because a removal shifts the later entries: with matches at 1 and 3, removing
    // 3 first leaves index 1 valid.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        const auto fields = DecodeEntry(entries[i]);
        if (fields && fields->user == user && fields->server == server) m_list.Remove(i);
    }
    bool ok = true;
    if (remember) {
        m_list.Add(EncodeEntry(user, server));
        ok = platform::SecretStore::Put(SecretName(user, server), password.toStdString());
    } else {
        ok = platform::SecretStore::Erase(SecretName(user, server));
    }
    // WriteList stands first so that the list is saved even when the secret store failed.
    return m_list.WriteList() && ok;
}

bool CLoginStore::AddToList(const char* section, const QString& entry) {
    CMruList list(QString::fromLatin1(section), QString::fromLatin1(kValueFormat), kMaxEntries);
    list.ReadList();
    return list.Add(entry) && list.WriteList();
}

}  // namespace shell
