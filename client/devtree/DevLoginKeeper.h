#pragma once

// The device login the device tree pane keeps for the device message windows, once the operator applied it to
// the other vehicles of a command. UI thread only.

#include <QString>

class IDevLoginKeeper {
public:
    virtual int GetKeepDevLogin() const = 0;
    virtual void SetKeepDevLogin(int value) = 0;
    virtual void ClearDevLogin() = 0;
    virtual void SetDevLogin(const QString& user, const QString& password) = 0;
    virtual QString GetDevLoginUser() const = 0;
    virtual QString GetDevLoginPassword() const = 0;

protected:
    ~IDevLoginKeeper() = default;
};
