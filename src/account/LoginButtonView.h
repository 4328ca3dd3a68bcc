#pragma once

#include <QWidget>

class LayerView;
class QComboBox;
class QLabel;

// A pop-up chooser on a white rounded card. The owner fills the list (for
// example the country list), selects an item and reads the selection.
class LoginButtonView : public QWidget {
    Q_OBJECT
public:
    explicit LoginButtonView(QWidget* parent = nullptr);

    LayerView* bgView() const { return m_bgView; }
    QLabel* tipLab() const { return m_tipLab; }
    QComboBox* selectBtn() const { return m_selectBtn; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LayerView* m_bgView;
    QLabel* m_tipLab;
    QComboBox* m_selectBtn;
};
