#pragma once

#include "kit/HomeTipNoView.h"

#include <functional>

class CustomButton;

// The message card of a live session that could not be saved: it says why,
// and its two buttons save the session again ("重试", once space was freed)
// or write a copy of it to a file the user chooses ("另存为…"). The card
// stays until the user closes it or the session is saved in the history (a
// copy saved elsewhere leaves it waiting, and the card says so); the
// window's presenter wires the buttons.
//
// It is laid out for the window it covers, which may be as low as the
// interpreting window's one subtitle line: a wide box no higher than the
// window with the heading and the close cross on top, the message at the
// left (in smaller type when it needs it) and the two buttons at the right,
// so that every control lies inside the window.
class UnsavedSessionCard : public HomeTipNoView {
    Q_OBJECT
public:
    explicit UnsavedSessionCard(QWidget* parent = nullptr);

    CustomButton* retryBtn() { return sureBtn(); }
    CustomButton* saveAsBtn() { return m_saveAsBtn; }

    // Shows the message, laid out to the card's size.
    void showMessage(const QString& message);

    std::function<void()> retry;
    std::function<void()> saveAs;

    static QString retryTitle() { return QStringLiteral("重试"); }
    static QString saveAsTitle() { return QStringLiteral("另存为…"); }
    // The name the save panel proposes for the session's recording name
    // (not the name of the record kept beside the recording).
    static QString copyFileName(const QString& fileName);
    // The message once a copy was written to the path: where it is, and that
    // the session still waits for its save in the history.
    static QString copyWrittenMessage(const QString& path);
    // Why a copy is not written over the file that keeps the session until
    // it is saved.
    static QString keptFileRefusal();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the box and its views for the card's size and the message.
    void layOut();

    CustomButton* m_saveAsBtn = nullptr;
    QString m_message;
};
