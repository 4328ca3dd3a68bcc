#pragma once

#include <QString>

class ImageView;
class LoginSecureFieldView;
class LoginTextFieldView;

// A password entry made of a masked field and a plain twin in the same
// place, exactly one of them visible, and an eye image that switches them.
// The value is always read from the twin on screen.
class PasswordTwins {
public:
    PasswordTwins() = default;
    PasswordTwins(LoginSecureFieldView* secure, LoginTextFieldView* plain, ImageView* eye);
    // Binds the three views (the masked field shown, the eye closed).
    void attach(LoginSecureFieldView* secure, LoginTextFieldView* plain, ImageView* eye);

    // True while the plain twin is shown.
    bool isShown() const { return m_shown; }

    // Flips the pair: sets the eye ("login_zy" open, "login_by" closed),
    // copies the text into the twin about to show, focuses it and hides the
    // other one.
    void toggle();

    // The text of the twin on screen.
    QString shownText() const;

private:
    LoginSecureFieldView* m_secure = nullptr;
    LoginTextFieldView* m_plain = nullptr;
    ImageView* m_eye = nullptr;
    bool m_shown = false;
};
