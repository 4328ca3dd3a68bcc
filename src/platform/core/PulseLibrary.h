/*
 * Holds PulseAudio client functions as typed pointers, so that callers can use them without the
 * program being linked to the library. Each slot takes its type from the library's own header
 * through decltype, which needs the declaration but makes no reference to the symbol at link time.
 * load() hands out the table as const, so callers cannot change a slot for one another.
 */
#pragma once

#include "platform/core/SharedLibraryTable.h"

#include <QString>
#include <pulse/pulseaudio.h>

// The sound server client library's C entry points, resolved the first time
// the sound server is contacted. The library and what it pulls in (its
// common code, the system bus and name lookup libraries) stay out of the
// program's start-up until then.
struct PulseLibrary {
    decltype(&pa_strerror) strerror = nullptr;
    decltype(&pa_usec_to_bytes) usecToBytes = nullptr;
    decltype(&pa_proplist_gets) proplistGets = nullptr;

    // This loop runs only while its owner iterates it, as PulseConnection::iterateUntil does, so
    // callbacks arrive on that same thread.
    decltype(&pa_mainloop_new) mainloopNew = nullptr;
    decltype(&pa_mainloop_get_api) mainloopGetApi = nullptr;
    decltype(&pa_mainloop_iterate) mainloopIterate = nullptr;
    decltype(&pa_mainloop_free) mainloopFree = nullptr;

    // This loop runs callbacks on a thread of its own, so other threads must hold its lock around
    // calls on its contexts, streams and operations. Stop must be called without the lock, or it
    // waits for a thread that is itself waiting for the lock.
    decltype(&pa_threaded_mainloop_new) threadedMainloopNew = nullptr;
    decltype(&pa_threaded_mainloop_get_api) threadedMainloopGetApi = nullptr;
    decltype(&pa_threaded_mainloop_start) threadedMainloopStart = nullptr;
    decltype(&pa_threaded_mainloop_stop) threadedMainloopStop = nullptr;
    decltype(&pa_threaded_mainloop_lock) threadedMainloopLock = nullptr;
    decltype(&pa_threaded_mainloop_unlock) threadedMainloopUnlock = nullptr;
    decltype(&pa_threaded_mainloop_signal) threadedMainloopSignal = nullptr;
    decltype(&pa_threaded_mainloop_free) threadedMainloopFree = nullptr;

    decltype(&pa_context_new) contextNew = nullptr;
    decltype(&pa_context_connect) contextConnect = nullptr;
    decltype(&pa_context_disconnect) contextDisconnect = nullptr;
    decltype(&pa_context_unref) contextUnref = nullptr;
    decltype(&pa_context_get_state) contextGetState = nullptr;
    decltype(&pa_context_errno) contextErrno = nullptr;
    decltype(&pa_context_set_state_callback) contextSetStateCallback = nullptr;
    decltype(&pa_context_get_server) contextGetServer = nullptr;
    decltype(&pa_context_get_server_info) contextGetServerInfo = nullptr;
    decltype(&pa_context_get_sink_info_list) contextGetSinkInfoList = nullptr;
    decltype(&pa_context_get_source_info_list) contextGetSourceInfoList = nullptr;
    decltype(&pa_context_get_module_info_list) contextGetModuleInfoList = nullptr;
    decltype(&pa_context_set_default_sink) contextSetDefaultSink = nullptr;
    decltype(&pa_context_set_default_source) contextSetDefaultSource = nullptr;
    decltype(&pa_context_load_module) contextLoadModule = nullptr;
    decltype(&pa_context_unload_module) contextUnloadModule = nullptr;
    decltype(&pa_context_get_sink_input_info_list) contextGetSinkInputInfoList = nullptr;
    decltype(&pa_context_move_sink_input_by_index) contextMoveSinkInputByIndex = nullptr;

    // A request that returns an operation gives the caller a reference to release with
    // operationUnref; cancelling stops the callback but does not release it.
    decltype(&pa_operation_get_state) operationGetState = nullptr;
    decltype(&pa_operation_cancel) operationCancel = nullptr;
    decltype(&pa_operation_unref) operationUnref = nullptr;

    decltype(&pa_stream_new) streamNew = nullptr;
    decltype(&pa_stream_connect_record) streamConnectRecord = nullptr;
    decltype(&pa_stream_connect_playback) streamConnectPlayback = nullptr;
    decltype(&pa_stream_get_state) streamGetState = nullptr;
    decltype(&pa_stream_get_device_name) streamGetDeviceName = nullptr;
    decltype(&pa_stream_set_read_callback) streamSetReadCallback = nullptr;
    decltype(&pa_stream_set_write_callback) streamSetWriteCallback = nullptr;
    decltype(&pa_stream_set_overflow_callback) streamSetOverflowCallback = nullptr;
    decltype(&pa_stream_readable_size) streamReadableSize = nullptr;
    // A peek that reports a length above 0 must be followed by a drop, even when its data pointer
    // is null (a hole in the recording); with length 0 there is nothing to drop.
    decltype(&pa_stream_peek) streamPeek = nullptr;
    decltype(&pa_stream_drop) streamDrop = nullptr;
    // Lends a buffer of the library's own, which then goes to streamWrite, or back through
    // streamCancelWrite when there is nothing to write.
    decltype(&pa_stream_begin_write) streamBeginWrite = nullptr;
    decltype(&pa_stream_write) streamWrite = nullptr;
    decltype(&pa_stream_cancel_write) streamCancelWrite = nullptr;
    decltype(&pa_stream_trigger) streamTrigger = nullptr;
    decltype(&pa_stream_drain) streamDrain = nullptr;
    decltype(&pa_stream_get_time) streamGetTime = nullptr;
    decltype(&pa_stream_get_timing_info) streamGetTimingInfo = nullptr;
    decltype(&pa_stream_update_timing_info) streamUpdateTimingInfo = nullptr;
    decltype(&pa_stream_set_latency_update_callback) streamSetLatencyUpdateCallback = nullptr;
    decltype(&pa_stream_disconnect) streamDisconnect = nullptr;
    decltype(&pa_stream_unref) streamUnref = nullptr;

    // Together with kVersion this matches the library's file name on Linux, libpulse.so.0.
    static constexpr const char* kFileName = "pulse";
    static constexpr int kVersion = 0;
    // Each entry point's exported name and slot.
    static std::vector<SharedLibraryTable::Entry> entries(PulseLibrary& table);
    // The entry points of the system's library, loaded once (thread-safe);
    // null when the library or one of them is missing, with the reason in
    // *error.
    static const PulseLibrary* load(QString* error = nullptr)
    {
        // PulseSimpleLibrary goes through the same template and has kFileName, kVersion and
        // entries under the same names, so keep the two structs alike.
        return SharedLibraryTable::loadOnce<PulseLibrary>(error);
    }
};
