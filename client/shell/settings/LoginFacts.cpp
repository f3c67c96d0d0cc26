/*
 * Supplies the login's account kind and user name, each from its installed function if set,
 * otherwise from the application object, or as 0 and an empty string when there is none.
 */
#include "settings/LoginFacts.h"

#include "app/TarnvikApp.h"

namespace settings {

namespace {
LoginFacts& Facts() {
    static LoginFacts facts;
    return facts;
}
}  // namespace

void SetLoginFacts(LoginFacts facts) {
    Facts() = std::move(facts);
}

int AccountKind() {
    if (Facts().accountKind) return Facts().accountKind();
    const CTarnvikApp* app = CTarnvikApp::Instance();
    return app ? app->LoginMode() : 0;
}

QString LoginUser() {
    if (Facts().user) return Facts().user();
    const CTarnvikApp* app = CTarnvikApp::Instance();
    return app ? app->LoginUser() : QString();
}

}  // namespace settings
