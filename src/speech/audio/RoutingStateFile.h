#pragma once

#include <QString>
#include <optional>

// The user's default output and input, saved before the system-sound routing
// changes them, so that a start after the program was killed mid-session can
// put them back. A small JSON file, owner-only; an empty path turns it off.
class RoutingStateFile {
public:
    struct Saved {
        QString output;
        QString input;
    };

    explicit RoutingStateFile(QString path = {});
    // "<XDG_STATE_HOME>/corvel/audio-routing.json", XDG_STATE_HOME being
    // ~/.local/state when unset or not absolute.
    static QString defaultPath();

    const QString& path() const { return m_path; }
    bool exists() const;
    bool save(const Saved& saved) const;
    // Nothing when there is no file or it cannot be read as saved.
    std::optional<Saved> load() const;
    void remove() const;

private:
    QString m_path;
};
