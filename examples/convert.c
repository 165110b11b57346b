/* Converts a file with dravon's converter (dravon_converter.h), from C.
 *
 *   convert FROM TO DATA_DIR < IN > OUT
 *
 * for instance `convert gb2312 big5 /usr/share/dravon < in.txt > out.txt`.
 * Standard input is read in pieces as they come; the converter holds back
 * what it cannot decide yet, so the output is the same for any pieces.
 * Each place where a character had several counterparts and no phrase
 * decided is told on standard error, with what was written (in UTF-8).
 *
 * Build:  cc -o convert convert.c $(pkg-config --cflags --libs dravon) */
#include <stdio.h>
#include <stdlib.h>

#include "dravon_converter.h"

static void DRAVON_CALL tell(void *context, const dravon_finding *finding) {
  (void)context;
  fprintf(stderr, "%llu:%llu: %s\n", (unsigned long long)finding->line,
          (unsigned long long)finding->column, finding->note);
}

static int fail(dravon_converter *converter, int32_t code) {
  const char *path = dravon_error_path(converter);
  fprintf(stderr, "convert: %s%s%s\n", path && *path ? path : "", path && *path ? ": " : "",
          dravon_strerror(code));
  dravon_close(&converter);
  return 1;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fputs("usage: convert FROM TO DATA_DIR < IN > OUT\n", stderr);
    return 2;
  }
  dravon_converter *converter = NULL;
  int32_t code = dravon_open(&converter, argv[1], argv[2], argv[3], 0);
  if (code != DRAVON_OK) return fail(converter, code);
  dravon_set_findings(converter, 1u << DRAVON_FINDING_DOUBT, tell, NULL);

  /* Each call gets room for its piece and all the converter holds, which
   * grows while it holds text it cannot decide yet: then every call reads
   * its whole piece. */
  static unsigned char in[4096];
  unsigned char *out = NULL;
  size_t size = 0, got;
  for (;;) {
    got = fread(in, 1, sizeof in, stdin);
    const size_t need = dravon_max_output(converter, got) + 1;
    if (need > size) {
      unsigned char *more = realloc(out, need);
      if (!more) return fail(converter, DRAVON_ERROR_NOMEM);
      out = more;
      size = need;
    }
    unsigned char *end = out;
    size_t room = size;
    if (got > 0) {
      const unsigned char *next = in;
      size_t left = got;
      code = dravon_convert(converter, &next, &left, &end, &room);
    } else {
      code = dravon_finish(converter, &end, &room);
    }
    if (code != DRAVON_OK) return fail(converter, code);
    fwrite(out, 1, (size_t)(end - out), stdout);
    if (got == 0) break;
  }
  free(out);
  dravon_close(&converter);
  return ferror(stdin) || fflush(stdout) != 0 ? 1 : 0;
}
