#pragma once

#include "kit/HomeItemStyle.h"

#include <QList>
#include <QWidget>

class Defaults;
class HomeCustomView;
class HomeMainItemView;
class ImageView;
class QLabel;
class RemoteImageLoader;

// The me page's content: the header band with the avatar, the nick name,
// "ID:" and the study-card number with its "复制" button, and the "更多工具"
// grid of five items. The owner writes the number into codeLab and takes the
// grid's clicks through moreView()->didSelectItem. The stored user is read
// from defaults.
class MeMainView : public QWidget {
    Q_OBJECT
public:
    MeMainView(Defaults& defaults, RemoteImageLoader& images, QWidget* parent = nullptr);

    QList<HomeItemStyle> dataArr() const { return m_dataArr; }
    // Name and avatar from the stored user record; no record changes nothing.
    void updateUserInfo();

    ImageView* bgView();
    ImageView* headerView();
    QLabel* nameLab();
    HomeCustomView* cpoyLab();
    void copyTap();
    void copyInviteCode(const QString& text);
    QLabel* idLab();
    QLabel* codeLab();
    HomeMainItemView* moreView();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Defaults& m_defaults;
    RemoteImageLoader& m_images;
    QList<HomeItemStyle> m_dataArr;
    ImageView* m_bgView = nullptr;
    ImageView* m_headerView = nullptr;
    QLabel* m_nameLab = nullptr;
    HomeCustomView* m_cpoyLab = nullptr;
    QLabel* m_idLab = nullptr;
    QLabel* m_codeLab = nullptr;
    HomeMainItemView* m_moreView = nullptr;
};
