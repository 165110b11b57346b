// The C interface of dravon_converter.h over the handle: every argument
// checked, every error a code, and no C++ exception past it.
#include <new>

#include "converter/Converter.h"
#include "converter/Encoding.h"

using namespace dravon::converter;

namespace {

// The code a call on converter returns before it does anything: an
// argument error for a null one, the error of a failed opening.
int32_t Unusable(const dravon_converter *converter)
{
    // DRAVON_OK has to be 0 here: the calls below test this result as a truth value and go on only
    // when it is zero.
    return converter == nullptr ? DRAVON_ERROR_ARGUMENT : converter->error;
}

}  // namespace

extern "C" {

DRAVON_API const char *DRAVON_CALL dravon_encoding_names(size_t index)
{
    return EncodingNames(index);
}

DRAVON_API const char *DRAVON_CALL dravon_table_file(const char *from, const char *to,
                                                     uint32_t flags)
{
    Encoding fromEncoding, toEncoding;
    if (from == nullptr || to == nullptr || !EncodingNamed(from, fromEncoding) ||
        !EncodingNamed(to, toEncoding))
        return nullptr;
    // Memory running out ends in null as well, so a caller cannot tell it from an unknown name or
    // a pair that Describe turns down.
    try {
        Conversion conversion;
        if (Describe(fromEncoding, toEncoding, flags, "", conversion) != DRAVON_OK)
            return nullptr;
        // The Conversion is gone once this returns, so tableFile must point at storage that
        // outlives it.
        return conversion.tableFile;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

DRAVON_API int32_t DRAVON_CALL dravon_open(dravon_converter **converter, const char *from,
                                           const char *to, const char *data_dir,
                                           uint32_t flags)
{
    if (converter == nullptr)
        return DRAVON_ERROR_ARGUMENT;
    *converter = new (std::nothrow) dravon_converter;
    if (*converter == nullptr)
        return DRAVON_ERROR_NOMEM;
    try {
        // A failed opening still leaves the handle with the caller: dravon_error_path and
        // dravon_error_reason read it, and dravon_close has to free it. Only when the handle
        // itself cannot be allocated is the caller's pointer null.
        return (*converter)->Open(from, to, data_dir, flags);
    } catch (const std::bad_alloc &) {
        // Whatever the opening had made is freed with the handle.
        dravon_converter *failed = *converter;
        // Stored so that later calls on this handle give the same code through Unusable. Clearing
        // the strings needs no memory, so nothing here can throw again, and no half-made message
        // is left beside the code.
        failed->error = DRAVON_ERROR_NOMEM;
        failed->errorPath.clear();
        failed->errorReason.clear();
        return DRAVON_ERROR_NOMEM;
    }
}

DRAVON_API int32_t DRAVON_CALL dravon_phrase_index(const dravon_converter *converter,
                                                   const char **path)
{
    if (const int32_t code = Unusable(converter))
        return code;
    // Given whether or not the phrases were read, and optional for the caller. It points into the
    // handle's own string, so it must not be used after dravon_close.
    if (path != nullptr)
        *path = converter->phrasePath.c_str();
    return converter->PhrasesRead() ? 1 : 0;
}

DRAVON_API void DRAVON_CALL dravon_close(dravon_converter **converter)
{
    if (converter == nullptr)
        return;
    // Deleting null does nothing, so a handle that was never allocated can be closed too. Setting
    // the caller's pointer to null makes a second close through the same variable harmless, but
    // other copies of the pointer are left dangling.
    delete *converter;
    *converter = nullptr;
}

DRAVON_API int32_t DRAVON_CALL dravon_set_findings(dravon_converter *converter,
                                                   uint32_t mask, dravon_finding_fn fn,
                                                   void *context)
{
    if (const int32_t code = Unusable(converter))
        return code;
    // A null fn stops the telling but not the counting, because Findings::Tell adds to the counts
    // before it asks whether the kind is wanted.
    converter->findings.Ask(mask, fn, context);
    return DRAVON_OK;
}

DRAVON_API size_t DRAVON_CALL dravon_max_output(const dravon_converter *converter,
                                                size_t n)
{
    // A size has no room for an error code, so an unusable handle gives 0; the code itself comes
    // from the other calls.
    if (Unusable(converter) != DRAVON_OK)
        return 0;
    return converter->MaxOutput(n);
}

DRAVON_API int32_t DRAVON_CALL dravon_convert(dravon_converter *converter,
                                              const unsigned char **in, size_t *in_size,
                                              unsigned char **out, size_t *out_size)
{
    if (const int32_t code = Unusable(converter))
        return code;
    // A null buffer is accepted when its size is 0, so a call may bring no input or no output
    // room. The four pointers to them are needed in either case.
    if (in == nullptr || in_size == nullptr || out == nullptr || out_size == nullptr ||
        (*in == nullptr && *in_size != 0) || (*out == nullptr && *out_size != 0))
        return DRAVON_ERROR_ARGUMENT;
    return converter->Convert(*in, *in_size, *out, *out_size);
}

DRAVON_API int32_t DRAVON_CALL dravon_set_threads(dravon_converter *converter,
                                                  uint32_t threads)
{
    if (const int32_t code = Unusable(converter))
        return code;
    try {
        converter->SetThreads(threads);
    } catch (const std::bad_alloc &) {
        // Unlike in dravon_open, the code is not stored in the handle, so later calls on it are
        // still let through.
        return DRAVON_ERROR_NOMEM;
    }
    return DRAVON_OK;
}

DRAVON_API int32_t DRAVON_CALL dravon_finish(dravon_converter *converter,
                                             unsigned char **out, size_t *out_size)
{
    if (const int32_t code = Unusable(converter))
        return code;
    if (out == nullptr || out_size == nullptr || (*out == nullptr && *out_size != 0))
        return DRAVON_ERROR_ARGUMENT;
    return converter->Finish(*out, *out_size);
}

DRAVON_API int32_t DRAVON_CALL dravon_reset(dravon_converter *converter)
{
    // A failed opening cannot be undone by a reset: its code is returned here before Reset is
    // reached.
    if (const int32_t code = Unusable(converter))
        return code;
    converter->Reset();
    return DRAVON_OK;
}

DRAVON_API int32_t DRAVON_CALL dravon_get_counts(const dravon_converter *converter,
                                                 dravon_counts *counts)
{
    if (const int32_t code = Unusable(converter))
        return code;
    // Checked after the handle, so a failed opening is reported even when counts is null too.
    if (counts == nullptr)
        return DRAVON_ERROR_ARGUMENT;
    *counts = converter->counts;
    return DRAVON_OK;
}

DRAVON_API const char *DRAVON_CALL dravon_strerror(int32_t code)
{
    switch (code) {
    case DRAVON_OK: return "no error";
    case DRAVON_ERROR_ARGUMENT: return "a null argument or a closed converter";
    case DRAVON_ERROR_NOMEM: return "out of memory";
    case DRAVON_ERROR_ENCODING: return "an unknown encoding name";
    case DRAVON_ERROR_PAIR: return "no conversion between these encodings in this mode";
    case DRAVON_ERROR_DATA_MISSING: return "a data file is missing";
    case DRAVON_ERROR_DATA_READ: return "a data file cannot be read";
    case DRAVON_ERROR_DATA_DAMAGED: return "a data file is damaged";
    case DRAVON_ERROR_OUTPUT_ROOM: return "the output room is too small";
    // Every code gets a text and never null, so the result can be printed unchecked; all are
    // literals that the caller must not free.
    default: return "an unknown error code";
    }
}

// Does not go through Unusable, since a handle whose opening failed is the very one to ask. The
// text belongs to the handle and goes with it.
DRAVON_API const char *DRAVON_CALL dravon_error_path(const dravon_converter *converter)
{
    return converter == nullptr ? "" : converter->errorPath.c_str();
}

DRAVON_API const char *DRAVON_CALL dravon_error_reason(const dravon_converter *converter)
{
    return converter == nullptr ? "" : converter->errorReason.c_str();
}

DRAVON_API const char *DRAVON_CALL dravon_version(void)
{
    return DRAVON_VERSION;
}

}  // extern "C"
