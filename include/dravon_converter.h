/* dravon_converter.h: dravon's converter for files as they occur.
 *
 * Where dravon.h converts NUL-terminated strings one two-byte character
 * at a time, a converter reads a stream of any size, given in pieces of
 * any size: GB2312 and GBK input as GBK (code page 936), Big5 input as
 * code page 950, each by its encoding's structure, so that a byte that is
 * no character is copied and never shifts what follows; UTF-8 of either
 * script (zh_CN.UTF-8 Simplified, zh_TW.UTF-8 Traditional) on either side,
 * converted as the legacy encoding of its script is; runs of Chinese
 * characters converted by phrases where a character has several
 * counterparts; a character the output side lacks written as that side's
 * white square; and what it saw told by line and column through a
 * callback.  DRAVON_BY_CHAR converts instead exactly as dravon.h does on
 * a system of code page 936, with the same two tables, byte for byte.
 * Neither depends on the system's code page.
 *
 * A converter reads its tables and phrase data from one directory when it
 * is opened and keeps all its state itself: any number may be open in one
 * process, with different encodings and data, each used by one thread at
 * a time.  It never touches the state of the five functions of dravon.h.
 *
 * Every function that can fail returns DRAVON_OK (0) or a negative
 * DRAVON_ERROR_* code; dravon_strerror says a code in words.  The library
 * prints nothing. */
#ifndef DRAVON_CONVERTER_H
#define DRAVON_CONVERTER_H

#include <stddef.h>
#include <stdint.h>

#include "dravon.h" /* DRAVON_API, DRAVON_CALL */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dravon_converter dravon_converter;

/* Results. */
#define DRAVON_OK 0
/* A null pointer where one is needed, or a converter already closed. */
#define DRAVON_ERROR_ARGUMENT (-1)
/* Memory ran out. */
#define DRAVON_ERROR_NOMEM (-2)
/* An encoding name that dravon_encoding_names does not list. */
#define DRAVON_ERROR_ENCODING (-3)
/* Two known encodings this converter does not convert between, such as
 * gbk with DRAVON_BY_CHAR, or UTF-8 and an encoding of the same script
 * (an encoding change, not a script change). */
#define DRAVON_ERROR_PAIR (-4)
/* A data file the conversion needs is not in the data directory. */
#define DRAVON_ERROR_DATA_MISSING (-5)
/* A data file is there but cannot be read. */
#define DRAVON_ERROR_DATA_READ (-6)
/* A data file is malformed, of the wrong size or fails its check. */
#define DRAVON_ERROR_DATA_DAMAGED (-7)
/* The output room is smaller than the input given needs. */
#define DRAVON_ERROR_OUTPUT_ROOM (-8)

/* Flags of dravon_open. */
/* Exactly dravon.h's conversion with its two tables, "dravongb.cod" and
 * "dravonbg.cod" (gb2312 and big5 only): bytes below 0xA0 copied, any
 * byte from 0xA0 a lead byte taking the next as its trail, a NUL never a
 * trail byte. */
#define DRAVON_BY_CHAR 1u
/* The default mode character by character, without phrases. */
#define DRAVON_NO_PHRASES 2u

/* Kinds of finding. */
/* Bytes that are no character of the input encoding, copied unchanged;
 * in UTF-8 input, a byte or the longest start of a sequence that is no
 * UTF-8 (a stray byte, an overlong form, a surrogate, a sequence cut at
 * the end). */
#define DRAVON_FINDING_NOT_CHAR 0
/* A GB18030 four-byte sequence, which GBK lacks, copied unchanged. */
#define DRAVON_FINDING_FOUR_BYTE 1
/* A character the output side lacks, written as its white square (not
 * told where a phrase wrote something else).  UTF-8 output writes no
 * square: it writes the right character, and a character of UTF-8 input
 * that the legacy side lacks passes unchanged. */
#define DRAVON_FINDING_SQUARE 2
/* A GBK character outside GB2312 in input labelled GB2312, converted to
 * Big5. */
#define DRAVON_FINDING_OUTSIDE_LABEL 3
/* A GBK character outside GB2312 copied unchanged into GB2312 output
 * (from gbk, or from gb2312 that holds GBK). */
#define DRAVON_FINDING_KEPT_GBK 4
/* A character with several counterparts that no phrase decided, among
 * those the doubtful file names; note says what was written and what
 * else it might have been. */
#define DRAVON_FINDING_DOUBT 5
/* DRAVON_BY_CHAR: a two-byte character the table has no counterpart
 * for, kept as it is. */
#define DRAVON_FINDING_KEPT_PAIR 6
/* DRAVON_BY_CHAR: a lead byte with no trail byte (before a NUL or at the
 * end of the stream), copied. */
#define DRAVON_FINDING_LONE_LEAD 7
/* GB2312 or GBK input that already holds Traditional Chinese, told once
 * at the character that decided it: among the input's first 16
 * characters that only one script uses (within its first 65,536 bytes;
 * fewer if it has fewer), at least two that only Traditional text uses,
 * and at least four times as many as those only Simplified text uses.
 * Each character is then written as the same character in Big5 where
 * Big5 has it, and no phrase applies; note says how it was decided.  The
 * converter holds the input (at most its first 65,536 bytes) until it
 * has decided.  Told only by a conversion whose phrase index tells it
 * (GB2312 or GBK to Big5 with phrases). */
#define DRAVON_FINDING_TRADITIONAL 8
/* Room for the kinds of later versions; a caller ignores kinds it does
 * not know. */
#define DRAVON_FINDING_KINDS 16

/* A finding: what the converter saw at one place of the stream.  The
 * pointers are valid during the callback only. */
typedef struct dravon_finding {
    /* DRAVON_FINDING_* */
    int32_t kind;
    /* From 1; a line ends after each LF. */
    uint64_t line;
    /* From 1, in characters: an ASCII byte, a character or a sequence
     * that is none. */
    uint64_t column;
    /* Of its first byte, from the stream's start. */
    uint64_t offset;
    /* Its bytes as read. */
    const unsigned char *input;
    uint32_t input_size;
    /* What was written for them. */
    const unsigned char *output;
    uint32_t output_size;
    /* DRAVON_FINDING_DOUBT: in UTF-8, such as "后 -> 後 (also 后)";
     * DRAVON_FINDING_TRADITIONAL: how it was decided, in words;
     * otherwise NULL. */
    const char *note;
} dravon_finding;

typedef void(DRAVON_CALL *dravon_finding_fn)(void *context,
                                             const dravon_finding *finding);

/* Counts of the current stream (since dravon_open, or since the stream
 * the last dravon_finish ended, or the last dravon_reset).  Findings are
 * counted whether they are told or not.  With DRAVON_BY_CHAR only bytes
 * are counted, unless dravon_set_findings asks for a kind of its own
 * (DRAVON_FINDING_KEPT_PAIR, DRAVON_FINDING_LONE_LEAD): the scan converts
 * without looking at characters, and counting them reads the input a
 * second time. */
typedef struct dravon_counts {
    /* Read. */
    uint64_t bytes;
    /* Characters of more than one byte read. */
    uint64_t characters;
    /* By kind. */
    uint64_t findings[DRAVON_FINDING_KINDS];
} dravon_counts;

/* The names dravon_open takes, a group of names for one encoding per
 * index from 0, in any case; NULL past the last group.  Each group is the
 * names separated by spaces, its canonical name first, such as
 * "gb2312 euc-cn gb". */
DRAVON_API const char *DRAVON_CALL dravon_encoding_names(size_t index);

/* The table file a conversion from from to to with flags reads, such as
 * "gbk-to-big5.cod", for a caller that looks for its data directory among
 * several: the first that holds it.  NULL when the conversion reads none
 * (the same encoding on both sides with DRAVON_BY_CHAR) or cannot be
 * opened with these arguments. */
DRAVON_API const char *DRAVON_CALL dravon_table_file(const char *from, const char *to,
                                                     uint32_t flags);

/* Opens a converter from encoding from to encoding to, with the tables
 * and phrase data of data_dir (as a path; "" is the current directory)
 * and the flags DRAVON_BY_CHAR and DRAVON_NO_PHRASES.  The default mode
 * reads the table dravon_table_file names and, between the two sides,
 * the phrase index "phrases-gb-big5.idx" or "phrases-big5-gb.idx" with
 * its "doubtful-gb-big5.txt" or "doubtful-big5-gb.txt": without the
 * index it converts character by character (dravon_phrase_index says
 * which it does).  A data file is read whole when the converter is opened
 * and never again, but for the phrase index, which the converter keeps
 * open: its header and directory are checked then, and each block of it
 * when a conversion first needs it (see dravon_convert).  A data file
 * that is not a regular file (a FIFO, a device) is
 * refused without waiting for it, with DRAVON_ERROR_DATA_READ, as are a
 * symbolic link to nothing and a loop of links.  A table holds exactly the
 * records of its layout.  With UTF-8 on a side it also reads
 * "unicode-gbk.txt" and, for UTF-8 output, "unicode-cp950.txt".  Whenever memory allows, *converter is set,
 * also on failure, so that dravon_error_path and dravon_error_reason can say more; close
 * it in any case.  A converter whose opening failed converts nothing: its calls return
 * the same error. */
DRAVON_API int32_t DRAVON_CALL dravon_open(dravon_converter **converter, const char *from,
                                           const char *to, const char *data_dir,
                                           uint32_t flags);

/* Whether the converter matches phrases: 1 when it read the phrase index,
 * with *path (if path is not null) set to it as data_dir and its name make
 * it; 0 when it converts character by character, with *path the index it
 * looked for and did not find (only an absent index lets dravon_open go on
 * without it), or "" when it looks for none (DRAVON_BY_CHAR,
 * DRAVON_NO_PHRASES, or both sides alike).  A converter whose opening
 * failed returns its error. */
DRAVON_API int32_t DRAVON_CALL dravon_phrase_index(const dravon_converter *converter,
                                                   const char **path);

/* Closes *converter, if not null, and sets it to null. */
DRAVON_API void DRAVON_CALL dravon_close(dravon_converter **converter);

/* Asks for the findings of the kinds in mask (bit 1 << kind for each) to
 * be told to fn, in the order of their places in the stream (at one place
 * in the order of their kinds), during the call of dravon_convert or
 * dravon_finish that completes them: the same findings whatever the
 * pieces.  A null fn tells nothing.  Counting does not depend on it,
 * except as dravon_counts says for DRAVON_BY_CHAR. */
DRAVON_API int32_t DRAVON_CALL dravon_set_findings(dravon_converter *converter,
                                                   uint32_t mask, dravon_finding_fn fn,
                                                   void *context);

/* The most bytes that converting n more bytes of the current stream and
 * then finishing it may write.  For GB2312, GBK and Big5 on both sides
 * the output has exactly the input's length, so this is n and what the
 * converter holds; with UTF-8 on a side, twice n and four times what it
 * holds. */
DRAVON_API size_t DRAVON_CALL dravon_max_output(const dravon_converter *converter,
                                                size_t n);

/* Converts the *in_size bytes at *in, writing to *out, which has room
 * for *out_size bytes and does not overlap the input, in the manner of
 * iconv(3): *in and *out advance
 * past what was read and written, *in_size and *out_size shrink by as
 * much.  What cannot be decided yet (a character cut by the end of the
 * piece, a run a phrase may still reach into) is held inside the
 * converter, so input of any size in any pieces gives the same output as
 * one piece.  With room for dravon_max_output(converter, *in_size) all
 * the input is read; with less, as much as that room surely holds (at
 * least a byte when the room exceeds dravon_max_output(converter, 0)),
 * and the result is DRAVON_ERROR_OUTPUT_ROOM.  On several threads
 * (dravon_set_threads) memory can run out, for the threads or for the
 * findings a piece keeps until those before it are told: the result is
 * then DRAVON_ERROR_NOMEM, with *in and *out advanced past what was
 * converted, written and told, and the rest of the input not read; it
 * can be given again, also on one thread, which converts without
 * memory of its own.  A block of the phrase index
 * that cannot be read, is cut short or does not match its checksum (the
 * file damaged, or cut or changed since the converter opened it) fails
 * the call of dravon_convert or dravon_finish whose text first needs it
 * with DRAVON_ERROR_DATA_DAMAGED, dravon_error_path and
 * dravon_error_reason naming the file and the block: that call reads and
 * writes nothing (*in, *out and the sizes stay as they were; findings it
 * told may be of text it did not write), and every later call returns the
 * same error, as after a failed opening. */
DRAVON_API int32_t DRAVON_CALL dravon_convert(dravon_converter *converter,
                                              const unsigned char **in, size_t *in_size,
                                              unsigned char **out, size_t *out_size);

/* Converts the default mode's input with up to threads threads from the
 * next call on: 1, the default, on the calling thread only; 0, one per
 * processor.  dravon_convert then cuts its input after line feeds into
 * pieces of 256 KiB to 512 KiB, converts them at once on threads of the
 * converter's own (the calling thread among them) and writes them in
 * order; the output, the findings, told on the calling thread in order,
 * and the counts are the same as on one thread, whatever the pieces and
 * the threads.  What cannot be cut is converted on the calling thread:
 * the first 65,536 bytes of GB input while it is read for whether it is
 * Traditional, a line longer than 256 KiB, an input of less than 512 KiB
 * all told (held, up to 512 KiB, until more comes or the stream ends).
 * Memory grows with the threads, not the input: at most two pieces a
 * thread are in flight, each with its findings of the kinds asked for.
 * DRAVON_BY_CHAR converts on the calling thread whatever this says (its
 * scan is near the speed of memory on one), and so does a conversion with
 * UTF-8 on a side, whose output is not its input's length. */
DRAVON_API int32_t DRAVON_CALL dravon_set_threads(dravon_converter *converter,
                                                  uint32_t threads);

/* Ends the stream: converts what is held as the end of the input, into
 * room for dravon_max_output(converter, 0) bytes at *out, advancing *out
 * and shrinking *out_size by what it wrote.  The counts stay those of the
 * stream it ended until the next dravon_convert, which starts a new
 * stream, at line 1, column 1, with counts of zero.  DRAVON_ERROR_NOMEM
 * as dravon_convert says: what it wrote comes before what it still
 * holds, and the stream is not ended until a dravon_finish succeeds. */
DRAVON_API int32_t DRAVON_CALL dravon_finish(dravon_converter *converter,
                                             unsigned char **out, size_t *out_size);

/* Drops what is held and starts a new stream, as after dravon_finish. */
DRAVON_API int32_t DRAVON_CALL dravon_reset(dravon_converter *converter);

/* The counts of the current stream. */
DRAVON_API int32_t DRAVON_CALL dravon_get_counts(const dravon_converter *converter,
                                                 dravon_counts *counts);

/* A code in words, such as "a data file is damaged". */
DRAVON_API const char *DRAVON_CALL dravon_strerror(int32_t code);

/* After a failed call: the data file it concerns (as data_dir and its
 * name make it) and what is wrong with it, such as "holds 4,000 records
 * where its layout needs 23,940"; empty strings when there is nothing to
 * add to the code. */
DRAVON_API const char *DRAVON_CALL dravon_error_path(const dravon_converter *converter);
DRAVON_API const char *DRAVON_CALL dravon_error_reason(const dravon_converter *converter);

/* What a sample of input looks like against the encoding it is labelled
 * with: dravon_check_label's verdict.  Nothing against the label: it
 * looks like it, or holds too little to tell. */
#define DRAVON_LOOKS_AS_LABELLED 0
/* Valid UTF-8 with characters of more than one byte. */
#define DRAVON_LOOKS_UTF8 1
/* Labelled gb2312 or gbk: its characters are common ones as code page
 * 950 reads them, rare ones as GBK does. */
#define DRAVON_LOOKS_BIG5 2
/* Labelled big5: the other way round. */
#define DRAVON_LOOKS_GBK 3
/* Labelled UTF-8 (zh_CN.UTF-8 or zh_TW.UTF-8), the sample has no UTF-8
 * sequence of more than one byte but characters that are common ones as
 * code page 950 (DRAVON_LOOKS_BIG5) or GBK (DRAVON_LOOKS_GBK) reads them,
 * the more common reading; characters and common are then zero, and
 * other_characters and other_common those of that reading. */

typedef struct dravon_label_check {
    /* DRAVON_LOOKS_* */
    int32_t looks;
    /* Nonzero when the evidence against the label is strong: a tool that
     * converts such input anyway should do so only when asked to.  Zero
     * for DRAVON_LOOKS_AS_LABELLED, and for a verdict on little evidence
     * (a few characters), worth saying but not stopping for. */
    int32_t strong;
    /* The sample's two-byte characters as the label's encoding reads them
     * (GBK for gb2312 and gbk, code page 950 for big5), and how many of
     * them are among the 1,000 most frequent characters of its script
     * (Simplified Chinese in GBK, Traditional in Big5). */
    uint64_t characters;
    uint64_t common;
    /* The same as the other of the two encodings reads the sample. */
    uint64_t other_characters;
    uint64_t other_common;
    /* The sample's UTF-8 sequences of more than one byte where every byte
     * from 0x80 is part of one (a sequence cut by the sample's end
     * aside); zero otherwise. */
    uint64_t utf8_sequences;
} dravon_label_check;

/* Looks at size bytes of input at sample, such as its first 64 KiB, and
 * says in *check whether they look like the encoding named label (a name
 * dravon_open takes) or like another: UTF-8, which is unmistakable, or
 * Big5 for GBK and GBK for Big5, by how many characters are common ones
 * under each reading.  Independent of any converter and of the data
 * directory; the sample may end inside a character.  DRAVON_OK, or
 * DRAVON_ERROR_ENCODING for an unknown label and DRAVON_ERROR_ARGUMENT
 * for a null check, or a null sample with a size. */
DRAVON_API int32_t DRAVON_CALL dravon_check_label(const char *label,
                                                  const unsigned char *sample,
                                                  size_t size, dravon_label_check *check);

/* The library's version, such as "1.2.0". */
DRAVON_API const char *DRAVON_CALL dravon_version(void);

#ifdef __cplusplus
}
#endif

#endif /* DRAVON_CONVERTER_H */
