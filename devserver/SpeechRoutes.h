#pragma once

class Router;

// The speech calls of the development server: the operator's recogniser key
// (GET /api/Member/GetORVToken) and the cloud speech synthesis endpoint
// (POST /speech/synthesis/cognitiveservices/v1), which speaks the SSML's text
// with espeak-ng and answers raw 16 kHz, 16-bit, mono PCM; and the
// development call POST /dev/speech/fault?kind=... that arms a fault of the
// cloud speech peer (SpeechFaults).
class SpeechRoutes {
public:
    static void install(Router& router);
};
