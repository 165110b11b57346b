/* A host as real ones are: it loads the shared library by path, finds the
 * five functions by their plain names and uses nothing else of it.
 *
 *   host_test LIBRARY convert|copy
 *
 * "convert" expects a GB system (run it under LC_ALL=zh_CN.UTF-8), "copy"
 * any other. */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "HostChecks.h"

static void *Resolve(void *library, const char *name)
{
    void *fn = dlsym(library, name);
    if (fn == NULL) {
        printf("cannot resolve %s: %s\n", name, dlerror());
        exit(1);
    }
    return fn;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: host_test LIBRARY convert|copy\n");
        return 2;
    }
    const int converts = strcmp(argv[2], "convert") == 0;
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        printf("cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    struct DravonApi api;
    api.init = (InitFn)Resolve(library, "InitCharTbl");
    api.l2u = (ConvertFn)Resolve(library, "Local2UniChar");
    api.u2l = (ConvertFn)Resolve(library, "Uni2LocalChar");
    api.l2u2 = (InPlaceFn)Resolve(library, "Local2UniChar2");
    api.u2l2 = (InPlaceFn)Resolve(library, "Uni2LocalChar2");

    char dir[] = "/tmp/dravon-host-XXXXXX";
    if (mkdtemp(dir) == NULL || chdir(dir) != 0) {
        perror(dir);
        return 1;
    }
    const int failures = RunHostChecks(&api, converts);
    if (chdir("/") != 0 || rmdir(dir) != 0)
        perror(dir);
    dlclose(library);
    return failures == 0 ? 0 : 1;
}
