/* The checks a host makes of the library, shared by the host test programs
 * of every platform; each finds the five functions its own way. */
#ifndef DRAVON_HOSTCHECKS_H
#define DRAVON_HOSTCHECKS_H

#include <stdint.h>

/* The library's functions are caller-cleans on 32-bit Windows.  The pointers
 * say so, so that a host whose default convention differs calls them
 * right. */
#if defined(_WIN32) && !defined(_WIN64)
#define HOST_CDECL __cdecl
#else
#define HOST_CDECL
#endif

typedef int32_t(HOST_CDECL *InitFn)(void);
typedef void(HOST_CDECL *ConvertFn)(const char *, char *);
typedef void(HOST_CDECL *InPlaceFn)(char *, int32_t);

struct DravonApi {
    InitFn init;
    ConvertFn l2u, u2l;
    InPlaceFn l2u2, u2l2;
};

/* Runs every check in the current directory, which must be empty and
 * writable, before any InitCharTbl; the table files made there are removed
 * again.  converts: the system is a GB one.  Prints each failure and the
 * totals; returns the number of failures. */
int HOST_CDECL RunHostChecks(const struct DravonApi *api, int converts);

#endif
