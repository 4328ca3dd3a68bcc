#pragma once

#include "speech/session/LiveEngine.h"

#include <functional>
#include <memory>

// An engine of a kind that is ready at once; a bench reports through its
// delegate what the engine would deliver.
class ReportingEngine : public LiveEngine {
public:
    explicit ReportingEngine(LiveEngineKind kind)
        : m_kind(kind)
    {
    }
    LiveEngineKind kind() const override { return m_kind; }
    void start(const LanguageListModel&, const LanguageListModel&, std::shared_ptr<LiveEngineDelegate> d) override
    {
        delegate = std::move(d);
        delegate->engineReady();
    }
    void write(const QByteArray&) override { }
    void end() override { }
    std::shared_ptr<LiveEngineDelegate> delegate;

    // The session's engine factory: an engine of the kind asked for, which
    // `*made` then points at.
    static std::function<std::unique_ptr<LiveEngine>(LiveEngineKind)> factory(ReportingEngine** made)
    {
        return [made](LiveEngineKind kind) {
            auto engine = std::make_unique<ReportingEngine>(kind);
            *made = engine.get();
            return engine;
        };
    }

private:
    const LiveEngineKind m_kind;
};
