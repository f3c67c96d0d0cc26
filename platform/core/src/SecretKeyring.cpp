/*
 * Stores, looks up and clears secrets through libsecret's blocking calls, using the name as the
 * search attribute. Available probes the session bus and keeps the answer; Put, Get and Erase do
 * not consult it, so the caller has to ask first. Errors are freed on the spot and reach the
 * caller only as false or an empty result.
 */
#include "SecretKeyring.h"

#include <unistd.h>

#include <cstdlib>

#include <libsecret/secret.h>

namespace platform {
namespace {

constexpr int kProbeTimeoutMs = 500;

const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.orvane.Secret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Asked before GLib is involved, which could otherwise try to launch a bus. Either the address
// variable is set or the socket "bus" exists in the runtime folder.
bool SessionBusExists() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && address[0] != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

bool Probe() {
    if (!SessionBusExists()) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    // NameHasOwner is answered by the bus itself and does not start the service, so one that is
    // installed but not running counts as absent.
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                    G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, nullptr, &error);
    gboolean owned = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return owned != FALSE;
}

}  // namespace

bool SecretKeyring::Available() {
    // Probed once per process: a keyring that starts later is not noticed until the next run.
    static const bool available = Probe();
    return available;
}

bool SecretKeyring::Put(const std::string& name, const std::string& secret) {
    // The length is passed explicitly, so secrets may contain zero bytes.
    SecretValue* value =
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "application/octet-stream");
    GError* error = nullptr;
    const std::string label = "orvane: " + name;
    const gboolean stored = secret_password_store_binary_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                                                              nullptr, &error, "name", name.c_str(), nullptr);
    secret_value_unref(value);
    g_clear_error(&error);
    return stored != FALSE;
}

std::optional<std::string> SecretKeyring::Get(const std::string& name) {
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    g_clear_error(&error);
    // No such item and a failed call look the same to the caller.
    if (value == nullptr) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string secret(bytes, length);
    secret_value_unref(value);
    return secret;
}

bool SecretKeyring::Erase(const std::string& name) {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    // The call also returns false when nothing matched, so the error decides: erasing an absent
    // name succeeds.
    const bool ok = error == nullptr;
    g_clear_error(&error);
    return ok;
}

}  // namespace platform
