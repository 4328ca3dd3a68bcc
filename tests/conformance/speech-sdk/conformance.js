#!/usr/bin/env node
// Speech protocol conformance (test-only). Runs the vendor's JavaScript
// speech SDK (pinned in package-lock.json) against the development server's
// speech peer: a continuous recogniser and a translation recogniser
// (en-US to zh-Hans) fed with espeak-ng speech from a WAV file. It passes
// when the SDK's own events arrive. Then the program's own client runs the
// same sessions, and what the peer logged of each client's messages (paths
// in order, required headers, the RIFF header of the first audio, the end
// of the stream, the handshake headers) must be the same. Then both run the
// same recognition through the peer's faults (a connection dropped or
// closed mid-sentence, a turn the service ends mid-sentence, a final answer
// held back past the stop, a service that accepts and closes every
// connection): the final texts must be the SDK's and our client may open no
// more connections than the SDK did. The table of these sessions is written
// to DIR/fault-sessions.md.
//
//   node conformance.js --devserver PATH --client PATH --out DIR
//
// Exit 77 (skipped) when the SDK is not installed.
"use strict";

const fs = require("fs");
const path = require("path");
const os = require("os");
const { spawn, spawnSync, execFileSync } = require("child_process");

const SKIP = 77;
const KEY = "dev-speech-key-0000";

function arg(name) {
    const i = process.argv.indexOf(name);
    return i > 0 ? process.argv[i + 1] : undefined;
}

let sdk;
try {
    sdk = require(path.join(__dirname, "node_modules", "microsoft-cognitiveservices-speech-sdk"));
} catch (e) {
    console.log("SKIP: the speech SDK is not installed (scripts/setup runs npm ci in " + __dirname + ")");
    process.exit(SKIP);
}

const failures = [];
function check(ok, what) {
    console.log((ok ? "ok   " : "FAIL ") + what);
    if (!ok) failures.push(what);
}

// --- audio -----------------------------------------------------------------

function readWav(file) {
    const b = fs.readFileSync(file);
    if (b.toString("ascii", 0, 4) !== "RIFF" || b.toString("ascii", 8, 12) !== "WAVE") throw new Error("not WAV: " + file);
    let pos = 12, rate = 0, bits = 0, channels = 0, data = null;
    while (pos + 8 <= b.length) {
        const id = b.toString("ascii", pos, pos + 4);
        let size = b.readUInt32LE(pos + 4);
        if (id === "fmt ") {
            channels = b.readUInt16LE(pos + 10);
            rate = b.readUInt32LE(pos + 12);
            bits = b.readUInt16LE(pos + 22);
        } else if (id === "data") {
            if (size === 0 || pos + 8 + size > b.length) size = b.length - pos - 8; // streamed output
            data = b.subarray(pos + 8, pos + 8 + size);
            break;
        }
        pos += 8 + size + (size & 1);
    }
    if (!data || bits !== 16 || channels !== 1) throw new Error("expected 16-bit mono PCM: " + file);
    const samples = new Int16Array(data.length / 2);
    for (let i = 0; i < samples.length; i++) samples[i] = data.readInt16LE(i * 2);
    return { rate, samples };
}

function resample(samples, from, to) {
    if (from === to) return samples;
    const n = Math.floor(samples.length * to / from);
    const out = new Int16Array(n);
    for (let i = 0; i < n; i++) {
        const x = i * from / to;
        const j = Math.floor(x);
        const f = x - j;
        const a = samples[j] || 0, c = samples[Math.min(j + 1, samples.length - 1)] || 0;
        out[i] = Math.round(a + (c - a) * f);
    }
    return out;
}

function wavBytes(samples) {
    const h = Buffer.alloc(44);
    h.write("RIFF", 0, "ascii");
    h.writeUInt32LE(36 + samples.length * 2, 4);
    h.write("WAVEfmt ", 8, "ascii");
    h.writeUInt32LE(16, 16);
    h.writeUInt16LE(1, 20);
    h.writeUInt16LE(1, 22);
    h.writeUInt32LE(16000, 24);
    h.writeUInt32LE(32000, 28);
    h.writeUInt16LE(2, 32);
    h.writeUInt16LE(16, 34);
    h.write("data", 36, "ascii");
    h.writeUInt32LE(samples.length * 2, 40);
    return Buffer.concat([h, Buffer.from(samples.buffer, samples.byteOffset, samples.byteLength)]);
}

// Two spoken sentences with a second of quiet around each, at 16 kHz.
function makeSpeech(dir) {
    const parts = [];
    const quiet = new Int16Array(16000);
    parts.push(quiet);
    ["Good morning, this is a test of the speech service.", "The second sentence follows after a pause."].forEach((text, i) => {
        const file = path.join(dir, `sentence${i}.wav`);
        execFileSync("espeak-ng", ["-v", "en-us", "-w", file, text]);
        const w = readWav(file);
        parts.push(resample(w.samples, w.rate, 16000));
        parts.push(quiet);
    });
    const total = parts.reduce((n, p) => n + p.length, 0);
    const all = new Int16Array(total);
    let at = 0;
    for (const p of parts) { all.set(p, at); at += p.length; }
    const file = path.join(dir, "speech.wav");
    fs.writeFileSync(file, wavBytes(all));
    return { file, pcm: Buffer.from(all.buffer) };
}

// --- the development server -------------------------------------------------

function startServer(binary, logFile, extra = []) {
    return new Promise((resolve, reject) => {
        const child = spawn(binary, ["--port", "0", "--speech-log", logFile, ...extra], { stdio: ["ignore", "pipe", "pipe"] });
        let buffered = "";
        const timer = setTimeout(() => reject(new Error("the development server did not start")), 20000);
        child.stdout.on("data", (d) => {
            buffered += d.toString();
            const m = buffered.match(/listening on (\d+)/);
            if (m) {
                clearTimeout(timer);
                resolve({ child, port: Number(m[1]) });
            }
        });
        child.stderr.on("data", (d) => process.stderr.write(d));
        child.on("exit", (code) => reject(new Error("the development server exited: " + code)));
    });
}

function stopServer(server) {
    return new Promise((resolve) => {
        server.child.removeAllListeners("exit");
        server.child.on("exit", () => resolve());
        server.child.kill();
    });
}

// --- the SDK ----------------------------------------------------------------

// paced: 640-byte frames at four times real time, as our client's runs feed
// them (else all at once).
function runSdk(kind, url, pcm, paced = false) {
    return new Promise((resolve) => {
        const events = { recognizing: [], recognized: [], canceled: [], sessionStopped: 0, speechStart: 0, speechEnd: 0 };
        const format = sdk.AudioStreamFormat.getWaveFormatPCM(16000, 16, 1);
        const stream = sdk.AudioInputStream.createPushStream(format);
        const audio = sdk.AudioConfig.fromStreamInput(stream);
        let recognizer;
        if (kind === "translation") {
            const config = sdk.SpeechTranslationConfig.fromEndpoint(new URL(url), KEY);
            config.speechRecognitionLanguage = "en-US";
            config.addTargetLanguage("zh-Hans");
            recognizer = new sdk.TranslationRecognizer(config, audio);
        } else {
            const config = sdk.SpeechConfig.fromEndpoint(new URL(url), KEY);
            config.speechRecognitionLanguage = "en-US";
            recognizer = new sdk.SpeechRecognizer(config, audio);
        }
        let finished = false;
        const done = () => {
            if (finished) return;
            finished = true;
            clearTimeout(timer);
            recognizer.stopContinuousRecognitionAsync(() => { recognizer.close(); setTimeout(() => resolve(events), 300); },
                () => { recognizer.close(); setTimeout(() => resolve(events), 300); });
        };
        const timer = setTimeout(() => { events.timedOut = true; done(); }, 60000);
        const result = (e) => ({
            reason: e.result.reason,
            text: e.result.text,
            translation: e.result.translations ? e.result.translations.get("zh-Hans") : undefined,
        });
        recognizer.recognizing = (s, e) => events.recognizing.push(result(e));
        recognizer.recognized = (s, e) => events.recognized.push(result(e));
        recognizer.speechStartDetected = () => events.speechStart++;
        recognizer.speechEndDetected = () => events.speechEnd++;
        recognizer.canceled = (s, e) => {
            events.canceled.push({ reason: e.reason, errorCode: e.errorCode, details: e.errorDetails });
            if (e.reason === sdk.CancellationReason.Error) setTimeout(done, 300);
        };
        recognizer.sessionStopped = () => { events.sessionStopped++; done(); };
        recognizer.startContinuousRecognitionAsync(() => {
            // 640-byte frames as the capture gives them, then the end of the stream.
            const write = (i) => {
                const chunk = pcm.subarray(i, Math.min(i + 640, pcm.length));
                stream.write(chunk.buffer.slice(chunk.byteOffset, chunk.byteOffset + chunk.byteLength));
            };
            if (!paced) {
                for (let i = 0; i < pcm.length; i += 640) write(i);
                stream.close();
                return;
            }
            let at = 0;
            const feeder = setInterval(() => {
                for (let n = 0; n < 4 && at < pcm.length; n++, at += 640) write(at);
                if (at >= pcm.length) {
                    clearInterval(feeder);
                    stream.close();
                }
            }, 20);
        }, (err) => { events.startError = String(err); done(); });
    });
}

function checkSdkEvents(kind, events) {
    const name = `SDK ${kind}: `;
    check(!events.timedOut && !events.startError, name + "the session ran to its end" + (events.startError ? ` (${events.startError})` : ""));
    check(events.recognizing.length > 0, name + "recognizing events arrived");
    const finals = events.recognized.filter((r) => r.text && r.text.startsWith("[开发服务器]"));
    check(finals.length >= 2, name + `recognized carries the peer's texts (${events.recognized.map((r) => r.text).join(" | ")})`);
    check(events.speechStart > 0 && events.speechEnd > 0, name + "speech start and end were detected");
    if (kind === "translation") {
        check(finals.every((r) => r.reason === sdk.ResultReason.TranslatedSpeech), name + "the phrases are TranslatedSpeech");
        check(finals.every((r) => r.translation === "[zh-Hans] " + r.text), name + "each phrase carries its zh-Hans translation");
        check(events.recognizing.some((r) => r.translation && r.translation.startsWith("[zh-Hans] ")), name + "interim translations arrived");
    } else {
        check(finals.every((r) => r.reason === sdk.ResultReason.RecognizedSpeech), name + "the phrases are RecognizedSpeech");
    }
    const errors = events.canceled.filter((c) => c.reason === sdk.CancellationReason.Error);
    check(errors.length === 0, name + "no error cancellation" + (errors.length ? ": " + JSON.stringify(errors) : ""));
    check(events.sessionStopped > 0, name + "the session stopped");
}

// --- our client ---------------------------------------------------------------

function runClient(binary, kind, url, wav) {
    const out = execFileSync(binary, [kind, url, KEY, wav], { encoding: "utf8", timeout: 90000 });
    return out.split("\n").filter((l) => l.trim()).map((l) => JSON.parse(l));
}

// One run of our client that may end in an error (exit status 1).
function runClientFault(binary, kind, url, wav, stop) {
    const args = [kind, url, KEY, wav].concat(stop ? ["--stop"] : []);
    const run = spawnSync(binary, args, { encoding: "utf8", timeout: 90000 });
    return (run.stdout || "").split("\n").filter((l) => l.trim()).map((l) => JSON.parse(l));
}

// --- what the peer saw ----------------------------------------------------------

function readLog(file) {
    const sessions = new Map();
    for (const line of fs.readFileSync(file, "utf8").split("\n")) {
        if (!line.trim()) continue;
        const e = JSON.parse(line);
        if (!sessions.has(e.session)) sessions.set(e.session, { handshake: null, messages: [], telemetry: [], refused: [] });
        const s = sessions.get(e.session);
        if (e.handshake !== undefined) s.handshake = e;
        else if (e.path !== undefined) s.messages.push(e);
        else if (e.telemetryAfterTurnEnd !== undefined) s.telemetry.push(e.telemetryAfterTurnEnd);
        else if (e.refused !== undefined) s.refused.push(e.refused);
    }
    return [...sessions.keys()].sort((a, b) => a - b).map((k) => sessions.get(k));
}

// Headers every message must carry, and those compared where the SDK sends them.
const REQUIRED = ["path", "x-requestid", "x-timestamp"];
const STANDARD_HANDSHAKE = new Set(["host", "upgrade", "connection", "sec-websocket-key", "sec-websocket-version",
    "sec-websocket-extensions", "sec-websocket-protocol", "origin", "user-agent", "accept-encoding", "accept-language",
    "cache-control", "pragma"]);

// One step per message; a run of plain audio chunks is one step (chunk sizes differ).
function steps(session) {
    const out = [];
    for (const m of session.messages) {
        let kind = m.path;
        if (m.path === "audio") kind = m.end ? "audio:end" : m.riff ? "audio:riff" : "audio:data";
        const names = m.headerNames.map((n) => n.toLowerCase()).concat(["path"]).sort();
        const contentType = m.headers["Content-Type"] || m.headers["content-type"] || null;
        const step = { kind, names: names.join(","), contentType, request: m.request };
        const last = out[out.length - 1];
        if (kind === "audio:data" && last && last.kind === "audio:data" && last.request === step.request) continue;
        out.push(step);
    }
    return out;
}

function compare(kind, sdkSession, ourSession) {
    const name = `same messages (${kind}): `;
    const a = steps(sdkSession), b = steps(ourSession);
    const show = (s) => s.map((x) => `${x.kind}#${x.request}`).join(" ");
    check(show(a) === show(b), name + `paths and request ids in order\n       SDK:  ${show(a)}\n       ours: ${show(b)}`);
    const n = Math.min(a.length, b.length);
    for (let i = 0; i < n; i++) {
        if (a[i].kind !== b[i].kind) break;
        for (const h of REQUIRED)
            check(b[i].names.split(",").includes(h), name + `${b[i].kind} (#${i}) carries ${h}`);
        check(a[i].contentType === b[i].contentType,
            name + `${a[i].kind} (#${i}) Content-Type: SDK ${a[i].contentType}, ours ${b[i].contentType}`);
    }
    const audioA = sdkSession.messages.filter((m) => m.path === "audio");
    const audioB = ourSession.messages.filter((m) => m.path === "audio");
    check(audioB.length > 0 && audioB[0].riff && audioB[0].bytes === audioA[0].bytes,
        name + `the first audio message is the RIFF header alone (SDK ${audioA[0] && audioA[0].bytes} bytes, ours ${audioB[0] && audioB[0].bytes})`);
    check(audioB.length > 0 && audioB[audioB.length - 1].end, name + "the audio ends with an empty message");
    check(ourSession.telemetry.length > 0 && ourSession.telemetry.every((t) => t),
        name + `telemetry followed every turn.end (SDK ${JSON.stringify(sdkSession.telemetry)}, ours ${JSON.stringify(ourSession.telemetry)})`);
    check(ourSession.refused.length === 0, name + "the peer refused nothing of ours");
    const hs = (s) => s.handshake.headers.map((h) => h.toLowerCase()).filter((h) => !STANDARD_HANDSHAKE.has(h)).sort().join(",");
    check(hs(sdkSession) === hs(ourSession), name + `handshake headers: SDK ${hs(sdkSession)}; ours ${hs(ourSession)}`);
}

// --- fault sessions ---------------------------------------------------------------

const PEER_TEXT = "[开发服务器]";
// The SDK's default SPEECH-Error-MaxRetryCount (4) plus the first connection.
const SDK_CONNECTION_LIMIT = 5;
const FAULTS = [
    { name: "drop 1.5 s into the first sentence (1006)", fault: "drop-1006@1+1.5" },
    { name: "close 1.5 s into the second sentence (1011)", fault: "drop-1011@2+1.5" },
    { name: "the service ends the turn mid-sentence", fault: "turn-end@1+1.5" },
    { name: "final answer 8 s late, stop right after the audio", fault: "late-final@2+8", stop: true },
    { name: "accept and close every connection", fault: "accept-close", error: true },
];

function handshakes(logFile) {
    if (!fs.existsSync(logFile)) return 0;
    return fs.readFileSync(logFile, "utf8").split("\n").filter((l) => l.includes('"handshake"')).length;
}

async function faultRun(devserver, out, tag, fault, run) {
    const logFile = path.join(out, `fault-${tag}.jsonl`);
    const server = await startServer(devserver, logFile, ["--speech-fault", fault]);
    const base = `ws://127.0.0.1:${server.port}/speech/recognition/conversation/cognitiveservices/v1`;
    const started = Date.now();
    let result;
    try {
        result = await run(base);
    } finally {
        await new Promise((r) => setTimeout(r, 300));
        await stopServer(server);
    }
    result.seconds = (Date.now() - started) / 1000;
    result.connections = handshakes(logFile);
    return result;
}

async function faultSessions(devserver, client, speech, out) {
    const rows = [];
    const only = arg("--fault");
    for (const [i, f] of FAULTS.entries()) {
        if (only && f.fault !== only) continue;
        const sdkRun = await faultRun(devserver, out, `${i}-sdk`, f.fault, async (base) => {
            const events = await runSdk("recognition", base, speech.pcm, true);
            return {
                texts: events.recognized.filter((r) => r.text && r.text.startsWith(PEER_TEXT)).map((r) => r.text),
                error: events.canceled.some((c) => c.reason === sdk.CancellationReason.Error),
                details: events.canceled.map((c) => c.details).filter((d) => d).join(" | "),
            };
        });
        const ourRun = await faultRun(devserver, out, `${i}-ours`, f.fault, async (base) => {
            const events = runClientFault(client, "recognition", `${base}?language=en-US&format=simple`, speech.file, f.stop);
            return {
                texts: events.filter((e) => e.event === "recognized" && e.text.startsWith(PEER_TEXT)).map((e) => e.text),
                error: events.some((e) => e.event === "canceled" && e.reason === 1),
                details: events.filter((e) => e.event === "canceled").map((e) => e.details).filter((d) => d).join(" | "),
            };
        });
        const name = `fault ${f.fault}: `;
        check(JSON.stringify(ourRun.texts) === JSON.stringify(sdkRun.texts),
            name + `the final texts are the SDK's\n       SDK:  ${sdkRun.texts.join(" / ")}\n       ours: ${ourRun.texts.join(" / ")}`);
        // Where the SDK gives up, how soon depends on a race inside it (a send on
        // a closed connection ends it early); its rule is maxRetryCount + 1.
        const limit = f.error ? Math.max(sdkRun.connections, SDK_CONNECTION_LIMIT) : sdkRun.connections;
        check(ourRun.connections <= limit && (!f.error || ourRun.connections === SDK_CONNECTION_LIMIT),
            name + `connections within the SDK's (SDK ${sdkRun.connections}, ours ${ourRun.connections})`);
        check(ourRun.error === sdkRun.error && sdkRun.error === !!f.error,
            name + `ends in an error ${f.error ? "" : "neither "}as the SDK does (SDK ${sdkRun.error}: ${sdkRun.details}; ours ${ourRun.error}: ${ourRun.details})`);
        rows.push({ f, sdk: sdkRun, ours: ourRun });
    }
    const cell = (r) => `${r.connections} | ${r.texts.length ? r.texts.join(" / ") : "—"}${r.error ? " (error)" : ""}`;
    const table = ["| Fault | SDK connections | SDK finals | our connections | our finals |", "|---|---|---|---|---|"]
        .concat(rows.map((r) => `| ${r.f.name} (\`${r.f.fault}\`) | ${cell(r.sdk)} | ${cell(r.ours)} |`)).join("\n");
    fs.writeFileSync(path.join(out, "fault-sessions.md"), table + "\n");
    console.log("\n" + table + "\n");
}

// --- main ----------------------------------------------------------------------

async function main() {
    const devserver = arg("--devserver"), client = arg("--client");
    const out = arg("--out") || fs.mkdtempSync(path.join(os.tmpdir(), "speech-conformance-"));
    fs.rmSync(out, { recursive: true, force: true });
    fs.mkdirSync(out, { recursive: true });
    const speech = makeSpeech(out);
    if (arg("--fault")) {
        // One fault session alone (by its fault, e.g. --fault accept-close).
        await faultSessions(devserver, client, speech, out);
        process.exit(failures.length ? 1 : 0);
    }
    const logFile = path.join(out, "peer-messages.jsonl");
    const server = await startServer(devserver, logFile);
    const base = `ws://127.0.0.1:${server.port}/speech`;
    const urls = {
        recognition: `${base}/recognition/conversation/cognitiveservices/v1?language=en-US&format=simple`,
        translation: `${base}/translation/cognitiveservices/v1?from=en-US&to=zh-Hans`,
    };
    const sdkUrls = {
        recognition: `${base}/recognition/conversation/cognitiveservices/v1`,
        translation: `${base}/translation/cognitiveservices/v1`,
    };
    try {
        const order = [];
        for (const kind of ["recognition", "translation"]) {
            const events = await runSdk(kind, sdkUrls[kind], speech.pcm);
            fs.writeFileSync(path.join(out, `sdk-${kind}.json`), JSON.stringify(events, null, 1));
            checkSdkEvents(kind, events);
            order.push(["sdk", kind]);
            const ours = runClient(client, kind, urls[kind], speech.file);
            fs.writeFileSync(path.join(out, `client-${kind}.json`), JSON.stringify(ours, null, 1));
            const finals = ours.filter((e) => e.event === "recognized" && e.text.startsWith("[开发服务器]"));
            check(finals.length >= 2, `our ${kind}: recognized carries the peer's texts`);
            check(ours.some((e) => e.event === "canceled" && e.reason === 2), `our ${kind}: the stream ended without error`);
            order.push(["ours", kind]);
        }
        await new Promise((r) => setTimeout(r, 500));
        const sessions = readLog(logFile);
        check(sessions.length === order.length, `the peer saw ${order.length} connections (saw ${sessions.length})`);
        if (sessions.length === order.length) {
            for (const s of sessions.slice(0, 1))
                check(s.telemetry.length > 0 && s.telemetry.every((t) => t), "the SDK sent telemetry after every turn.end");
            compare("recognition", sessions[0], sessions[1]);
            compare("translation", sessions[2], sessions[3]);
        }
    } finally {
        await stopServer(server);
    }
    if (!process.argv.includes("--no-faults"))
        await faultSessions(devserver, client, speech, out);
    if (failures.length) {
        console.log(`\n${failures.length} check(s) failed; files in ${out}`);
        process.exit(1);
    }
    console.log("\nall checks passed");
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
