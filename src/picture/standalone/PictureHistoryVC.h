// Not opened by the program: kept for the history window of the stand-alone picture screen; only tests use it.
#pragma once

#include "kit/BaseViewController.h"
#include "picture/PictureHistoryTable.h"
#include "picture/standalone/PictureDetailVC.h"
#include "platform/ui/WindowHost.h"
#include "records/PictureHistoryStore.h"

#include <QPointer>

class Defaults;
class Desktop;

// The signed-in user's picture translations in a window of its own, oldest
// first, read again each time the window is about to show. "查看" opens the
// record in this screen's own result window; "删除" removes that record from
// the store at once, without a message.
class PictureHistoryVC : public BaseViewController {
    Q_OBJECT
public:
    PictureHistoryVC(Desktop& desktop, Defaults& defaults, QWidget* parent = nullptr);
    ~PictureHistoryVC() override;

    const PictureHistoryRows& dataArr() const;
    PictureHistoryTable* scrollView();
    // The result window and its screen, built on the first "查看".
    WindowHost* detailWindow();
    PictureDetailVC* vc();
    bool hasDetailWindow() const { return bool(m_detailWindow); }

    void loadHistory();
    void handleRowAction(int code, const PictureHistoryModel& record);

    // A window of the stand-alone picture screens: no title, white, closable,
    // resizable, only hidden by its close control, centred, sized by its
    // content.
    static WindowHost* makeWindow(ViewController* content);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    // The window is shown again after its close control hid it: the list is
    // read again too.
    void showEvent(QShowEvent* event) override;

private:
    Desktop& m_desktop;
    Defaults& m_defaults;
    QPointer<PictureHistoryTable> m_scrollView;
    QPointer<WindowHost> m_detailWindow;
    QPointer<PictureDetailVC> m_vc;
};
