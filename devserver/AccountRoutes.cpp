/*
 * Answers the development server's account requests: issuing codes, signing in, registering,
 * resetting a password, and reading, deleting or binding an account. Each handler reads its
 * parameters, returns a failure at the first check that does not hold, and changes the shared
 * DevState only after the last one. Codes follow a fixed path through state.codes(): one request
 * issues a code and prints it on the console, a later one checks it, and marks it used once the
 * work has succeeded. Sign-ins and registrations both end in tokenReply, so a new account is
 * signed in at once.
 */
#include "AccountRoutes.h"

#include "Console.h"
#include "DevState.h"
#include "PictureCode.h"
#include "Router.h"

#include <QJsonObject>

namespace {

using Access = Router::Access;

// Issuing, checking and using an SMS code all take the country from here, so a code requested
// without one is also looked up under "86". Blanks count as missing: " 44 " gives "44", "  " gives
// "86".
QString countryOf(const HttpRequest& request)
{
    const QString country = request.param("country").trimmed();
    return country.isEmpty() ? QStringLiteral("86") : country;
}

HttpResponse tokenReply(DevState& state, const DevUser& user)
{
    QJsonObject result;
    // Every call asks the state for a sign-in, so call it only after all checks have passed.
    result.insert("token", state.signIn(user.id));
    result.insert("id", user.id);
    return HttpResponse::ok(result);
}

// The study card a new account names, checked before anything is created.
std::optional<HttpResponse> checkStudentCode(DevState& state, const QString& code)
{
    // The card is optional: an empty code passes. An empty optional means "go on"; otherwise the
    // caller returns the response it holds.
    if (!code.isEmpty() && !state.studyCardExists(code))
        return HttpResponse::fail(QStringLiteral("邀请码不存在"));
    return std::nullopt;
}

HttpResponse pictureCode(DevState& state, RequestContext& c)
{
    const QString num = c.request.param("num");
    const QString digits = state.codes().issuePicture(num);
    // The console shows the digits in clear, so they can be entered without reading the picture;
    // an empty num is printed as "-".
    Console::line(
        QStringLiteral("[picture code] num=%1 code=%2").arg(num.isEmpty() ? QStringLiteral("-") : num, digits));
    return HttpResponse::ok(QString::fromLatin1(PictureCode::png(digits).toBase64()));
}

HttpResponse signInWithPassword(DevState& state, const HttpRequest& r)
{
    const QString account = r.param("account");
    const QString password = r.param("password");
    const QString num = r.param("num");
    const QString code = r.param("code");
    if (account.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入账号"));
    if (password.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入密码"));
    // Checked before the account is looked up, so a wrong picture code gets the same answer
    // whether the account exists or not.
    if (!state.codes().checkPicture(num, code))
        return HttpResponse::fail(QStringLiteral("图形验证码错误"));
    DevUser* user = state.findByLogin(account);
    // SMS and e-mail sign-in create accounts without a password. The comparison below would refuse
    // them too, as the password given is not empty here, but with a message that does not point to
    // the code sign-in.
    if (user && user->password.isEmpty())
        return HttpResponse::fail(QStringLiteral("该账号未设置密码，请使用验证码登录"));
    if (user && user->password != password)
        return HttpResponse::fail(QStringLiteral("账号或密码错误"));
    if (!user) {
        // Signing in with a new account registers it.
        DevUser fresh;
        fresh.account = account;
        fresh.password = password;
        // From here on the stored record is used, not fresh: the id is read from what addUser
        // returns, as nothing here sets one on fresh.
        user = &state.addUser(fresh);
        Console::line(QStringLiteral("[account] registered %1 (id %2) by signing in").arg(account, user->id));
    }
    // Reached only when the sign-in succeeds. A wrong password returns earlier, without marking
    // the picture code as used.
    state.codes().usePicture(num, code);
    return tokenReply(state, *user);
}

HttpResponse signInWithSms(DevState& state, const HttpRequest& r)
{
    const QString country = countryOf(r);
    const QString mobile = r.param("account");
    // verificationCode wins whenever it is present, even if empty; code is read only when the
    // request lacks it.
    const QString code = r.hasParam("verificationCode") ? r.param("verificationCode") : r.param("code");
    if (mobile.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入手机号"));
    if (!state.codes().checkSms(country, mobile, code))
        return HttpResponse::fail(QStringLiteral("验证码错误"));
    // An unknown number is no error: the checked code is enough to create the account, with the
    // number as both account name and mobile.
    DevUser* user = state.findByMobile(mobile);
    if (!user) {
        DevUser fresh;
        fresh.account = mobile;
        fresh.mobile = mobile;
        fresh.country = country;
        user = &state.addUser(fresh);
        Console::line(
            QStringLiteral("[account] registered +%1 %2 (id %3) by SMS sign-in").arg(country, mobile, user->id));
    }
    state.codes().useSms(country, mobile);
    return tokenReply(state, *user);
}

HttpResponse signInWithEmail(DevState& state, const HttpRequest& r)
{
    // Trimmed as in sendEmail, so that the code is looked up under the same address it was issued
    // for.
    const QString email = r.param("account").trimmed();
    if (email.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入邮箱"));
    if (!state.codes().checkEmail(email, r.param("code")))
        return HttpResponse::fail(QStringLiteral("验证码错误"));
    DevUser* user = state.findByEmail(email);
    if (!user) {
        DevUser fresh;
        fresh.account = email;
        fresh.email = email;
        user = &state.addUser(fresh);
        Console::line(QStringLiteral("[account] registered %1 (id %2) by e-mail sign-in").arg(email, user->id));
    }
    state.codes().useEmail(email);
    return tokenReply(state, *user);
}

HttpResponse signIn(DevState& state, RequestContext& c)
{
    bool typeOk = false;
    const int type = c.request.param("type").toInt(&typeOk);
    // A missing type and one that is not a number, such as "abc", both stop here. A number without
    // a case, such as 12, reaches the default branch and is named in the message.
    if (!typeOk)
        return HttpResponse::fail(QStringLiteral("缺少登录方式"));
    switch (type) {
    case 11:
        return signInWithPassword(state, c.request);
    case 1:
        return signInWithSms(state, c.request);
    case 10:
        return signInWithEmail(state, c.request);
    default:
        return HttpResponse::fail(QStringLiteral("不支持的登录方式: %1").arg(type));
    }
}

HttpResponse sendSms(DevState& state, RequestContext& c)
{
    const QString mobile = c.request.param("mobile").trimmed();
    if (mobile.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入手机号"));
    const QString country = countryOf(c.request);
    const QString code = state.codes().issueSms(country, mobile);
    // The reply carries no code and this handler sends no message; the console line is where the
    // code can be read.
    Console::line(QStringLiteral("[sms code] +%1 %2 code=%3").arg(country, mobile, code));
    return HttpResponse::ok();
}

HttpResponse sendEmail(DevState& state, RequestContext& c)
{
    const QString email = c.request.param("email").trimmed();
    if (email.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入邮箱"));
    const QString code = state.codes().issueEmail(email);
    Console::line(QStringLiteral("[email code] %1 code=%2").arg(email, code));
    return HttpResponse::ok();
}

HttpResponse registerByPhone(DevState& state, RequestContext& c)
{
    const HttpRequest& r = c.request;
    const QString country = countryOf(r);
    // Trimmed as in sendSms, so that the check finds the code under the same number.
    const QString mobile = r.param("account").trimmed();
    const QString password = r.param("password");
    const QString studentCode = r.param("studentCode");
    if (mobile.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入手机号"));
    if (password.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入密码"));
    if (!state.codes().checkSms(country, mobile, r.param("verificationCode")))
        return HttpResponse::fail(QStringLiteral("验证码错误"));
    // Comes after the code check, so whether a number is registered is told only to a caller with
    // a valid code for it.
    if (state.findByMobile(mobile))
        return HttpResponse::fail(QStringLiteral("该手机号已注册"));
    if (auto refusal = checkStudentCode(state, studentCode))
        return *refusal;
    DevUser fresh;
    fresh.account = mobile;
    fresh.mobile = mobile;
    fresh.country = country;
    fresh.password = password;
    // The same field that bindStudyCard fills: an account registered with a card counts as bound
    // and cannot bind another later.
    fresh.parentStudentCode = studentCode;
    const DevUser& user = state.addUser(fresh);
    state.codes().useSms(country, mobile);
    Console::line(QStringLiteral("[account] registered +%1 %2 (id %3)").arg(country, mobile, user.id));
    return tokenReply(state, user);
}

HttpResponse registerAccount(DevState& state, RequestContext& c)
{
    const HttpRequest& r = c.request;
    const QString account = r.param("account");
    const QString password = r.param("password");
    const QString code = r.param("verificationCode");
    const QString studentCode = r.param("studentCode");
    if (account.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入账号"));
    if (password.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入密码"));
    // Check and use both pass a null num here; a num sent with the request is not read.
    if (!state.codes().checkPicture(QString(), code))
        return HttpResponse::fail(QStringLiteral("图形验证码错误"));
    // Unlike signInWithPassword, which signs in to an existing account, this refuses one even when
    // the password matches.
    if (state.findByLogin(account))
        return HttpResponse::fail(QStringLiteral("账号已存在"));
    if (auto refusal = checkStudentCode(state, studentCode))
        return *refusal;
    DevUser fresh;
    fresh.account = account;
    fresh.password = password;
    fresh.parentStudentCode = studentCode;
    const DevUser& user = state.addUser(fresh);
    state.codes().usePicture(QString(), code);
    Console::line(QStringLiteral("[account] registered %1 (id %2)").arg(account, user.id));
    return tokenReply(state, user);
}

HttpResponse resetPassword(DevState& state, RequestContext& c)
{
    const HttpRequest& r = c.request;
    const QString country = countryOf(r);
    const QString mobile = r.param("mobile").trimmed();
    const QString password = r.param("password");
    if (mobile.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入手机号"));
    if (password.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入新密码"));
    if (!state.codes().checkSms(country, mobile, r.param("code")))
        return HttpResponse::fail(QStringLiteral("验证码错误"));
    DevUser* user = state.findByMobile(mobile);
    // A reset never creates an account. For an unknown number it returns before useSms, so the
    // code is not marked as used.
    if (!user)
        return HttpResponse::fail(QStringLiteral("该手机号未注册"));
    // Changes the stored record through the pointer. It also gives a first password to an account
    // made by SMS sign-in, which signInWithPassword then no longer turns away for having none.
    user->password = password;
    state.codes().useSms(country, mobile);
    Console::line(QStringLiteral("[account] password of %1 (id %2) reset").arg(user->account, user->id));
    return HttpResponse::ok();
}

HttpResponse userInfo(DevState& state, RequestContext& c)
{
    const DevUser* user = state.user(c.userId);
    // The id of the request may have no account behind it any more, for example after
    // deleteAccount, so the lookup is checked in each handler for signed-in users.
    if (!user)
        return HttpResponse::unauthorized();
    return HttpResponse::ok(c.expand(user->toUserInfo()));
}

HttpResponse deleteAccount(DevState& state, RequestContext& c)
{
    const DevUser* user = state.user(c.userId);
    if (!user)
        return HttpResponse::unauthorized();
    // Logged before the removal, because user points to the record that removeUser takes away.
    Console::line(QStringLiteral("[account] deleted %1 (id %2)").arg(user->account, user->id));
    state.removeUser(c.userId);
    return HttpResponse::ok();
}

HttpResponse bindStudyCard(DevState& state, RequestContext& c)
{
    DevUser* user = state.user(c.userId);
    if (!user)
        return HttpResponse::unauthorized();
    const QString code = c.request.param("code");
    if (code.isEmpty())
        return HttpResponse::fail(QStringLiteral("请输入学霸卡号"));
    // The order of the checks decides the message: an unknown card is reported as such even to an
    // account that is already bound.
    if (!state.studyCardExists(code))
        return HttpResponse::fail(QStringLiteral("学霸卡号不存在"));
    if (code == user->myStudentCode)
        return HttpResponse::fail(QStringLiteral("不能绑定自己的学霸卡"));
    // Binding happens once; no handler here clears or replaces the card afterwards.
    if (!user->parentStudentCode.isEmpty())
        return HttpResponse::fail(QStringLiteral("您已绑定过学霸卡"));
    user->parentStudentCode = code;
    Console::line(QStringLiteral("[account] %1 (id %2) bound study card %3").arg(user->account, user->id, code));
    return HttpResponse::ok();
}

} // namespace

void AccountRoutes::install(Router& router, DevState& state)
{
    // Turns a plain handler function into the one-argument callable the router takes. The function
    // pointer is copied, but state is held by reference, so the DevState must outlive the router's
    // use of these routes.
    auto bind = [&state](HttpResponse (*fn)(DevState&, RequestContext&)) {
        return [&state, fn](RequestContext& c) { return fn(state, c); };
    };
    router.add("GET", "/api/Member/GetNewCode", Access::Public, bind(pictureCode));
    router.add("POST", "/api/Member/NewLogin", Access::Public, bind(signIn));
    router.add("GET", "/api/Member/sendcode", Access::Public, bind(sendSms));
    router.add("GET", "/api/Member/SendEmail", Access::Public, bind(sendEmail));
    router.add("POST", "/api/Member/MobileRegiest", Access::Public, bind(registerByPhone));
    router.add("POST", "/api/Member/Regiest", Access::Public, bind(registerAccount));
    router.add("POST", "/api/Member/forgetpassword", Access::Public, bind(resetPassword));
    // The handlers from here on rely on c.userId, so they are registered with Access::User; those
    // above work from the request parameters alone.
    router.add("GET", "/api/Member/getuserinfo", Access::User, bind(userInfo));
    router.add("GET", "/api/member/offuser", Access::User, bind(deleteAccount));
    router.add("GET", "/api/InvitationCode/UserCode", Access::User, bind(bindStudyCard));
}
