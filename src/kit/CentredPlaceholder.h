#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QLineEdit;

// Keeps the placeholder of a line edit with centred text in sight while the
// edit has the keyboard focus and no text: the toolkit itself hides the
// placeholder of a focused, centred edit. A label over the edit shows it in
// the edit's font and placeholder colour; it lets every click through.
class CentredPlaceholder : public QObject {
    Q_OBJECT
public:
    // The helper belongs to the edit.
    static CentredPlaceholder* keep(QLineEdit* field);

    QLabel* label() const { return m_label; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CentredPlaceholder(QLineEdit* field);
    void update();

    QPointer<QLineEdit> m_field;
    QLabel* m_label;
};
