// Not opened by the program: kept for the row of the full-page saved-session list; only tests use it.
#pragma once

#include "records/PXHistoryListModel.h"
#include "settings/SwallowingView.h"

#include <optional>

class QLabel;

// A row of the history list page: "<index + 1>.<title>" over the time of
// saving, with a 1-point separator at the bottom.
class HistoryListCell : public SwallowingView {
    Q_OBJECT
public:
    explicit HistoryListCell(QWidget* parent = nullptr);

    static QString reuseIdentifier() { return QStringLiteral("HistoryListCell"); }

    const std::optional<PXHistoryListModel>& model() const { return m_model; }
    void setModel(const PXHistoryListModel& model);

    QLabel* titleLab() const { return m_titleLab; }
    QWidget* lineView() const { return m_lineView; }
    QLabel* timeLab() const { return m_timeLab; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLabels();

    std::optional<PXHistoryListModel> m_model;
    QLabel* m_timeLab;
    QLabel* m_titleLab;
    QWidget* m_lineView;
};
