#pragma once

class QThread;

namespace spx {

// The one worker thread on which the speech connections live and their
// events are delivered. Started on first use; stopped when the application
// object goes away.
class SpeechThread {
public:
    static QThread* instance();
};

}
