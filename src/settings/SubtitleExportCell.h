#pragma once

#include "settings/SwallowingView.h"

#include <functional>

class QLabel;
class SettingSelectBtnView;

// A row of the saved-session list: the session's time and title, then the
// text buttons "查看" (code 2), "导出" (1) and "删除" (0) at the right end,
// and a separator at the bottom. The row is as tall as the taller of its
// two wrapped texts plus 15 above and below.
class SubtitleExportCell : public SwallowingView {
    Q_OBJECT
public:
    enum Code { Delete = 0, Export = 1, Look = 2 };

    explicit SubtitleExportCell(QWidget* parent = nullptr);

    static QString reuseIdentifier() { return QStringLiteral("SubtitleExportCell"); }

    // Columns of a row: the time from the left edge, then the title; the
    // buttons, 45 x 25, have their right edges 120 ("查看"), 70 ("导出")
    // and 20 ("删除") inside the row's right edge.
    static constexpr int kCodeWidth = 170;
    static constexpr int kNameWidth = 220;
    static constexpr int kLookRight = 120;
    static constexpr int kButtonWidth = 45;

    std::function<void(int)> didSelectItem;

    void setTexts(const QString& time, const QString& title);

    SettingSelectBtnView* lookBtn() const { return m_lookBtn; }
    SettingSelectBtnView* exportBtn() const { return m_exportBtn; }
    SettingSelectBtnView* delBtn() const { return m_delBtn; }
    QLabel* codeLab() const { return m_codeLab; }
    QLabel* nametLab() const { return m_nametLab; }
    QWidget* line() const { return m_line; }

    void didTap() { report(Delete); }
    void didTap1() { report(Export); }
    void didTap2() { report(Look); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SettingSelectBtnView* makeButton(const QString& title, const QColor& color, int code);
    void report(int code);
    void layoutViews();

    QLabel* m_codeLab;
    QLabel* m_nametLab;
    QWidget* m_line;
    SettingSelectBtnView* m_lookBtn;
    SettingSelectBtnView* m_exportBtn;
    SettingSelectBtnView* m_delBtn;
};
