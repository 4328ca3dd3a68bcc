#pragma once

#include "home/HomeBannerModel.h"
#include "home/VersionModel.h"

#include <QList>
#include <QObject>

class Defaults;

// The home window's calls to the account server: the start-up requests sent
// once when the window loads (the user's record, the default service nodes,
// the banners and the feature switches, one after another without waiting
// for replies) and the version check sent each time it appears. The records
// the replies carry are stored here; the window is told only what it shows.
// Nothing is reported once this object is gone. The records are stored in
// the settings handed in.
class StartupSync : public QObject {
    Q_OBJECT
public:
    explicit StartupSync(Defaults& defaults, QObject* parent = nullptr);

    void start();
    void checkVersion();

signals:
    // The user's record came back and was stored (true) or not (false).
    void userRefreshed(bool stored);
    // The banner list: ok false when the call failed (the list is empty).
    void bannersLoaded(bool ok, const QList<HomeBannerModel>& banners);
    // An enabled version newer than the running program.
    void newerVersion(const VersionModel& model);

private:
    Defaults& m_defaults;
};
