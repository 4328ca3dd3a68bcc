// Local development server: answers the client's calls on 127.0.0.1 with
// seeded, in-memory data. Development tooling only, not part of the product.

#include "Console.h"
#include "DevCrypto.h"
#include "DevServer.h"
#include "DevState.h"
#include "SpeechFaults.h"
#include "SpeechMessageLog.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#ifndef DEVSERVER_SEED
// Used when the build defines no seed path; being relative, it is looked up from the working
// directory. A replacement must be a string literal, because QStringLiteral takes it below.
#define DEVSERVER_SEED "seed.json"
#endif

// Checks the options, loads the seed, listens and then runs the event loop. The exit code is 2 for
// an unusable option value and 1 when the seed cannot be loaded or the port cannot be opened.
int main(int argc, char* argv[])
{
    // Pictures are drawn off screen; the server never opens a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable above has to
    // be set before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvel-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local development server (development tooling, not part of the product)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."), QStringLiteral("port"), QStringLiteral("8765"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"), QStringLiteral("Seed file."), QStringLiteral("file"), QStringLiteral(DEVSERVER_SEED));
    const QCommandLineOption keyOption(QStringLiteral("aes-key"),
        QStringLiteral("AES-256 key for service keys (32 bytes)."), QStringLiteral("key"),
        QStringLiteral("corvel-dev-key-0123456789abcdef!"));
    const QCommandLineOption ivOption(QStringLiteral("aes-iv"), QStringLiteral("AES-CBC vector (16 bytes)."),
        QStringLiteral("iv"), QStringLiteral("corvel-dev-iv-01"));
    const QCommandLineOption fixedCodeOption(QStringLiteral("fixed-code"),
        QStringLiteral("Issue and accept this text as every verification code."), QStringLiteral("digits"));
    parser.addOptions({ portOption, seedOption, keyOption, ivOption, fixedCodeOption });
    // Fault switches for trying the client's failure handling.
    const QCommandLineOption faultOption(QStringLiteral("fault"),
        QStringLiteral("Inject a fault on a path prefix: PATH=KIND, KIND one of close, stall, refuse, fail or an "
                       "HTTP status (repeatable)."),
        QStringLiteral("path=kind"));
    parser.addOption(faultOption);

    // Cloud speech peer: faults to play and the record of what clients sent.
    const QCommandLineOption speechFaultOption(QStringLiteral("speech-fault"),
        QStringLiteral("Arm a speech peer fault: drop-1006, drop-1011, TooManyRequests, BadRequest, Forbidden or "
                       "Error, optionally @N for the Nth utterance."),
        QStringLiteral("fault"));
    const QCommandLineOption speechLogOption(QStringLiteral("speech-log"),
        QStringLiteral("Append every speech message clients send to this file (JSON lines)."), QStringLiteral("file"));
    parser.addOptions({ speechFaultOption, speechLogOption });

    // Ends the process itself after --help or on an unknown option, so the code below sees only
    // options that parsed.
    parser.process(app);
    if (parser.isSet(speechFaultOption)) {
        QString faultError;
        // value gives the last occurrence of a repeated option, so one speech fault is armed here,
        // whereas --fault is read with values below.
        if (!SpeechFaults::arm(parser.value(speechFaultOption), &faultError)) {
            Console::error(faultError);
            return 2;
        }
    }
    if (parser.isSet(speechLogOption))
        SpeechMessageLog::open(parser.value(speechLogOption));

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // toUInt already fails on text and negative numbers. The upper bound protects the cast to
    // quint16 below: 65536 would wrap to 0 and quietly pick a free port.
    if (!portOk || port > 65535) {
        Console::error(QStringLiteral("invalid --port: %1").arg(parser.value(portOption)));
        return 2;
    }
    // The lengths are checked on the UTF-8 bytes, so a character outside ASCII counts as more than
    // one.
    const DevCrypto crypto(parser.value(keyOption).toUtf8(), parser.value(ivOption).toUtf8());
    if (!crypto.valid()) {
        Console::error(QStringLiteral("--aes-key must be 32 bytes and --aes-iv 16 bytes"));
        return 2;
    }
    // Without --fixed-code this passes an empty string. The state and the crypto object are
    // declared before the server and so are destroyed after it.
    DevState state(parser.value(fixedCodeOption));
    QString error;
    if (!state.loadSeed(parser.value(seedOption), &error)) {
        Console::error(error);
        return 1;
    }
    DevServer server(state, crypto);
    // Faults are added before listening starts, so they already apply to the first request.
    for (const QString& spec : parser.values(faultOption)) {
        if (!server.faults().add(spec, &error)) {
            Console::error(error);
            return 2;
        }
    }
    if (!server.listen(quint16(port), &error)) {
        Console::error(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(error));
        return 1;
    }
    // Prints the server's own port rather than the option, which may have been 0.
    Console::line(QStringLiteral("listening on %1").arg(server.port()));
    Console::line(QStringLiteral("development server (not part of the product), %1 accounts seeded from %2")
                      .arg(state.userCount())
                      .arg(parser.value(seedOption)));
    server.faults().print();
    return app.exec();
}
