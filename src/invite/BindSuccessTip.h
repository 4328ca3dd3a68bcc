#pragma once

#include <QObject>
#include <QPointer>

class CustomTipView;
class QTimer;

// The "绑定成功" notice of a successful binding: the transient tip laid over
// a host for 1.5 s. A fresh success while it shows restarts its time, so
// every confirmation stays its full 1.5 s.
class BindSuccessTip : public QObject {
    Q_OBJECT
public:
    explicit BindSuccessTip(QObject* parent = nullptr);
    ~BindSuccessTip() override;

    static constexpr int kShowMs = 1500;

    CustomTipView* errorView();
    void show(QWidget* host);
    bool isShown() const;

private:
    QPointer<CustomTipView> m_errorView;
    QTimer* m_timer;
};
