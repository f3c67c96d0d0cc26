#pragma once

// What the settings dialogs know of the login: the account kind the after-login loader stored and the user
// name the login dialog set, from the application object; tests install their own. UI thread.

#include <QString>

#include <functional>

namespace settings {

struct LoginFacts {
    std::function<int()> accountKind;
    std::function<QString()> user;
};
// Empty functions restore the application object's values.
void SetLoginFacts(LoginFacts facts);

int AccountKind();
QString LoginUser();

}  // namespace settings
