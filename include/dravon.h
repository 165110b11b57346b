/* dravon: GB2312 <-> Big5 conversion, one two-byte character at a time,
 * through two code tables read from "dravongb.cod" and "dravonbg.cod" in
 * the current working directory.
 *
 * Local text is GB2312 (EUC-CN) on a system whose default OEM code page is
 * 936, and Uni text is Big5.  On any other system the conversions copy.
 *
 * Call InitCharTbl before converting, then convert from as many threads as
 * you like.  InitCharTbl may run again while conversions run on other
 * threads: each of them converts with the tables from before it or from
 * after it, never a mixture.  Two calls of InitCharTbl must not overlap. */
#ifndef DRAVON_H
#define DRAVON_H

#include <stdint.h>

/* The exported functions are caller-cleans on 32-bit Windows whatever the
 * host's default calling convention is. */
#if defined(_WIN32) && !defined(_WIN64)
#define DRAVON_CALL __cdecl
#else
#define DRAVON_CALL
#endif

/* DRAVON_BUILD: compiling the library itself.  DRAVON_STATIC: linking its
 * objects directly, as the tests and tools do.  A host gets dllimport. */
#if defined(_WIN32)
#if defined(DRAVON_BUILD) || defined(DRAVON_STATIC)
#define DRAVON_API
#else
#define DRAVON_API __declspec(dllimport)
#endif
#elif defined(DRAVON_BUILD) && defined(__GNUC__)
#define DRAVON_API __attribute__((visibility("default")))
#else
#define DRAVON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Probes the code page, then reads both table files.  Returns 1 when both
 * were read, 0 otherwise. */
DRAVON_API int32_t DRAVON_CALL InitCharTbl(void);

/* Convert a NUL-terminated string into outText, which must have room for
 * strlen(inText) + 1 bytes and must not overlap inText. */
DRAVON_API void DRAVON_CALL Local2UniChar(const char *inText, char *outText);
DRAVON_API void DRAVON_CALL Uni2LocalChar(const char *inText, char *outText);

/* Convert a NUL-terminated string where it stands.  The call is refused
 * (the string is left as it is) when text is null, when textLen is not in
 * 1..4096, or when the string with its terminator exceeds 4096 bytes. */
DRAVON_API void DRAVON_CALL Local2UniChar2(char *text, int32_t textLen);
DRAVON_API void DRAVON_CALL Uni2LocalChar2(char *text, int32_t textLen);

#ifdef __cplusplus
}
#endif

#endif /* DRAVON_H */
