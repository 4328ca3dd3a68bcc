#pragma once

#include "kit/HomeTipNoView.h"

#include <functional>

class CustomButton;

// The message card of a live session that could not be saved: it says why,
// and its two buttons save the session again ("重试", once space was freed)
// or to a file the user chooses ("另存为…"). The card stays until the user
// closes it or a save went through; the window's presenter wires the buttons.
class UnsavedSessionCard : public HomeTipNoView {
    Q_OBJECT
public:
    explicit UnsavedSessionCard(QWidget* parent = nullptr);

    CustomButton* retryBtn() { return sureBtn(); }
    CustomButton* saveAsBtn() { return m_saveAsBtn; }

    std::function<void()> retry;
    std::function<void()> saveAs;

    static QString retryTitle() { return QStringLiteral("重试"); }
    static QString saveAsTitle() { return QStringLiteral("另存为…"); }

private:
    CustomButton* m_saveAsBtn = nullptr;
};
