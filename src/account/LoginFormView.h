#pragma once

#include "account/FormTag.h"
#include "kit/LayerView.h"

#include <functional>
#include <initializer_list>

class Desktop;
class LoginLeftView;
class QLabel;
class QPushButton;

// Base of the phone, e-mail, reset and registration forms: the left panel
// (400 wide, full height), the white card to its right (380 wide, 20 from
// the right edge) with the 20-pixel black title at its top, and the
// reporting of clicks by tag through didSelectItem. Presses and releases
// that reach the form itself go no further.
class LoginFormView : public QWidget {
    Q_OBJECT
public:
    std::function<void(int)> didSelectItem;

    LoginLeftView* leftView() const { return m_leftView; }
    LayerView* bgView() const { return m_bgView; }
    QLabel* titleLab() const { return m_titleLab; }

protected:
    LoginFormView(Desktop& desktop, const QString& title, QWidget* parent);

    // Clicks of these buttons are reported with the button's tag.
    void reportClicks(std::initializer_list<QPushButton*> buttons);
    // Reports tag through didSelectItem, when one is set.
    void report(FormTag tag);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void didTap1(QWidget* view);

    LoginLeftView* m_leftView;
    LayerView* m_bgView;
    QLabel* m_titleLab;
};
