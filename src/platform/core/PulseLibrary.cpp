/*
 * Fills a table of function pointers by looking up exported names in the PulseAudio client library
 * at run time. resolve() hands the shared resolver a list of names and slot addresses, and returns
 * the table together with its success flag and error text. load() runs it once and answers later
 * calls from the stored result, so callers such as PulseConnection share one table and have
 * nothing to release.
 */
#include "platform/core/PulseLibrary.h"

SharedLibraryTable::Loaded<PulseLibrary> PulseLibrary::resolve(const QString& fileName, int version)
{
    SharedLibraryTable::Loaded<PulseLibrary> out;
    // The alias makes the slot addresses below point into out.table, the object being returned,
    // rather than into a copy.
    PulseLibrary& e = out.table;
    // The compiler cannot check that a name belongs to its slot, and a wrong pair would call one
    // function through another's signature: "pa_stream_drop" beside streamPeek would hand three
    // arguments to a function that takes one. Keep name and slot together when editing the list.
    out.ok = SharedLibraryTable::resolve(fileName, version,
        {
            { "pa_strerror", &e.strerror },
            { "pa_usec_to_bytes", &e.usecToBytes },
            { "pa_proplist_gets", &e.proplistGets },
            { "pa_mainloop_new", &e.mainloopNew },
            { "pa_mainloop_get_api", &e.mainloopGetApi },
            { "pa_mainloop_iterate", &e.mainloopIterate },
            { "pa_mainloop_free", &e.mainloopFree },
            { "pa_threaded_mainloop_new", &e.threadedMainloopNew },
            { "pa_threaded_mainloop_get_api", &e.threadedMainloopGetApi },
            { "pa_threaded_mainloop_start", &e.threadedMainloopStart },
            { "pa_threaded_mainloop_stop", &e.threadedMainloopStop },
            { "pa_threaded_mainloop_lock", &e.threadedMainloopLock },
            { "pa_threaded_mainloop_unlock", &e.threadedMainloopUnlock },
            { "pa_threaded_mainloop_signal", &e.threadedMainloopSignal },
            { "pa_threaded_mainloop_free", &e.threadedMainloopFree },
            { "pa_context_new", &e.contextNew },
            { "pa_context_connect", &e.contextConnect },
            { "pa_context_disconnect", &e.contextDisconnect },
            { "pa_context_unref", &e.contextUnref },
            { "pa_context_get_state", &e.contextGetState },
            { "pa_context_errno", &e.contextErrno },
            { "pa_context_set_state_callback", &e.contextSetStateCallback },
            { "pa_context_get_server_info", &e.contextGetServerInfo },
            { "pa_context_get_sink_info_list", &e.contextGetSinkInfoList },
            { "pa_context_get_source_info_list", &e.contextGetSourceInfoList },
            { "pa_context_get_module_info_list", &e.contextGetModuleInfoList },
            { "pa_context_set_default_sink", &e.contextSetDefaultSink },
            { "pa_context_set_default_source", &e.contextSetDefaultSource },
            { "pa_context_load_module", &e.contextLoadModule },
            { "pa_context_unload_module", &e.contextUnloadModule },
            { "pa_operation_get_state", &e.operationGetState },
            { "pa_operation_cancel", &e.operationCancel },
            { "pa_operation_unref", &e.operationUnref },
            { "pa_stream_new", &e.streamNew },
            { "pa_stream_connect_record", &e.streamConnectRecord },
            { "pa_stream_connect_playback", &e.streamConnectPlayback },
            { "pa_stream_get_state", &e.streamGetState },
            { "pa_stream_get_device_name", &e.streamGetDeviceName },
            { "pa_stream_set_read_callback", &e.streamSetReadCallback },
            { "pa_stream_set_write_callback", &e.streamSetWriteCallback },
            { "pa_stream_set_overflow_callback", &e.streamSetOverflowCallback },
            { "pa_stream_readable_size", &e.streamReadableSize },
            { "pa_stream_peek", &e.streamPeek },
            { "pa_stream_drop", &e.streamDrop },
            { "pa_stream_begin_write", &e.streamBeginWrite },
            { "pa_stream_write", &e.streamWrite },
            { "pa_stream_cancel_write", &e.streamCancelWrite },
            { "pa_stream_trigger", &e.streamTrigger },
            { "pa_stream_drain", &e.streamDrain },
            { "pa_stream_get_time", &e.streamGetTime },
            { "pa_stream_disconnect", &e.streamDisconnect },
            { "pa_stream_unref", &e.streamUnref },
        },
        &out.error);
    return out;
}

const PulseLibrary* PulseLibrary::load(QString* error)
{
    // The static is initialised once even when several threads race to the first call; the others
    // wait for it. A failed lookup is kept as well, so a library installed while the program runs
    // is found only after a restart.
    static const SharedLibraryTable::Loaded<PulseLibrary> loaded = resolve(QStringLiteral("pulse"), 0);
    // Only this step depends on the caller, so each call may pass its own error pointer.
    return loaded.get(error);
}
